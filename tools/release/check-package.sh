#!/usr/bin/env bash
# check-package.sh [PACKAGE]: reads the shipped installer package's tables
# (msiinfo, msiextract) and checks that it is the 32-bit package: it installs
# into the Program Files folder of 32-bit programs, declares no 64-bit
# component, and carries exactly the 32-bit programs of dist/ and the data
# files; the program folder may be changed by every user; its Japanese texts
# are stored in code page 932.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
msi=${1:-dist/Quorlin.msi}
failed=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failed=1; fi
}
[ -f "$msi" ] || { echo "FAIL no package $msi"; exit 1; }
table() { msiinfo export "$msi" "$1" 2>/dev/null | tail -n +4 | tr -d '\r'; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

check "template names the 32-bit platform" \
  grep -q '^Template: Intel;1041$' <(msiinfo suminfo "$msi")
check "the program folder lies in ProgramFilesFolder" \
  grep -qx $'INSTALLDIR\tProgramFilesFolder\tQuorlin' <(table Directory)
check "no ProgramFiles64Folder" bash -c '! grep -q ProgramFiles64Folder <<<"$1"' _ "$(table Directory)"
# Component attribute 256: a 64-bit component.
check "no 64-bit component" \
  bash -c '[ -n "$1" ] && awk -F"\t" "int(\$4 / 256) % 2 == 1 { bad = 1 } END { exit bad }" <<<"$1"' _ "$(table Component)"
expected="Drovimax.exe MAPTUNE.exe README.TXT|お読みください.txt TVMAP.JPN UMAP2CH.DIC VMAP2CH.DIC kelpora.exe pexdrv.dll"
check "files: $expected" \
  test "$(table File | cut -f3 | sort | tr '\n' ' ' | sed 's/ $//')" = "$expected"

msiextract -C "$tmp" "$msi" >/dev/null 2>&1
for f in MAPTUNE.exe pexdrv.dll kelpora.exe Drovimax.exe; do
  packed=$(find "$tmp" -name "$f" | head -1)
  check "$f is a 32-bit program, the one in dist/" bash -c \
    '[ -n "$1" ] && i686-w64-mingw32-objdump -f "$1" | grep -q "file format pei-i386" && cmp -s "$1" "dist/$2"' _ "$packed" "$f"
done

readme=$(find "$tmp" -name 'お読みください.txt' -o -name README.TXT | head -1)
check "the read-me is the Shift-JIS text with CRLF line ends that tools/release/readme.sh makes" bash -c \
  '[ -n "$1" ] && bash tools/release/readme.sh "$2/made.txt" && cmp -s "$1" "$2/made.txt"' _ "$readme" "$tmp"
check "Start-menu entry for the read-me" \
  grep -qP '^ReadMeShortcut\tProgramMenuFolder\tREADME\|quorlin お読みください\tReadMe\t\[#ReadMe\]\t' <(table Shortcut)

check "Run entry starts the installed Drovimax" \
  grep -qF $'Software\\Microsoft\\Windows\\CurrentVersion\\Run\tDrovimax\t"[INSTALLDIR]Drovimax.exe"' <(table Registry)
check "DeviceINI written only when DEVICEINI is given" \
  grep -qP '^DeviceIni\t.*\tDEVICEINI\t' <(table Component)
# Users may change the program folder, where MAPTUNE writes ZEBTV.INI; the
# rows replace the folder's permissions, so the administrators keep theirs.
check "the program folder is created by its own component" \
  grep -qx $'INSTALLDIR\tProgramFolderAccess' <(table CreateFolder)
check "Users may read, write, run and delete in the program folder" \
  python3 -c 'import sys; rows = {tuple(l.split("\t")[:4]): int(l.split("\t")[4]) & 0xFFFFFFFF for l in sys.stdin.read().splitlines()}
sys.exit(0 if rows.get(("INSTALLDIR", "CreateFolder", "", "Users")) == 0x80000000 | 0x40000000 | 0x20000000 | 0x10000 else 1)' \
  < <(table LockPermissions)
check "Administrators and SYSTEM keep full control of it" bash -c \
  'for u in Administrators SYSTEM; do grep -qx "INSTALLDIR	CreateFolder		$u	268435456" <<<"$1" || exit 1; done' _ "$(table LockPermissions)"
check "database code page 932" grep -qx $'932\t_ForceCodepage' <(msiinfo export "$msi" _ForceCodepage | tr -d '\r')
check "Japanese shortcut name" grep -qF 'MAPTUNE|quorlin ＴＶセットアップ' <(table Shortcut)
check "Japanese texts stored as Shift-JIS" \
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.exit(0 if "ＴＶセットアップ".encode("cp932") in d else 1)' "$msi"
exit $failed
