#!/usr/bin/env bash
# bench-map.sh [PICTURE.bmp]: builds and runs the map display's benchmark under
# Wine with the shipped data; with a file name it also saves the map view.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
. tools/wine/test-arch.sh
dir=$(test_build_dir)
cmake --build "$dir" --target MapBench >/dev/null
winpath() { echo "Z:$(realpath -m "$1" | tr / '\\')"; }
args=("$(winpath data)")
[ $# -gt 0 ] && args+=("$(winpath "$1")")
bash tools/wine/wine-run.sh "$PWD/$dir/wineprefix" "$dir/bin/MapBench.exe" "${args[@]}"
