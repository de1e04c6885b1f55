# Compile options shared by every target of ours (not by GoogleTest).
add_library(dravo_options INTERFACE)
target_compile_options(dravo_options INTERFACE -Wall -Wextra -Wpedantic -Werror)

if(WIN32)
  target_compile_definitions(dravo_options INTERFACE
    UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
else()
  # The native build holds the platform-free units; it always runs them sanitized.
  set(DRAVO_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(dravo_options INTERFACE ${DRAVO_SANITIZE})
  target_link_options(dravo_options INTERFACE ${DRAVO_SANITIZE})
endif()

if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  # __stdcall exports are named without decoration in the .def files; let the
  # linker map each name to its decorated symbol without a warning.
  target_link_options(dravo_options INTERFACE -Wl,--enable-stdcall-fixup)
  # SSE2 arithmetic, as in the 64-bit build: x87's extended precision would change
  # truncations in the pixel and glow arithmetic.
  target_compile_options(dravo_options INTERFACE -mfpmath=sse -msse2)
endif()

# dravo_check_exports(<target> <Name>=<ordinal>... | <ordinal>...)
# After every link, reads the DLL's export table with the toolchain's objdump and
# fails the build unless each name is exported with its ordinal; given bare
# ordinals, unless the DLL exports exactly those, by ordinal only.
function(dravo_check_exports target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DDLL=$<TARGET_FILE:${target}>
            "-DEXPORTS=${ARGN}" -P ${CMAKE_SOURCE_DIR}/cmake/check-exports.cmake
    VERBATIM)
endfunction()

# dravo_add_dll(<name> SOURCES <files incl. the .def> LIBS <targets> EXPORTS <as for dravo_check_exports>)
# A DLL named <name>.dll (no "lib" prefix), its exports checked after every link.
function(dravo_add_dll name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXPORTS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} dravo_options)
  dravo_check_exports(${name} ${ARG_EXPORTS})
endfunction()
