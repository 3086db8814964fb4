#!/usr/bin/env bash
# Builds and runs the map display's benchmark under Wine with the shipped data.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
. tools/test-arch.sh
dir=$(test_build_dir)
cmake --build "$dir" --target MapBench >/dev/null
bash tools/wine-run.sh "$PWD/$dir/wineprefix" "$dir/bin/MapBench.exe" 'Z:'"$(pwd | tr / '\\')"'\data'
