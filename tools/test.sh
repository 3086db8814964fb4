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
bash tools/build.sh || exit 1
. tools/test-arch.sh
. tools/windows-modes.sh

failed=0
suites=("$@"); [ $# -gt 0 ] || suites=(host win64 win32 "${WINDOWS_MODES[@]/#/win32-}")
rm -f build/dist-check.log build/tests-*.xml
# suite NAME TREE TITLE [CTEST]: runs the tests of one tree, results in build/tests-NAME.xml.
suite() {
  local name="$1" dir="$2" title="$3" ctest="${4:-ctest}"
  [[ " ${suites[*]} " == *" $name "* ]] || return 0
  echo "== $title"
  "$ctest" --test-dir "$dir" --no-tests=error --output-on-failure \
    --output-junit "$PWD/build/tests-$name.xml" || failed=1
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
bash tools/check-dist.sh >build/dist-check.log 2>&1 || failed=1
cat build/dist-check.log

# One line per suite and a closing line over all: a suite that ran no test fails.
python3 - "${suites[@]}" <<'PY' || failed=1
import re, sys, xml.etree.ElementTree as ET
passed = failed = 0
for name in sys.argv[1:]:
    try:
        suite = ET.parse(f"build/tests-{name}.xml").getroot()
    except (OSError, ET.ParseError):
        suite = ET.Element("testsuite")
    count = lambda key: int(suite.get(key) or 0)
    total, bad = count("tests"), count("failures") + count("errors")
    ok = total - bad - count("skipped")
    if total == 0:
        bad += 1  # a suite that ran nothing has not passed
    note = " (no tests)" if total == 0 else ""
    print(f"{name}: {ok} passed, {bad} failed{note}, {float(suite.get('time') or 0):.0f} s")
    passed += ok; failed += bad
m = re.search(r"dist: (\d+) passed, (\d+) failed", open("build/dist-check.log").read())
if m:
    passed += int(m.group(1)); failed += int(m.group(2))
else:
    failed += 1
print(f"all: {passed} passed, {failed} failed")
sys.exit(failed > 0)
PY
exit $failed
