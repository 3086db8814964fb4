#!/usr/bin/env bash
# Yes to Drovimax's restart question really asks Windows to restart. Under
# Wine that ends the session of the prefix: every window is told the logon
# ends and every process is ended. It runs in a throw-away prefix of its own so
# that the session it ends is nobody else's.
# Usage: restart_yes_test.sh BIN_DIR WORK_DIR
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../../tools/wine/wine-env.sh"
bin="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work"
wine_prefix_ensure "$work/prefix" null || exit 1
"$WINESERVER" -p >/dev/null 2>&1
trap 'wine_prefix_remove "$work/prefix"' EXIT

. "$here/../../tests/support/script-checks.sh"
reg_value() {  # reg_value KEY VALUE: prints the data, or nothing
  "$WINE" reg query "$1" /v "$2" 2>/dev/null </dev/null | tr -d '\r' | awk -v v="$2" '$1 == v { print $3 }'
}
media='HKLM\System\CurrentControlSet\Services\Class\MEDIA'
"$WINE" reg add "$media\\0000" /v Driver /d BT848.sys /f >/dev/null 2>&1 </dev/null

"$WINE" "$bin/WinDriver.exe" watch-session "$work/session.log" >/dev/null 2>&1 </dev/null &
watcher=$!
"$WINE" "$bin/Drovimax.exe" >/dev/null 2>&1 </dev/null &
drovimax=$!

check "the restart question comes" "$WINE" "$bin/WinDriver.exe" wait '#32770' Drovimax 20000
check "the entries were written before the question" \
  test "$(reg_value "$media\\0000\\ENUM\\Device1" pnpid)" = bttuner.alps
grep -q watching "$work/session.log" 2>/dev/null || sleep 2
check "the session watcher runs" grep -q watching "$work/session.log"
check "Yes is pressed" "$WINE" "$bin/WinDriver.exe" press '#32770' Drovimax 6

check "Drovimax ended with the session" ends_within "$drovimax" 30
check "the other windows were told the logon ends" grep -q 'WM_ENDSESSION 1' "$work/session.log"
check "the other programs were ended" ends_within "$watcher" 10

echo "restart: $passes passed, $failures failed"
[ $failures -eq 0 ]
