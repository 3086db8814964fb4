#!/usr/bin/env bash
# Builds the Windows Installer package from package/Quorlin.wxs with wixl.
#   tools/release/package.sh [-a x86|x64] [-v VERSION] [-p PROGRAM_DIR] [-d DATA_DIR] [-o OUT.msi]
# Defaults: the shipped 32-bit package, dist/Quorlin.msi, from the programs and
# data files in dist/, with the version in VERSION.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
arch=x86; version=$(tr -d ' \r\n' <"$root/VERSION")
programs="$root/dist"; data=""; out="$root/dist/Quorlin.msi"
while getopts a:v:p:d:o: opt; do
  case $opt in
    a) arch=$OPTARG ;; v) version=$OPTARG ;; p) programs=$OPTARG ;;
    d) data=$OPTARG ;; o) out=$OPTARG ;; *) exit 2 ;;
  esac
done
data=$(realpath "${data:-$programs}"); programs=$(realpath "$programs")
case $arch in
  x86) folder=ProgramFilesFolder win64=no ;;
  x64) folder=ProgramFiles64Folder win64=yes ;;
  *) echo "package: unknown architecture $arch" >&2; exit 2 ;;
esac

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
log="$tmp/log"
fail() { cat "$log" >&2; echo "package: $1" >&2; exit 1; }
# wixl takes source files only by relative paths, from the folder it runs in.
# It reports an unimplemented part of its builder on every run: not an error.
rel() { realpath --relative-to="$root/package" "$1"; }
bash "$root/tools/release/readme.sh" "$tmp/README.TXT" "$version" >"$log" 2>&1 || fail "making the read-me failed"
(cd "$root/package" &&
  wixl -a "$arch" -D Version="$version" -D ProgramDir="$(rel "$programs")" -D DataDir="$(rel "$data")" \
    -D ReadMe="$(rel "$tmp/README.TXT")" \
    -D ProgramFilesFolder="$folder" -D Win64=$win64 -o "$tmp/q.msi" Quorlin.wxs) >"$log" 2>&1 || fail "wixl failed"

# Japanese texts: with the database code page 932, msibuild stores the UTF-8
# statements' strings as Shift-JIS, which Windows Installer reads back through
# that code page. wixl's Codepage attribute leaves the code page at 0 (neutral).
printf '\r\n\r\n932\t_ForceCodepage\r\n' >"$tmp/_ForceCodepage.idt"
msibuild "$tmp/q.msi" -i "$tmp/_ForceCodepage.idt" >"$log" 2>&1 || fail "setting the code page failed"
# The program folder's permissions (wixl has no Permission element): the rows
# replace the folder's list, so besides Users with modify rights (generic
# read, write and execute and delete, 0xE0010000, stored as a signed number)
# they keep Administrators and SYSTEM at full control (generic all). Windows
# 98 has no permissions and passes over the table.
msibuild "$tmp/q.msi" -i "$root/package/LockPermissions.idt" >"$log" 2>&1 || fail "adding the folder permissions failed"
# What wixl cannot express: the DeviceINI component's condition, and a plain
# (not advertised) Start-menu shortcuts that point at the files themselves.
queries=(-q "UPDATE \`Component\` SET \`Condition\` = 'DEVICEINI' WHERE \`Component\` = 'DeviceIni'"
  -q "UPDATE \`Shortcut\` SET \`Target\` = '[#MAPTUNE.exe]' WHERE \`Shortcut\` = 'MaptuneShortcut'"
  -q "UPDATE \`Shortcut\` SET \`Target\` = '[#ReadMe]' WHERE \`Shortcut\` = 'ReadMeShortcut'")
while IFS= read -r line; do
  case $line in ''|--*) ;; *) queries+=(-q "$line") ;; esac
done <"$root/package/japanese.sql"
msibuild "$tmp/q.msi" "${queries[@]}" >"$log" 2>&1 || fail "setting the Japanese texts failed"
template=Intel; [ "$arch" = x64 ] && template=x64
msibuild "$tmp/q.msi" -s Quorlin HALVORIN "$template;1041" >"$log" 2>&1 || fail "setting the summary failed"

mkdir -p "$(dirname "$out")"
mv "$tmp/q.msi" "$out"
