#!/usr/bin/env bash
# Builds every target: the 32-bit deliverables into dist/, the Windows test
# build, and the host build of the platform-neutral code.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
. tools/test-arch.sh

configure() {  # configure DIR ARGS...: once, then the build tool reconfigures by itself
  local dir="$1"; shift
  [ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja -Wno-dev "$@" >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; exit 1; }
}
mkdir -p build

win32_tests=OFF; [ "$TEST_ARCH" = i686 ] && win32_tests=ON
configure build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUORLIN_TESTS=$win32_tests
cmake --build build/win32
rm -rf dist
cmake --install build/win32 --prefix dist >/dev/null
bash tools/package.sh  # dist/Quorlin.msi

if [ "$TEST_ARCH" = x86_64 ]; then
  configure build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release
  cmake --build build/win64
fi

configure build/host -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/host
