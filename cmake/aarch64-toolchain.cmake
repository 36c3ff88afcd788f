# SPDX-License-Identifier: Zlib
# Cross-compiles for 64-bit ARM Linux with Debian's toolchain (g++-aarch64-linux-gnu)
# and runs what it builds under qemu-aarch64, with the target's libraries from
# /usr/aarch64-linux-gnu. Libraries for the target come from Debian's arm64
# multiarch folders (libgtest-dev:arm64, libpng-dev:arm64); nothing of the build
# machine's own architecture is found for the target.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The loader from /usr/aarch64-linux-gnu must find the C library built with it.
# Left to its cache it takes the arm64 multiarch one in /lib/aarch64-linux-gnu
# (there as a dependency of libgtest-dev:arm64), another build of glibc whose
# private layout differs: a program then hangs in its first pthread_create.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)

# pkg-config (libpng, for the media layer) reads the arm64 multiarch files alone,
# never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The target's own files first, then the shared headers and the arm64 multiarch
# libraries under /usr; programs (cmake, pkg-config) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
