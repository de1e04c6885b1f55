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

# dravo_shipped(<target>): a file that ships. Its link drops unreferenced sections
# and merges identical strings, and it takes the quiet terminate handler of
# runtime/ in place of the C++ runtime's, which brings a symbol demangler along:
# each makes the image smaller, and none costs speed. Its sections start on page
# boundaries in the file too: Windows maps an image from the file either way, but
# Wine can map only page-aligned sections and reads the others into private memory
# of the process, page for page.
# A file given NO_RUNTIME links no runtime at all, so it has no handler to replace,
# and it is a few KB: page-aligned sections would make it several times larger on
# disk than they save in memory.
function(dravo_shipped target)
  cmake_parse_arguments(ARG "NO_RUNTIME" "" "" ${ARGN})
  target_link_options(${target} PRIVATE -Wl,--gc-sections -Wl,-O1)
  if(NOT ARG_NO_RUNTIME)
    target_link_options(${target} PRIVATE -Wl,--file-alignment,0x1000)
    target_link_libraries(${target} PRIVATE quiet_terminate)
  endif()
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
# Links a DLL with no C or C++ runtime at all (nor exceptions, nor run-time type
# information), entered at <entry>, a __stdcall (HINSTANCE, DWORD, LPVOID) function
# of its own, and with the system libraries named. After every link the DLL is
# checked (cmake/check-imports.cmake): its build fails when it imports from a DLL
# other than those libraries', or needs work at load or exit that only a runtime
# would do (a global constructor, a section of functions to call at load or exit,
# a TLS directory).
function(dravo_no_runtime target entry)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(entry _${entry}@12)
  endif()
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  target_link_options(${target} PRIVATE -nostdlib -Wl,-e,${entry})
  target_link_libraries(${target} PRIVATE ${ARGN})
  list(TRANSFORM ARGN APPEND .dll OUTPUT_VARIABLE dlls)
  dravo_check_after_link(${target} check-imports.cmake ALLOWED ${dlls})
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

# dravo_add_dll(<name> [NO_RUNTIME] SOURCES <files incl. the .def> LIBS <targets> EXPORTS <as for dravo_check_exports>)
# A DLL named <name>.dll (no "lib" prefix), shipped, its exports checked after every link.
function(dravo_add_dll name)
  cmake_parse_arguments(ARG "NO_RUNTIME" "" "SOURCES;LIBS;EXPORTS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} dravo_options)
  if(ARG_NO_RUNTIME)
    dravo_shipped(${name} NO_RUNTIME)
  else()
    dravo_shipped(${name})
  endif()
  dravo_check_exports(${name} ${ARG_EXPORTS})
endfunction()
