#!/usr/bin/env bash
# Checks the shipped files in dist/: every file there, the 32-bit PE programs for Windows 4.0
# (subsystem version 4.0), importing only functions on the Windows floor
# (tools/release/windows-floor.txt: Windows 98 SE and 2000), stripped with a debug link,
# each with the version resource of VERSION; pexdrv.dll exports exactly its
# functions under their stdcall-decorated names, each returning with ret N,
# N the byte count in its name. And the release build's own code uses no
# instruction beyond the i686 set.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
objdump=i686-w64-mingw32-objdump
floor=$(sed 's/#.*//; s/[[:space:]]//g; /^$/d' tools/release/windows-floor.txt | sort -u)
version=$(head -n 1 VERSION)
passed=0; failed=0

# imports FILE: DLL!Function per line, the DLL in capitals without .dll.
imports() {
  $objdump -p "$1" | awk '
    /^\tDLL Name: / { dll = toupper($3); sub(/\.DLL$/, "", dll); next }
    dll && /^\t[0-9a-f]+\t/ { print dll "!" $3; next }
    /^$/ { dll = "" }' | sort -u
}

# version_problems FILE: what its version resource lacks, read back by windres.
version_problems() {
  local rc want
  rc=$(i686-w64-mingw32-windres -i "$1" -O rc 2>/dev/null)
  want=("FILEVERSION ${version//./, }, 0" "PRODUCTVERSION ${version//./, }, 0"
    "VALUE \"ProductName\", \"Quorlin\"" "VALUE \"CompanyName\", \"HALVORIN\""
    "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\""
    "VALUE \"OriginalFilename\", \"$(basename "$1")\"" "VALUE \"FileDescription\", \"Quorlin ")
  for w in "${want[@]}"; do
    grep -qF "$w" <<<"$rc" || echo "version resource lacks $w"
  done
}

# stdcall_problems DLL: exports whose first return pops other than the bytes in their name.
stdcall_problems() {
  local base; base=$((0x$($objdump -p "$1" | awk '$1 == "ImageBase" { print $2 }')))
  join <($objdump -p "$1" | sed -n '/^Export Address Table -- /,/^$/s/^\s*\[ *\([0-9]*\)\] +base\[ *[0-9]*\] \([0-9a-f]*\) .*/\1 \2/p' | sort) \
       <($objdump -p "$1" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *\([0-9]*\)\] /\1 /p' | sort) |
  while read -r _ rva name; do
    start=$((base + 0x$rva))
    ret=$($objdump -d --start-address=$start --stop-address=$((start + 0x800)) "$1" |
      grep -m1 -P '\tret\b' | grep -oP '\tret\s+\$0x\K[0-9a-f]+')
    bytes=$(( 0x${ret:-0} ))
    [ "$bytes" = "${name##*@}" ] || echo "$name returns with ret $bytes"
  done
}

report() {  # report FILE PROBLEMS...
  local f="$1"; shift
  if [ $# -eq 0 ]; then
    echo "ok   $f"; passed=$((passed + 1))
  else
    printf 'FAIL %s: %s\n' "$f" "$1"; shift
    [ $# -eq 0 ] || printf '       %s\n' "$@"
    failed=$((failed + 1))
  fi
}

# What ships: a missing file fails by name (a lost program would otherwise
# take its own checks with it).
shipped=(MAPTUNE.exe pexdrv.dll kelpora.exe Drovimax.exe TVMAP.JPN VMAP2CH.DIC UMAP2CH.DIC Quorlin.msi お読みください.txt
  sdk/README.md sdk/docs/pexdrv.md sdk/include/pexdrv.h sdk/lib/libpexdrv.a sdk/lib/pexdrv.lib
  sdk/lib/pexdrv.def sdk/sample/DemoReceiver.cpp)
missing=()
for f in "${shipped[@]}"; do
  [ -s "dist/$f" ] || missing+=("dist/$f is missing or empty")
done
report "dist/ (every shipped file)" "${missing[@]}"

for f in dist/*.exe dist/*.dll; do
  [ -e "$f" ] || continue
  problems=()
  headers=$($objdump -p "$f")
  format=$($objdump -f "$f" | sed -n 's/.*file format //p')
  [ "$format" = pei-i386 ] || problems+=("file format $format, not pei-i386")
  grep -qP '^MajorSubsystemVersion\t4$' <<<"$headers" && grep -qP '^MinorSubsystemVersion\t0$' <<<"$headers" ||
    problems+=("subsystem version not 4.0")
  while read -r import; do
    problems+=("imports $import, which is not on the Windows floor (tools/release/windows-floor.txt)")
  done < <(comm -23 <(imports "$f") <(echo "$floor"))
  sections=$($objdump -h "$f")
  grep -q '\.gnu_debuglink' <<<"$sections" || problems+=("no debug link")
  ! grep -q '\.debug_' <<<"$sections" || problems+=("not stripped: debug sections inside")
  while read -r p; do problems+=("$p"); done < <(version_problems "$f")
  if [ "$(basename "$f")" = pexdrv.dll ]; then
    expected=$(awk '{ printf "_%s@%s\n", $1, $2 }' driver/exports.txt | sort)
    actual=$($objdump -p "$f" |
      sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' | sort)
    [ -n "$actual" ] && [ "$expected" = "$actual" ] ||
      problems+=("exports differ from driver/exports.txt: $(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' | tr '\n' ' ')")
    while read -r p; do problems+=("$p"); done < <(stdcall_problems "$f")
  fi
  report "$f" "${problems[@]}"
done

# The release build's own code (not the runtime's, which checks the CPU before
# it uses more): no MMX, SSE or AVX register, nor an instruction of a later CPU.
objects=$(find build/win32 -name '*.obj' -not -path '*/CMakeFiles/CMake*' 2>/dev/null)
problems=()
if [ -z "$objects" ]; then
  problems+=("no objects in build/win32")
else
  while read -r line; do problems+=("$line"); done < <(
    $objdump -d $objects | awk '/file format/ { file = $1 } /^[0-9a-f]+ <.*>:$/ { fn = $2 }
      /%[xyz]?mm[0-9]|\t(popcnt|lzcnt|tzcnt|movbe|crc32|rdrand|rdseed)[bwlq]?([ \t]|$)|\t([lsm]fence|prefetch[a-z0-9]*|clflush(opt)?)([ \t]|$)/ {
        print file " " fn ": " $0 }' | head -n 5)
fi
report "build/win32 (i686 instructions only)" "${problems[@]}"

# What Windows 98 has only as failing stubs and only the C runtime may call
# (tools/release/windows-floor-notes.md): our own code neither calls them nor makes a
# std::random_device, whose rand_s ends in an error there.
problems=()
[ -z "$objects" ] || while read -r line; do problems+=("$line"); done < <(
  i686-w64-mingw32-nm -A -u -C $objects | grep -E 'random_device|rand_s|LoadLibraryW|GetModuleHandleW' | head -n 5)
report "build/win32 (no call to what 98 has only as a stub for the runtime)" "${problems[@]}"

echo "dist: $passed passed, $failed failed"
[ $failed -eq 0 ]
