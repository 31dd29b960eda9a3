# Cross build for 64-bit Windows with Debian's MinGW-w64 toolchain, its posix thread model
# (std::thread and std::mutex need it).  Programs built here run on Windows, or here under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VEX_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VEX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VEX_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VEX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file that runs on a clean Windows: the C++ runtime, libgcc and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The test programs run under Wine, in a prefix of the build's own.
find_program(VEX_WINE NAMES wine64 wine PATHS /usr/lib/wine)
find_program(VEX_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine)
if(VEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VEX_WINE})
endif()
