# Compile options shared by every target of ours (not by GoogleTest).
add_library(dravo_options INTERFACE)
target_compile_options(dravo_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Werror)

if(WIN32)
  target_compile_definitions(dravo_options INTERFACE
    UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
  # Each function and datum in a section of its own, so that the shipped files'
  # link can drop what nothing calls (dravo_shipped).
  target_compile_options(dravo_options INTERFACE -ffunction-sections -fdata-sections)
else()
  # The native build holds the platform-free units; it always runs them sanitized.
  set(DRAVO_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(dravo_options INTERFACE ${DRAVO_SANITIZE})
  target_link_options(dravo_options INTERFACE ${DRAVO_SANITIZE})
endif()

# The link of every shipped file: unreferenced sections dropped, identical strings
# merged.
function(_dravo_shipped_link target)
  target_link_options(${target} PRIVATE -Wl,--gc-sections -Wl,-O1)
endfunction()

# dravo_shipped(<target>): a file that ships and links the runtime. Its link drops
# unreferenced sections and merges identical strings, and it takes the quiet
# terminate handler of runtime/ in place of the C++ runtime's, which brings a symbol
# demangler along: each makes the image smaller, and none costs speed. Its sections
# start on page boundaries in the file too: Windows maps an image from the file
# either way, but Wine can map only page-aligned sections and reads the others into
# private memory of the process, page for page.
# A file that links no runtime is marked with dravo_no_runtime instead, which gives
# it the same link but for the last two.
function(dravo_shipped target)
  if(ARGN)
    message(FATAL_ERROR "dravo_shipped(${target}) takes no options (${ARGN}): "
                        "mark a file that links no runtime with dravo_no_runtime")
  endif()
  _dravo_shipped_link(${target})
  target_link_options(${target} PRIVATE -Wl,--file-alignment,0x1000)
  target_link_libraries(${target} PRIVATE quiet_terminate)
endfunction()

if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  # __stdcall exports are named without decoration in the .def files; let the
  # linker map each name to its decorated symbol without a warning.
  target_link_options(dravo_options INTERFACE -Wl,--enable-stdcall-fixup)
  # SSE2 arithmetic, as in the 64-bit build: x87's extended precision would change
  # truncations in the pixel and glow arithmetic.
  target_compile_options(dravo_options INTERFACE -mfpmath=sse -msse2)
endif()

# dravo_no_runtime(<target> <entry> <system library>...)
# The mark of a DLL that ships with no C or C++ runtime at all (nor exceptions, nor
# run-time type information), entered at <entry>, a __stdcall (HINSTANCE, DWORD,
# LPVOID) function of its own, and linked with the system libraries named. Its link
# is a shipped file's (dravo_shipped) but for the terminate handler, which it has no
# runtime to replace, and the page-aligned sections: it is a few KB, and those would
# make it several times larger on disk than they save in memory.
# After every link the DLL is checked (cmake/check-runtime-free.cmake): its build
# fails when it imports from a DLL other than those libraries', or needs work at
# load or exit that only a runtime would do (a global constructor or destructor, a
# section of functions to call at load or exit, a TLS directory), also where its link
# dropped that section as unreferenced: the linker writes a map beside the DLL for
# the check.
function(dravo_no_runtime target entry)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(entry _${entry}@12)
  endif()
  _dravo_shipped_link(${target})
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  target_link_options(${target} PRIVATE -nostdlib -Wl,-e,${entry} "-Wl,-Map=$<TARGET_FILE:${target}>.map")
  target_link_libraries(${target} PRIVATE ${ARGN})
  list(TRANSFORM ARGN APPEND .dll OUTPUT_VARIABLE dlls)
  dravo_check_after_link(${target} check-runtime-free.cmake ALLOWED ${dlls})
endfunction()

# dravo_check_after_link(<target> <script> <variable> <value>...)
# After every link, runs cmake/<script> on the target's file with the toolchain's
# objdump and -D<variable>=<the values as a list>; a failing script fails the build.
# A changed script links the target again, so that the target is checked anew.
function(dravo_check_after_link target script variable)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DDLL=$<TARGET_FILE:${target}>
            "-D${variable}=${ARGN}" -P ${CMAKE_SOURCE_DIR}/cmake/${script}
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/${script})
endfunction()

# dravo_check_exports(<target> <Name>=<ordinal>... | <ordinal>...)
# After every link, reads the DLL's export table with the toolchain's objdump and
# fails the build unless each name is exported with its ordinal; given bare
# ordinals, unless the DLL exports exactly those, by ordinal only.
function(dravo_check_exports target)
  dravo_check_after_link(${target} check-exports.cmake EXPORTS ${ARGN})
endfunction()

# dravo_add_dll(<name> [NO_RUNTIME <entry> <system library>...] SOURCES <files incl. the .def>
#               LIBS <targets> EXPORTS <as for dravo_check_exports>)
# A DLL named <name>.dll (no "lib" prefix), shipped, its exports checked after every
# link. With NO_RUNTIME it links no runtime, entered at <entry> and linked with the
# system libraries named (dravo_no_runtime); without, it links the runtime
# (dravo_shipped).
function(dravo_add_dll name)
  cmake_parse_arguments(ARG "" "" "NO_RUNTIME;SOURCES;LIBS;EXPORTS" ${ARGN})
  if("NO_RUNTIME" IN_LIST ARG_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "dravo_add_dll(${name}): NO_RUNTIME needs the DLL's entry point and its system libraries")
  endif()
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} dravo_options)
  if(DEFINED ARG_NO_RUNTIME)
    dravo_no_runtime(${name} ${ARG_NO_RUNTIME})
  else()
    dravo_shipped(${name})
  endif()
  dravo_check_exports(${name} ${ARG_EXPORTS})
endfunction()
