#!/usr/bin/env bash
# Runs the demonstration receiver against the simulated capture card: sets up
# and builds what is missing, registers the card in a Wine prefix of its own,
# points the driver settings at the card's INI file and runs DemoReceiver.exe,
# which calls pexdrv.dll through the SDK's import library, tunes, captures for
# a few seconds and prints the broadcast's payload and line statistics.
# Argument: seconds to capture.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/setup.sh
mkdir -p build out
bash tools/build.sh >build/demo-build.log 2>&1 || { cat build/demo-build.log; exit 1; }
. tools/wine/test-arch.sh
. tools/wine/wine-env.sh
bin="$PWD/$(test_build_dir)/bin"
[ "$TEST_ARCH" = x86_64 ] && echo "This machine cannot run 32-bit code: running the 64-bit build of the same sources."

prefix="$PWD/build/receiver-prefix"
wine_prefix_ensure "$prefix" null
# No sound output: the detection tool that pexdrv starts would only report ALSA's absence.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv=d"
"$WINESERVER" -p >/dev/null 2>&1
trap '"$WINESERVER" -k >/dev/null 2>&1 || true' EXIT
run() { "$WINE" "$@" >out/demo-receiver.log 2>&1 </dev/null; }

run regsvr32 /s "$bin/SimCard.dll" || { cat out/demo-receiver.log; exit 1; }
# DeviceINI holds at most 63 characters: the card's INI file goes to a short path.
mkdir -p "$prefix/drive_c/pexdrv"
cp "$bin/SimCard.ini" "$prefix/drive_c/pexdrv/SimCard.ini"
run reg add 'HKLM\Software\HALVORIN\Quorlin\Drivers' /v DeviceINI /d 'C:\pexdrv\SimCard.ini' /f
echo "Simulated card registered; DeviceINI = C:\\pexdrv\\SimCard.ini"
status=0
run "$bin/DemoReceiver.exe" "${1:-2}" || status=$?
tr -d '\r' <out/demo-receiver.log
exit $status
