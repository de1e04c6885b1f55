# 32-bit Windows build (the shipped files) with the posix-thread variant of mingw-w64.
set(MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
