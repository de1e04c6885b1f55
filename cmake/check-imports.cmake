# cmake -DOBJDUMP=... -DDLL=... -DALLOWED=kernel32.dll;user32.dll -P check-imports.cmake
#   for a DLL that links no runtime: fails unless every DLL that the file imports
#   from is one of ALLOWED (any case), and fails when the DLL needs load-time or
#   exit-time work that only a runtime would do: a global constructor, a section of
#   functions to call at load or exit, or a TLS directory.
#   Each refusal names its reason on a line of its own, after the line with the
#   DLL's path, so that the reason reads the same wherever the build folder is.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p -h -t ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump could not read ${DLL}")
endif()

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

# The linker folds every object's .ctors into .text, between the symbols
# __CTOR_LIST__ and __DTOR_LIST__: a head of -1 and a tail of 0, one pointer each,
# and a pointer between them for each global that needs a constructor. Nothing
# calls them without the runtime, so such a global would stay unconstructed.
function(symbol_address name out)
  if(NOT dump MATCHES "0x([0-9a-fA-F]+) ${name}\n")
    refuse("it has no symbol ${name}: cannot check it for global constructors")
  endif()
  set(${out} "0x${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
symbol_address(__CTOR_LIST__ ctors)
symbol_address(__DTOR_LIST__ dtors)
if(dump MATCHES "\\(PE32\\+\\)")
  set(pointer 8)
else()
  set(pointer 4)
endif()
math(EXPR constructors "(${dtors} - ${ctors}) / ${pointer} - 2")
if(NOT constructors EQUAL 0)
  refuse("it has ${constructors} global constructor(s) (.ctors), which nothing runs without a runtime: "
         "give the global a constant initialiser, or set it from the DLL's entry point")
endif()

# The other tables of functions that a runtime calls at load or at exit, by the
# names of the sections they link into: .CRT holds every object's .CRT$X*
# sections, and .init_array and .fini_array may be cut to their first eight
# characters (.init_ar, .fini_ar).
if(NOT dump MATCHES "\nSections:\n(.*)\nSYMBOL TABLE:")
  message(FATAL_ERROR "objdump listed no sections of ${DLL}")
endif()
string(REGEX MATCHALL "\n +[0-9]+ [^ \n]+" sections "\n${CMAKE_MATCH_1}")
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
