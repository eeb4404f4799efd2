#!/usr/bin/env bash
# Counts the lines of a large text (>= 100 MB of real TeX logs) that match
# typical patterns, with vawk, mawk and gawk in one hyperfine run per
# pattern, checks that the counts agree, and prints the time ratios.
#
# Usage: bench/regex_count_bench.sh [build-dir] [runs]  (runs: 10 by default;
# the per-record patterns take about 0.1 s each, where a few runs are noise)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-10}
vawk=$build/bin/vawk
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

logs=(tests/fixtures/texlogs/*/*.log tests/fixtures/tex/*.log)
while [ "$(stat -c %s "$work/big.log" 2>/dev/null || echo 0)" -lt 100000000 ]; do
  cat "${logs[@]}" >> "$work/big.log"
done
echo "text: $(stat -c %s "$work/big.log") bytes"

patterns=('Overfull' '^!' '^l\.[0-9][0-9]*' '^.+erfull' 'Warning|Error|Overfull' '[0-9][0-9]*pt')
printf '| pattern | vawk s | mawk s | gawk s | vawk/mawk | vawk/gawk | matches |\n|---|---|---|---|---|---|---|\n' > "$work/table.md"
for p in "${patterns[@]}"; do
  prog="/$p/ { n++ } END { print n + 0 }"
  counts=$("$vawk" "$prog" "$work/big.log"; mawk "$prog" "$work/big.log"; gawk "$prog" "$work/big.log")
  if [ "$(echo "$counts" | sort -u | wc -l)" -ne 1 ]; then echo "counts differ for /$p/: $counts" >&2; fi
  hyperfine --runs "$runs" --warmup 1 --export-json "$work/r.json" --output=null \
    "$vawk '$prog' $work/big.log" "mawk '$prog' $work/big.log" "gawk '$prog' $work/big.log" > /dev/null
  read -r tv tm tg < <(python3 -c "
import json; r=json.load(open('$work/r.json'))['results']
print(*[x['user']+x['system'] for x in r])")
  python3 -c "
tv,tm,tg=$tv,$tm,$tg
print('| \`/%s/\` | %.2f | %.2f | %.2f | %.2f | %.2f | %s |' % ('''$p''', tv, tm, tg, tv/tm, tv/tg, '''$(echo "$counts" | head -1)'''))" >> "$work/table.md"
done
echo "CPU seconds (user + system), mean of $runs runs:"
cat "$work/table.md"
