#!/usr/bin/env bash
# Sets everything up, builds every target and runs every test: the host tests
# under the sanitizers, the Windows tests of the 64-bit build under 64-bit
# Wine and of the 32-bit build under 32-bit Wine (emulated where the machine
# cannot run 32-bit code), and the checks on the shipped files in dist/.
# Arguments: the suites to run (host, win64, win32, win32-win98, win32-win2k,
# win32-winxp), all by default.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/setup.sh || exit 1
# A full run needs about 3 GB in build/ (a Wine prefix a tree, over a gigabyte
# each, and the throw-away ones of single tests): say so before it fails midway.
free_mb=$(df -Pm . | awk 'NR == 2 { print $4 }')
if [ -n "$free_mb" ] && [ "$free_mb" -lt 4096 ]; then
  echo "warning: only $free_mb MB free on this disk; a full test run needs about 3 GB" >&2
fi
bash tools/build.sh || exit 1
. tools/wine/test-arch.sh
. tools/wine/windows-modes.sh

suites=("$@"); [ $# -gt 0 ] || suites=(host win64 win32 "${WINDOWS_MODES[@]/#/win32-}")
rm -rf build/dist-check.* build/tests-*
# suite NAME TREE TITLE [CTEST]: runs the tests of one tree. Results in build/:
# tests-NAME.xml (CTest's report), tests-NAME/ (each GoogleTest program's
# report of its cases), tests-NAME.rc (CTest's exit code).
suite() {
  local name="$1" dir="$2" title="$3" ctest="${4:-ctest}" cases="$PWD/build/tests-$1"
  [[ " ${suites[*]} " == *" $name "* ]] || return 0
  echo "== $title"
  mkdir -p "$cases"
  # A Windows program reads the folder as a drive path (Wine's Z: is /).
  grep -q '^CMAKE_TOOLCHAIN_FILE' "$dir/CMakeCache.txt" && cases="Z:$cases"
  GTEST_OUTPUT="xml:$cases/" "$ctest" --test-dir "$dir" --no-tests=error --output-on-failure \
    --output-junit "$PWD/build/tests-$name.xml"
  echo $? >"build/tests-$name.rc"
}
# The 32-bit suite, emulated where this machine cannot run 32-bit code; the
# stress tests (label stress) would take many minutes there and run natively
# and in the 64-bit suite.
win32_ctest() {
  if [ $I386_NATIVE = 1 ]; then ctest "$@"; return; fi
  echo "not run under emulation: $(ctest --test-dir build/win32-tests -N -L stress | sed -n 's/^ *Test *#[0-9]*: //p' | grep -v '^wine\.' | tr '\n' ' ')"
  i686_run ctest -LE stress "$@"
}
suite host build/host "host tests (AddressSanitizer, UndefinedBehaviorSanitizer, fuzzers)"
suite win64 build/win64 "Windows tests, 64-bit build under 64-bit Wine"
emulated=""; [ $I386_NATIVE = 1 ] || emulated=", emulated by qemu-i386"
suite win32 build/win32-tests "Windows tests, 32-bit build under 32-bit Wine$emulated" win32_ctest
windows_mode_suites suite
echo "== shipped files"
bash tools/release/check-dist.sh >build/dist-check.log 2>&1
echo $? >build/dist-check.rc
cat build/dist-check.log

# One line per suite, its skipped cases, and a closing line over all, which
# the exit code follows.
python3 tools/test-summary.py "${suites[@]}"
