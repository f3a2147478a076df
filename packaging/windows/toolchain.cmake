# Cross-building for 64-bit Windows with Debian's mingw-w64. The -posix compilers, since the
# -win32 ones have no std::thread or std::mutex. Programs link statically, so that each .exe
# needs only Windows' own DLLs; ctest runs them under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PELMORA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PELMORA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELMORA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PELMORA_MINGW}-windres)
set(CMAKE_AR ${PELMORA_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${PELMORA_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_STRIP ${PELMORA_MINGW}-strip CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${PELMORA_MINGW}-objdump CACHE FILEPATH "")

# PELMORA_DEPENDENCIES: where the Windows builds of SDL2 and the other libraries are installed.
set(PELMORA_DEPENDENCIES "" CACHE PATH "Prefix of the Windows libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELMORA_DEPENDENCIES)
set(CMAKE_FIND_ROOT_PATH /usr/${PELMORA_MINGW} ${PELMORA_DEPENDENCIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# wine64 itself is not on the PATH; its loader is.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
