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
echo "== host tests (AddressSanitizer, UndefinedBehaviorSanitizer, fuzzers)"
ctest --test-dir build/host --output-on-failure || failed=1
echo "== Windows tests under Wine ($TEST_ARCH build)"
ctest --test-dir "$(test_build_dir)" --output-on-failure || failed=1
echo "== shipped files"
bash tools/check-dist.sh || failed=1
exit $failed
