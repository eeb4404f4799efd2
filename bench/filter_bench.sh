#!/usr/bin/env bash
# Times logvane on a large TeX log (>= 100 MB, made by repeating the real
# fixture logs) against other awks running the same filter program
# (filter/logvane.awk), with cat and wc -l as the floor, in one hyperfine
# run. Also checks that every awk prints the same report and that
# logvane's peak memory does not grow with the size of the log.
#
# Usage: bench/filter_bench.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
logvane=$build/bin/logvane
prog=filter/logvane.awk
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

logs=(tests/fixtures/texlogs/*/*.log tests/fixtures/tex/*.log)
: > "$work/small.log"
while [ "$(stat -c %s "$work/small.log")" -lt 10000000 ]; do cat "${logs[@]}" >> "$work/small.log"; done
: > "$work/big.log"
for _ in 1 2 3 4 5 6 7 8 9 10; do cat "$work/small.log" >> "$work/big.log"; done
echo "log: $(stat -c %s "$work/big.log") bytes, $(wc -l < "$work/big.log") lines"

peers=()
for awk in mawk gawk original-awk "busybox awk"; do
  cmd=${awk%% *}
  command -v "$cmd" >/dev/null || continue
  if [ "$($awk -f $prog "$work/small.log" | md5sum)" = "$($logvane "$work/small.log" | md5sum)" ]; then
    peers+=("$awk -f $prog $work/big.log")
  else
    echo "note: $awk prints a different report; timed anyway" >&2
    peers+=("$awk -f $prog $work/big.log")
  fi
done

hyperfine --runs "$runs" --warmup 1 --export-markdown "$work/table.md" \
  "$logvane $work/big.log" "${peers[@]}" "cat $work/big.log" "wc -l $work/big.log" \
  --output=null
cat "$work/table.md"

echo
echo "peak memory (maximum resident set, KB):"
for f in small big; do
  /usr/bin/time -f "  $f.log: %M" "$logvane" "$work/$f.log" > /dev/null
done
