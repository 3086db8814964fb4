#!/usr/bin/env bash
# Checks the shipped programs: 32-bit PE files that import only Windows' own
# DLLs; pexdrv.dll exports exactly its functions under their stdcall-decorated names.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
allowed='^(kernel32|user32|gdi32|advapi32|winmm|ole32|oleaut32|shell32|comctl32|comdlg32|version|msvcrt)\.dll$'
passed=0; failed=0
for f in dist/*.exe dist/*.dll; do
  [ -e "$f" ] || continue
  problems=()
  format=$(i686-w64-mingw32-objdump -f "$f" | sed -n 's/.*file format //p')
  [ "$format" = pei-i386 ] || problems+=("file format $format, not pei-i386")
  while read -r dll; do
    lower=$(tr 'A-Z' 'a-z' <<<"$dll")
    [[ $lower =~ $allowed ]] || problems+=("imports $dll")
  done < <(i686-w64-mingw32-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p')
  if [ "$(basename "$f")" = pexdrv.dll ]; then
    expected=$(awk '{ printf "_%s@%s\n", $1, $2 }' driver/exports.txt | sort)
    actual=$(i686-w64-mingw32-objdump -p "$f" |
      sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' | sort)
    [ -n "$actual" ] && [ "$expected" = "$actual" ] ||
      problems+=("exports differ from driver/exports.txt: $(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' | tr '\n' ' ')")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   $f"; passed=$((passed + 1))
  else
    echo "FAIL $f: ${problems[*]}"; failed=$((failed + 1))
  fi
done
[ $((passed + failed)) -gt 0 ] || { echo "FAIL no programs in dist/"; failed=1; }
echo "dist: $passed passed, $failed failed"
[ $failed -eq 0 ]
