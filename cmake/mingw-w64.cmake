# Cross build for 64-bit Windows with MinGW-w64. The -posix compilers carry
# the winpthreads runtime that std::thread needs. Binaries are linked
# statically so that they run under Wine without any MinGW DLL beside them.
#
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#
# With the interface, against a static Qt built for MinGW (its host tools,
# moc, rcc and uic, are the build machine's own Qt of the same version):
#
#   ... -DKRO_BUILD_UI=ON -DCMAKE_PREFIX_PATH=<Qt folder> -DQT_HOST_PATH=/usr
#
# ctest runs the test programs through Wine in the prefix KRO_WINEPREFIX
# (default: <build dir>/wineprefix), never in the user's own ~/.wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_kro_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_kro_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_kro_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_kro_triple}-windres)

# Headers, libraries and packages come only from the MinGW tree; programs
# (code generators and the like) are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${_kro_triple})
# Libraries built for Windows elsewhere (the static Qt: -DCMAKE_PREFIX_PATH=<its
# folder>) are part of that tree too, or the restricted look-ups would skip them.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# An unset WINEPREFIX means ~/.wine: always pin one.
set(KRO_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix the tests run in")
find_program(KRO_ENV env REQUIRED)
find_program(KRO_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${KRO_ENV} WINEPREFIX=${KRO_WINEPREFIX} WINEDEBUG=-all ${KRO_WINE})
