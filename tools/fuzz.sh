#!/usr/bin/env bash
# Long fuzzing: runs every libFuzzer target of the host build for SECONDS each
# (default 600) under nice, JOBS at a time (default 1), each with a corpus kept
# between runs outside the repository and seeded from the repository's seeds,
# then prints executions, findings and corpus size per fuzzer.
#   bash tools/fuzz.sh [-j JOBS] [SECONDS] [FUZZER...]
# The corpora live in $QUORLIN_FUZZ_DIR, by default ~/.cache/quorlin-fuzz/NAME/
# (corpus/, findings/ with any crash inputs, last.log). Exits 1 when a fuzzer
# found something, failed, or did not run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=1
while getopts j: opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    *) sed -n '2,9p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
seconds=${1:-600}
shift $(($# > 0 ? 1 : 0))
root=${QUORLIN_FUZZ_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quorlin-fuzz}

[ -f build/host/build.ninja ] || { echo "no host build: run bash tools/build.sh first" >&2; exit 2; }
# The fuzz tests of the host build name each fuzzer and its seed folder (their last argument).
list=$(cd build/host && ctest --show-only=json-v1 -L fuzz | python3 -c '
import json, sys
for t in json.load(sys.stdin)["tests"]:
    print(t["name"], t["command"][0], t["command"][-1])')
if [ $# -gt 0 ]; then
  list=$(for name in "$@"; do
    grep "^$name " <<<"$list" || { echo "no fuzzer $name" >&2; exit 2; }
  done)
fi
[ -n "$list" ] || { echo "the host build has no fuzzers (clang is needed)" >&2; exit 2; }
cmake --build build/host --target $(cut -d' ' -f1 <<<"$list") >/dev/null

run_one() {  # run_one NAME EXE SEEDS
  local dir="$root/$1"
  mkdir -p "$dir/corpus" "$dir/findings"
  touch "$dir/start"
  local code=0
  nice -n 10 "$2" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$dir/findings/" "$dir/corpus" "$3" >"$dir/last.log" 2>&1 || code=$?
  echo $code >"$dir/exit"
}

while read -r name exe seeds; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "$(date -u +%H:%M:%S) $name" >&2
  run_one "$name" "$exe" "$seeds" &
done <<<"$list"
wait

found=0
printf '%-24s %14s %9s %9s %14s  %s\n' fuzzer executions exec/s findings corpus result
while read -r name exe seeds; do
  dir="$root/$name"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/last.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/last.log")
  findings=$(find "$dir/findings" -type f -newer "$dir/start" | wc -l)
  files=$(find "$dir/corpus" -type f | wc -l)
  size=$(du -sk "$dir/corpus" | cut -f1)
  code=$(cat "$dir/exit" 2>/dev/null || echo none)
  # A fuzzer that never got going is no clean result, nor one that failed without a finding.
  if [ "$findings" -gt 0 ]; then result=found
  elif [ -z "$execs" ] || [ "$execs" = 0 ]; then result="did not run (exit $code)"
  elif [ "$code" != 0 ]; then result="failed (exit $code)"
  else result=clean
  fi
  printf '%-24s %14s %9s %9s %14s  %s\n' "$name" "${execs:-?}" "${rate:-?}" "$findings" "$files (${size} KB)" "$result"
  [ "$result" = clean ] || found=1
done <<<"$list"
[ "$found" -eq 0 ] || echo "see last.log beside each corpus in $root; findings are in $root/*/findings"
exit $found
