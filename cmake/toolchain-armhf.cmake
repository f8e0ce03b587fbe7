# Cross build for the board (armv7-a hard-float) with Debian's armhf
# multiarch packages (tools/debian-packages-armhf.txt):
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake
# Qt's code generators (moc, rcc, lrelease, lupdate) are the build machine's;
# the programs built here run on the board or under qemu-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

# "/" finds the armhf libraries in their multiarch directories under /usr,
# the second entry the cross compiler's own.
set(CMAKE_FIND_ROOT_PATH / /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(PKG_CONFIG_EXECUTABLE arm-linux-gnueabihf-pkg-config CACHE FILEPATH "")

# Tests and test discovery run the armhf programs through the emulator. Without
# "-L": the binaries find the armhf libraries through the multiarch paths, and
# with it a Qt test program crashed.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
