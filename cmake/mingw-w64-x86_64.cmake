# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which gives
# std::thread and std::mutex), run under Wine. Used by scripts/test-windows.sh:
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SWT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SWT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SWT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SWT_MINGW_TRIPLE}-windres)

# Only the MinGW sysroot is searched for libraries and headers: nothing of the host's may be
# linked into a Windows program. Programs (code generators) still come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${SWT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained executables: the compiler's runtime (libstdc++, libgcc, winpthread) is linked in,
# so a program runs from any folder without MinGW's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine with a prefix of the build's own, quietly and without a display.
find_program(SWT_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(SWT_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      /usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml= ${SWT_WINE64})
endif()
