# Cross-build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix: the
# POSIX thread model, which std::thread needs). Programs are linked statically, so an .exe is
# one file without DLLs beside it; tests run under wine when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PRIMECHECK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER ${PRIMECHECK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_C_COMPILER ${PRIMECHECK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${PRIMECHECK_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PRIMECHECK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(PRIMECHECK_WINE NAMES wine64 wine)
if(PRIMECHECK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PRIMECHECK_WINE})
endif()
