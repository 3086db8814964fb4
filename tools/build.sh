#!/usr/bin/env bash
# Builds every target: the release build of the 32-bit programs into dist/,
# the 32-bit and 64-bit test builds of the same sources, and the host build of
# the platform-neutral code.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# configure DIR ARGS...: afresh when the arguments differ from the ones in
# DIR/configure-args (a changed option or toolchain); otherwise the build
# tool reconfigures by itself when a CMake file changes.
configure() {
  local dir="$1"; shift
  local args; args=$(printf '%s\n' "$@")
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/configure-args" 2>/dev/null)" != "$args" ]; then
    cmake --fresh -S . -B "$dir" -G Ninja -Wno-dev "$@" >"$dir.configure.log" 2>&1 \
      || { cat "$dir.configure.log"; exit 1; }
    printf '%s\n' "$args" >"$dir/configure-args"
  fi
}
mkdir -p build

# What ships: stripped, with the debug information in build/win32/debug/.
configure build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686-release.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUORLIN_TESTS=OFF
cmake --build build/win32
rm -rf dist
cmake --install build/win32 --prefix dist >/dev/null
bash tools/release/package.sh  # dist/Quorlin.msi
bash tools/release/readme.sh "dist/お読みください.txt"  # also inside the package; here for installing by hand

# The tests: the 32-bit build, whose whole-program tests run the programs of
# dist/, and the 64-bit build, which runs natively under 64-bit Wine.
configure build/win32-tests -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUORLIN_PROGRAMS="$PWD/dist"
cmake --build build/win32-tests
configure build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release
cmake --build build/win64

configure build/host -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/host
