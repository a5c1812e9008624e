# Cross build of the Windows plug-in on Linux with mingw-w64 (64-bit, posix thread model):
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DLUMIVALE_WIN64_DEPS=<prefix holding GLEW, GoogleTest, libpng, zlib built for Windows, stb headers>
# scripts/windows.sh builds that prefix and drives the whole thing.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix variants: the default win32 thread model of GCC 12 has no std::mutex.
set(LUMIVALE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LUMIVALE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMIVALE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMIVALE_MINGW_TRIPLE}-windres)

# Everything static: without it the DLL imports libwinpthread-1.dll, libgcc_s and libstdc++, which a
# host machine does not have (LoadLibrary fails with error 126).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Libraries and headers only from the mingw sysroot and our Windows prefix; programs from the build
# machine. The prefix reaches try_compile projects through the environment.
if(NOT DEFINED LUMIVALE_WIN64_DEPS AND DEFINED ENV{LUMIVALE_WIN64_DEPS})
    set(LUMIVALE_WIN64_DEPS $ENV{LUMIVALE_WIN64_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${LUMIVALE_MINGW_TRIPLE} ${LUMIVALE_WIN64_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test executables run under wine when it is there (CTest prefixes them with it).
find_program(LUMIVALE_WINE NAMES wine)
if(LUMIVALE_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${LUMIVALE_WINE})
endif()
