# GoogleTest and the test registration shared by every test folder.
enable_testing()
include(GoogleTest)

if(WIN32)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

# Windows tests run under Wine, in sessions (an Xvfb, a wineserver and a prefix each,
# in a state folder of the build): the emulator starts a session on first use and a
# cleanup fixture ends it. A test folder names its session in DRAVO_WINE_SESSION
# (default: main). The tests of one session run one at a time, as they share a
# display and a desktop; different sessions may run side by side. The 32-bit build's
# tests run under 32-bit Wine through qemu, in a WoW64 prefix.
if(WIN32)
  set(DRAVO_WINE_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/wine-emulator)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    list(APPEND DRAVO_WINE_EMULATOR --win32)
  endif()
endif()

# dravo_wine_session(<out> <session>): the emulator command of a session, whose start
# and cleanup fixtures are registered when the session is first named.
function(dravo_wine_session out session)
  set(state ${CMAKE_BINARY_DIR}/wine)
  if(NOT session STREQUAL "main")
    set(state ${CMAKE_BINARY_DIR}/wine-${session})
  endif()
  set(emulator ${DRAVO_WINE_EMULATOR} ${state})
  get_property(known GLOBAL PROPERTY DRAVO_WINE_SESSIONS)
  if(NOT session IN_LIST known)
    set_property(GLOBAL APPEND PROPERTY DRAVO_WINE_SESSIONS ${session})
    add_test(NAME wine_session_start_${session} COMMAND ${emulator} --start)
    add_test(NAME wine_session_stop_${session} COMMAND ${emulator} --stop)
    # CTest's limits are the bounds of a session's start and stop: the emulator bounds
    # each step of a start by itself, but its steps together may take longer. A start
    # that reaches the limit fails, and so do the tests that need its session,
    # instead of holding the run.
    set_tests_properties(wine_session_start_${session} PROPERTIES FIXTURES_SETUP wine_session_${session}
                         TIMEOUT 600)
    set_tests_properties(wine_session_stop_${session} PROPERTIES FIXTURES_CLEANUP wine_session_${session}
                         TIMEOUT 120)
  endif()
  set(${out} ${emulator} PARENT_SCOPE)
endfunction()

# dravo_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program; its tests are registered one by one with CTest.
function(dravo_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main dravo_options)
  if(WIN32)
    set(session main)
    if(DRAVO_WINE_SESSION)
      set(session ${DRAVO_WINE_SESSION})
    endif()
    dravo_wine_session(emulator ${session})
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 180
      PROPERTIES FIXTURES_REQUIRED wine_session_${session} RESOURCE_LOCK wine_session_${session}
                 TIMEOUT 120)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)
  endif()
endfunction()

# dravo_add_windows_test(<name> SOURCES <files...> LIBS <targets...>
#                        [DEPENDS <targets...>] [DEFINITIONS <definitions...>])
# A test of the Windows build, as dravo_add_test, with the targets it needs built
# first (libraries it loads at run time) and its compile definitions; the native
# build skips it.
function(dravo_add_windows_test name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEPENDS;DEFINITIONS" ${ARGN})
  dravo_add_test(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  if(ARG_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  endif()
endfunction()

# fake_library(<name> <source> [<variant>...]): a test fake of an outside library.
# With variants, <name>_<variant>.dll for each, in a folder of their own
# (bin/<name>_fakes); without, <name>.dll in bin/. Their __stdcall entry points are
# exported under their plain names in the 32-bit build too, as the real ones are.
function(fake_library name source)
  set(targets ${name})
  set(folder ${CMAKE_BINARY_DIR}/bin)
  if(ARGN)
    list(TRANSFORM ARGN PREPEND ${name}_ OUTPUT_VARIABLE targets)
    set(folder ${CMAKE_BINARY_DIR}/bin/${name}_fakes)
  endif()
  foreach(target IN LISTS targets)
    add_library(${target} SHARED ${source})
    set_target_properties(${target} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${folder})
    target_link_libraries(${target} PRIVATE maker_interfaces dravo_options)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      target_link_options(${target} PRIVATE -Wl,--kill-at)
    endif()
  endforeach()
endfunction()
