#!/usr/bin/env bash
# readme.sh OUT [VERSION]: the read-me for the people at home as it ships:
# Shift-JIS (code page 932) with CRLF line ends, carrying the version (default
# the one in VERSION), made from the UTF-8 source package/readme-ja.txt. The
# source stays UTF-8 so that it reads and diffs as text here; a character that
# code page 932 lacks fails the conversion.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=$1; version=${2:-$(tr -d ' \r\n' <"$root/VERSION")}
sed "s/@VERSION@/$version/; s/\$/\r/" "$root/package/readme-ja.txt" | iconv -f UTF-8 -t CP932 >"$out.part"
mv "$out.part" "$out"
