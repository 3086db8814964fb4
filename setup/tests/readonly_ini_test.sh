#!/usr/bin/env bash
# MAPTUNE on a channel settings file that cannot be written: a user deletes
# the VHF tower and presses OK; the program says in a message box that the
# table was not saved, where, and that the previous settings are kept, and
# ZEBTV.INI is left as it was. Root ignores the read-only attribute, so the
# file is bind-mounted read-only in a mount namespace of this test's own, with
# a wineserver started inside it (it is the one that opens files).
# Usage: readonly_ini_test.sh BIN_DIR WORK_DIR [SCREENSHOT.png]
# With a screenshot file and a display, the message is drawn there and taken.
set -u
if [ -z "${QUORLIN_RO_NAMESPACE:-}" ]; then
  QUORLIN_RO_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../../tools/wine/wine-env.sh"
bin="$1"; work="$2"; shot="${3:-}"
driver=null; [ -n "$shot" ] && [ -n "${DISPLAY:-}" ] && driver=x11
mkdir -p "$work"; rm -rf "$work/maptune"; mkdir -p "$work/maptune"
wine_prefix_ensure "$work/prefix-$driver" "$driver" || exit 1
# Without a window manager Wine draws the captions and frames itself.
[ "$driver" = x11 ] && "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 </dev/null
wine_server_end "$WINEPREFIX"
dir="$work/maptune"
cp "$bin/MAPTUNE.exe" "$dir/"
printf '[ZEBTV]\r\nChannel1=1,%s\r\nVHFTOWER=%s\r\nUHFTOWER=\r\n[Other]\r\nKeep=1\r\n' \
  "$(printf 'ＮＨＫ総合' | iconv -t CP932)" "$(printf '東京タワー' | iconv -t CP932)" >"$dir/ZEBTV.INI"
cp "$dir/ZEBTV.INI" "$work/ZEBTV.before"
mount --bind "$dir/ZEBTV.INI" "$dir/ZEBTV.INI" && mount -o remount,bind,ro "$dir/ZEBTV.INI" ||
  { echo "FAIL cannot bind-mount the file read-only"; exit 1; }
"$WINESERVER" -p >/dev/null 2>&1
trap 'umount "$dir/ZEBTV.INI" 2>/dev/null; wine_prefix_remove "$work/prefix-$driver"' EXIT

. "$here/../../tests/support/script-checks.sh"
windriver() { "$WINE" "$bin/WinDriver.exe" "$@" </dev/null 2>/dev/null; }
caption='quorlin ＴＶセットアップ'
# The Wine path of the file, as the message names it.
winpath=$("$WINE" winepath -w "$dir/ZEBTV.INI" 2>/dev/null </dev/null | tr -d '\r')

check "the file refuses writes" bash -c '! : >>"$1"' _ "$dir/ZEBTV.INI" 2>/dev/null
"$WINE" "$dir/MAPTUNE.exe" >"$work/maptune.log" 2>&1 </dev/null &
maptune=$!
check "the dialog comes" windriver wait '#32770' "$caption" 30000
check "the VHF tower is deleted" windriver press '#32770' "$caption" 1065
check "OK is pressed" windriver press '#32770' "$caption" 1
# The dialog is gone; the window of that caption now is the message box.
check "a message box comes" windriver wait '#32770' "$caption" 20000
sleep 1
windriver texts '#32770' "$caption" | tr -d '\r' | iconv -f CP932 -t UTF-8 >"$work/message.txt"
expected=$(printf 'チャンネル設定を保存できませんでした。\n%s\n前の設定のままです。' "$winpath")
check "it says what failed, where, and that the previous settings are kept" \
  test "$(cat "$work/message.txt")" = "$expected"
if [ "$driver" = x11 ]; then
  import -window root "$shot" && echo "     screenshot: $shot"
fi
check "OK closes the message" windriver press '#32770' "$caption" 1
check "MAPTUNE ends" ends_within "$maptune" 20
check "ZEBTV.INI is unchanged" cmp -s "$dir/ZEBTV.INI" "$work/ZEBTV.before"

echo "read-only ZEBTV.INI: $passes passed, $failures failed"
[ $failures -eq 0 ]
