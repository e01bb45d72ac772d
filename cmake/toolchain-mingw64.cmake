# Cross build of qumo.dll for 64-bit Windows with Debian's MinGW-w64 (posix thread model, which
# std::thread needs). Tests run under Wine in a prefix inside the build tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUMO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${QUMO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUMO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${QUMO_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUMO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread go into every binary, so qumo.dll needs only system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Windows programs that CTest and test discovery start run under Wine, silenced, in the build
# tree's own prefix (scripts/windows.sh creates it once and keeps one wineserver running), with
# a fixed locale so that the file-API code page is 1252 whatever the build machine's locale is.
set(QUMO_WINE /usr/lib/wine/wine64 CACHE FILEPATH "Wine loader for 64-bit programs")
set(QUMO_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix for the tests")
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${CMAKE_COMMAND} -E env WINEPREFIX=${QUMO_WINEPREFIX} WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8 WINEDLLOVERRIDES=mscoree,mshtml= ${QUMO_WINE})
