#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows program under Wine.
# Wine's helper processes inherit the caller's output; writing through a file
# keeps them from holding a pipe (CTest's, a shell's) open after the program ends.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh"
prefix="$1"; shift
wine_prefix_ensure "$prefix" null || exit 1
out=$(mktemp)
"$WINE" "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"; rm -f "$out"
exit $rc
