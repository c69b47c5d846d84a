# Cross-builds 64-bit Windows programs on Debian with mingw-w64: the game as
# one static Win32 program, and its tests, with
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The programs run under Wine: ctest lists and runs each test through
# cmake/wine-run.sh. scripts/test-windows.sh does all of it in a throwaway Wine
# prefix; a bare ctest uses wine-run.sh's own prefix, which must have been
# started once before (cmake/wine-run.sh wineboot --init): its first start
# takes longer than GoogleTest waits for a test list.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(WUBRIK_MINGW_TRIPLE x86_64-w64-mingw32)

# The posix thread model gives std::thread and std::mutex; the win32 one lacks
# them in this GCC.
set(CMAKE_C_COMPILER ${WUBRIK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WUBRIK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${WUBRIK_MINGW_TRIPLE}-windres)

# Libraries and headers come from the Windows sysroot only, while build tools
# are the host's own.
set(CMAKE_FIND_ROOT_PATH /usr/${WUBRIK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each .exe carries its own C and C++ runtime and thread library, so it runs
# from any folder with no DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
