#!/usr/bin/env bash
# Sets everything up, builds every target and runs every test: the Windows
# tests under Wine, the host tests under the sanitizers, and the checks on the
# shipped files in dist/.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/setup.sh || exit 1
bash tools/build.sh || exit 1
. tools/test-arch.sh

failed=0
rm -f build/host-tests.xml build/wine-tests.xml
echo "== host tests (AddressSanitizer, UndefinedBehaviorSanitizer, fuzzers)"
ctest --test-dir build/host --output-on-failure --output-junit "$PWD/build/host-tests.xml" || failed=1
echo "== Windows tests under Wine ($TEST_ARCH build)"
ctest --test-dir "$(test_build_dir)" --output-on-failure --output-junit "$PWD/build/wine-tests.xml" || failed=1
echo "== shipped files"
bash tools/check-dist.sh >build/dist-check.log 2>&1 || failed=1
cat build/dist-check.log

# One closing line over the three: test programs and dist checks.
python3 - build/host-tests.xml build/wine-tests.xml build/dist-check.log <<'PY'
import re, sys, xml.etree.ElementTree as ET
passed = failed = 0
for path in sys.argv[1:3]:
    try:
        suite = ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        failed += 1
        continue
    total = int(suite.get("tests", 0))
    bad = int(suite.get("failures", 0)) + int(suite.get("errors", 0))
    passed += total - bad - int(suite.get("skipped", 0) or 0)
    failed += bad
m = re.search(r"dist: (\d+) passed, (\d+) failed", open(sys.argv[3]).read())
if m:
    passed += int(m.group(1)); failed += int(m.group(2))
else:
    failed += 1
print(f"all: {passed} passed, {failed} failed")
PY
exit $failed
