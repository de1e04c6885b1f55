# cmake -DOBJDUMP=... -DDLL=... -DALLOWED=kernel32.dll;user32.dll -P check-runtime-free.cmake
#   for a DLL that links no runtime (dravo_no_runtime): fails unless every DLL that
#   the file imports from is one of ALLOWED (any case), and fails when the DLL needs
#   load-time or exit-time work that only a runtime would do: a global constructor
#   or destructor, a section of functions to call at load or exit, or a TLS
#   directory. Such a section that nothing refers to never reaches the DLL (the link
#   drops unreferenced sections), yet the function in it was meant to run: the check
#   finds those in the link's map, <DLL>.map, which dravo_no_runtime has the linker
#   write, and refuses them too.
#   Each refusal names its reason on a line of its own, after the line with the
#   DLL's path, so that the reason reads the same wherever the build folder is.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p -h -t ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump could not read ${DLL}")
endif()
if(NOT dump MATCHES "\nSections:\n(.*)\nSYMBOL TABLE:")
  message(FATAL_ERROR "objdump listed no sections of ${DLL}")
endif()
set(section_table "\n${CMAKE_MATCH_1}")

function(refuse)
  message(FATAL_ERROR "${DLL} is linked to run without a runtime, but\n" ${ARGN})
endfunction()

string(TOUPPER "${ALLOWED}" allowed)
list(JOIN ALLOWED ", " allowed_text)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(line IN LISTS imports)
  string(REPLACE "DLL Name: " "" name "${line}")
  string(STRIP "${name}" name)
  string(TOUPPER "${name}" upper)
  if(NOT upper IN_LIST allowed)
    refuse("it imports from ${name}: only ${allowed_text} may be imported")
  endif()
endforeach()

# The linker folds every object's .ctors and .dtors into .text, each after its
# symbol, __CTOR_LIST__ and __DTOR_LIST__: a head of -1, a pointer for each function
# to call at load (a global's constructor, a function marked constructor) or at exit
# (a function marked destructor), and a tail of 0, one pointer each. The link keeps
# them whether or not anything refers to them, and nothing calls them without the
# runtime, so such a global would stay unconstructed and such a function not run.
if(dump MATCHES "\\(PE32\\+\\)")
  set(pointer 8)
else()
  set(pointer 4)
endif()
math(EXPR width "${pointer} * 2")
string(REPEAT f ${width} head)
string(REPEAT 0 ${width} tail)

# list_length(<symbol> <out>): the number of pointers between the head and the tail
# of the list at <symbol>, read from the DLL's file.
function(list_length name out)
  if(NOT dump MATCHES "\\(sec +([0-9]+)\\)[^\n]* 0x([0-9a-fA-F]+) ${name}\n")
    refuse("it has no symbol ${name}: cannot check it for global constructors and destructors")
  endif()
  set(offset 0x${CMAKE_MATCH_2})
  math(EXPR index "${CMAKE_MATCH_1} - 1")
  # Idx Name Size VMA LMA File-offset Alignment
  if(NOT section_table MATCHES "\n +${index} [^ \n]+ +([0-9a-fA-F]+) +[0-9a-fA-F]+ +[0-9a-fA-F]+ +([0-9a-fA-F]+) ")
    refuse("it has no section ${index} for the symbol ${name}: cannot read the list")
  endif()
  math(EXPR start "0x${CMAKE_MATCH_2} + ${offset}")
  math(EXPR bytes "0x${CMAKE_MATCH_1} - ${offset}")
  if(bytes LESS_EQUAL 0)
    refuse("its list ${name} lies past the end of its section: cannot read it")
  endif()
  file(READ "${DLL}" words OFFSET ${start} LIMIT ${bytes} HEX)
  string(LENGTH "${words}" length)
  string(SUBSTRING "${words}" 0 ${width} word)
  if(NOT word STREQUAL head)
    refuse("its list ${name} does not start with -1: cannot count the functions in it")
  endif()
  set(count 0)
  set(at ${width})
  while(TRUE)
    math(EXPR end "${at} + ${width}")
    if(end GREATER length)
      refuse("its list ${name} has no tail of 0: cannot count the functions in it")
    endif()
    string(SUBSTRING "${words}" ${at} ${width} word)
    if(word STREQUAL tail)
      break()
    endif()
    math(EXPR count "${count} + 1")
    set(at ${end})
  endwhile()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

list_length(__CTOR_LIST__ constructors)
if(NOT constructors EQUAL 0)
  refuse("it has ${constructors} global constructor(s) (.ctors), which nothing runs without a runtime: "
         "give the global a constant initialiser, or set it from the DLL's entry point")
endif()
list_length(__DTOR_LIST__ destructors)
if(NOT destructors EQUAL 0)
  refuse("it has ${destructors} global destructor(s) (.dtors), which nothing runs without a runtime: "
         "call the function from the DLL's entry point when the DLL is unloaded")
endif()

# The other tables of functions that a runtime calls at load or at exit, by the
# names of the sections they link into: .CRT holds every object's .CRT$X*
# sections, and .init_array and .fini_array may be cut to their first eight
# characters (.init_ar, .fini_ar).
string(REGEX MATCHALL "\n +[0-9]+ [^ \n]+" sections "${section_table}")
foreach(line IN LISTS sections)
  string(REGEX REPLACE "^\n +[0-9]+ " "" name "${line}")
  if(name MATCHES "^(\\.CRT|\\.init_ar|\\.fini_ar)")
    refuse("it has a section ${name} of functions to call at load or exit, which nothing calls without "
           "a runtime: call them from the DLL's entry point")
  endif()
endforeach()

if(NOT dump MATCHES "Entry 9 0+ 0+ Thread Storage Directory")
  refuse("it has a TLS directory, which needs a runtime's thread-local storage support")
endif()

# What the link dropped as unreferenced: the map lists each input section that did
# not reach the DLL, " <section> <address> <size> <object>", the name on a line of
# its own when it is long. The heading is there only when something was dropped.
set(map "${DLL}.map")
get_filename_component(map_name "${map}" NAME)
if(NOT EXISTS "${map}")
  refuse("it has no link map ${map_name} beside it: cannot check what its link dropped")
endif()
file(READ "${map}" map_text)
if(NOT map_text MATCHES "\nMemory Configuration\n")
  refuse("its link map ${map_name} is not one: cannot check what its link dropped")
endif()
if(map_text MATCHES "\nDiscarded input sections\n(.*)\nMemory Configuration\n")
  string(REGEX MATCHALL "\n (\\.[^ \n]+)[ \n]+0x[0-9a-fA-F]+ +0x[0-9a-fA-F]+ +[^\n]+" dropped "${CMAKE_MATCH_1}")
  foreach(line IN LISTS dropped)
    if(line MATCHES "^\n (\\.(ctors|dtors|init_array|fini_array|CRT\\$X)[^ \n]*)[ \n]+0x[0-9a-fA-F]+ +0x[0-9a-fA-F]+ +([^\n]+)")
      refuse("its link dropped a section ${CMAKE_MATCH_1} of functions to call at load or exit, as nothing refers "
             "to it, so they would never run: call them from the DLL's entry point\n"
             "(from ${CMAKE_MATCH_3})")
    endif()
  endforeach()
endif()
