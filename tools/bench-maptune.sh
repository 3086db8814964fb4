#!/usr/bin/env bash
# bench-maptune.sh: builds and runs MAPTUNE's benchmark under Wine with the
# shipped data: start to dialog (beside a minimal dialog program), the CPU
# time to the dialog and to the map view painted with the private bytes and
# working set there (beside the minimal program's), the change button to the
# frame painted, and the clicks on the overview and the map.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
. tools/wine/test-arch.sh
dir=$(test_build_dir)
cmake --build "$dir" --target MaptuneBench >/dev/null
bash tools/wine/wine-run.sh "$PWD/$dir/wineprefix" "$dir/bin/MaptuneBench.exe" "Z:$(realpath data | tr / '\\')"
