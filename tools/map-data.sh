#!/usr/bin/env bash
# map-data.sh [--check]: draws the map of Japan (data/TVMAP.JPN, data/art/JMAP.bmp)
# and the pane pictures (data/art/) from their sources. With --check it draws
# them into a temporary folder and fails unless they equal the shipped files.
# The coastlines come from Natural Earth through the npm package world-atlas,
# installed here into tools/.npm on first use.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
atlas=tools/.npm/node_modules/world-atlas
if [ ! -f "$atlas/countries-10m.json" ]; then
  mkdir -p tools/.npm
  (cd tools/.npm && npm install --prefix . --no-save --no-audit --no-fund world-atlas@2.0.2 >/dev/null)
fi

out=data
if [ "${1:-}" = --check ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
python3 tools/make-map.py "$atlas" "$out"
python3 tools/make-art.py "$out/art"

if [ "$out" != data ]; then
  failed=0
  for f in "$out"/TVMAP.JPN "$out"/art/*; do
    shipped=data/${f#"$out"/}
    if cmp -s "$f" "$shipped"; then echo "same  $shipped"; else echo "DIFFERS $shipped"; failed=1; fi
  done
  exit $failed
fi
