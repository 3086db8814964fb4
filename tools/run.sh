#!/usr/bin/env bash
# Sets everything up, builds every program into dist/ and runs MAPTUNE, the
# channel setup, with the shipped map and tower dictionaries beside it in
# out/maptune/. With a display the program is yours to use. Without one it
# runs under Xvfb and walks through the typical setup by itself: change the
# VHF tower, pick the region on the overview, click near home, confirm; the
# same for UHF; OK. It saves a screenshot of every step in out/ and prints the
# channel table it wrote to ZEBTV.INI.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
XVFB_NOTE="a scripted walk through the setup"
. tools/run-prelude.sh
mkdir -p out/maptune
cp "$bin/MAPTUNE.exe" data/TVMAP.JPN data/VMAP2CH.DIC data/UMAP2CH.DIC out/maptune/
windriver() { "$WINE" "$bin/WinDriver.exe" "$@" </dev/null >/dev/null 2>&1; }

print_table() {
  echo "Channel table in out/maptune/ZEBTV.INI:"
  if [ -f out/maptune/ZEBTV.INI ]; then
    tr -d '\r' <out/maptune/ZEBTV.INI | iconv -f CP932 -t UTF-8 | sed 's/^/    /'
  else
    echo "    (not written: nothing was changed and confirmed with OK)"
  fi
}

if [ -z "${QUORLIN_IN_XVFB:-}" ]; then
  echo "Starting MAPTUNE.exe: pick your towers with the change buttons (変更), then OK."
  "$WINE" out/maptune/MAPTUNE.exe >out/maptune.log 2>&1 </dev/null || true
  print_table
  exit 0
fi

caption='quorlin ＴＶセットアップ'
rm -f out/maptune/ZEBTV.INI out/maptune/K7MAP.INI out/[0-9][0-9]-*.png
step=0
shot() {  # shot NAME TEXT: a screenshot of the screen as it is now
  sleep 1
  step=$((step + 1))
  local file
  file=$(printf 'out/%02d-%s.png' "$step" "$1")
  import -window root "$file"
  echo "  $file: $2"
}
fail() { echo "$1 (see out/maptune.log)"; exit 1; }

# Home: a little west of the Tokyo tower. Where it lies on the overview and, in
# the map view that opens centred on its tile, depends on the map's projection.
read -r overview_x overview_y home_x home_y < <(python3 tools/mapdata/mapgrid.py clicks 35.659 139.70)
pick_tower() {  # pick_tower BUTTON BAND
  windriver press '#32770' "$caption" "$1" || fail "No change button."
  windriver wait K7MAPTUNE K7TVMAP 10000 || fail "No map frame."
  shot "$2-overview" "$2: the map frame opens with the overview of Japan"
  windriver click K7MAPTUNE K7TVMAP "$overview_x" "$overview_y" 1 || fail "No overview."
  shot "$2-map" "$2: the region around Tokyo, the $2 towers marked"
  windriver click K7MAPTUNE K7TVMAP "$home_x" "$home_y" 2 || fail "No map view."
  shot "$2-towers" "$2: a click near home ranks the towers around it"
  windriver click K7MAPTUNE K7TVMAP 530 330 || fail "No confirm button."
  while windriver wait K7MAPTUNE K7TVMAP 100; do sleep 0.2; done
  windriver enabled '#32770' "$caption" 10000 || fail "The dialog stays disabled."
  shot "$2-chosen" "$2: confirmed, the dialog shows the tower"
}

echo "Starting MAPTUNE.exe in out/maptune/ ..."
"$WINE" out/maptune/MAPTUNE.exe >out/maptune.log 2>&1 </dev/null &
maptune=$!
windriver wait '#32770' "$caption" 30000 || fail "MAPTUNE showed no dialog."
echo "Screenshots:"
shot dialog "the main dialog, no towers chosen yet"
pick_tower 1063 VHF
pick_tower 1064 UHF
windriver press '#32770' "$caption" 1 || fail "No OK button."
wait "$maptune" || true
echo "OK pressed: MAPTUNE rebuilt the channel table from the two towers and wrote it."
print_table
