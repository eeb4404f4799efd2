#!/usr/bin/env bash
# Common AWK operations, one program each, over a 30 MB TeX log: vawk
# against mawk in one hyperfine run per program, with the medians and the
# ratio vawk/mawk printed as a Markdown table. Each pair's outputs must agree.
#
#   bench/ops_bench.sh                 # build/bin/vawk, 7 runs per program
#   VAWK=build-rel/bin/vawk RUNS=15 bench/ops_bench.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
vawk=${VAWK:-$root/build/bin/vawk}
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

for tool in "$vawk" mawk hyperfine; do
  command -v "$tool" >/dev/null || { echo "ops_bench: $tool not found" >&2; exit 2; }
done

log=$work/m30.log
logs=("$root"/tests/fixtures/texlogs/*/*.log "$root"/tests/fixtures/tex/*.log)
: > "$log"
while [ "$(stat -c %s "$log")" -lt 30000000 ]; do cat "${logs[@]}" >> "$log"; done

programs=(
  '{ a[$1]++ } END { for (k in a) n++; print n }'
  '{ print $1, $2 }'
  '{ printf "%s %d %5.2f\n", $1, NF, NR / 3 }'
  '{ $2 = "x"; print }'
  '{ if (match($0, /[0-9]+pt/)) s += RLENGTH } END { print s }'
  '{ x = sprintf("%s-%d", $1, NR); n += length(x) } END { print n }'
  '{ n += index($0, "pt") } END { print n }'
  '{ n += length($0); u = toupper($0) } END { print n }'
  '{ n += gsub(/e/, "E") } END { print n }'
  '{ split($0, f, "/"); n += f[1] != "" } END { print n }'
  "BEGIN { while ((getline line < \"$log\") > 0) n += length(line); print n }"
)

echo "| program | vawk [ms] | mawk [ms] | vawk/mawk |"
echo "|---|---:|---:|---:|"
for prog in "${programs[@]}"; do
  if [ "$("$vawk" "$prog" "$log" | md5sum)" != "$(mawk "$prog" "$log" | md5sum)" ]; then
    echo "ops_bench: vawk and mawk disagree on: $prog" >&2
    exit 1
  fi
  printf '%s\n' "$prog" > "$work/prog.awk"
  hyperfine -N --runs "$runs" --warmup 1 --export-json "$work/t.json" \
    "$vawk -f $work/prog.awk $log" "mawk -f $work/prog.awk $log" --output=null >/dev/null
  # The medians, in milliseconds, from hyperfine's JSON.
  read -r tv tm < <(grep -o '"median": *[0-9.e+-]*' "$work/t.json" | sed 's/.*: *//' |
    "$vawk" '{ m[NR] = $1 * 1000 } END { printf "%.0f %.0f\n", m[1], m[2] }')
  shown=${prog//$log/m30.log}
  echo "| \`${shown//|/\\|}\` | $tv | $tm | $("$vawk" -v a="$tv" -v b="$tm" 'BEGIN { printf "%.2f", a / b }') |"
done
