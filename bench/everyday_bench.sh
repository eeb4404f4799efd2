#!/usr/bin/env bash
# Everyday AWK operations (regex splitting, sub/gsub, case mapping, field
# loops, printf, function calls, records matched by a pattern held in a
# variable), one program each over a 30 MB text made of the repository's
# TeX logs: vawk against mawk in one hyperfine run per program, medians and
# the ratio vawk/mawk printed as a Markdown table. Each pair's outputs must
# agree. The string built by concatenation is emptied every 60000 bytes:
# vawk's strings hold at most 65535.
#
#   bench/everyday_bench.sh                    # build/bin/vawk, 7 runs each
#   VAWK=build-dev/bin/vawk RUNS=11 bench/everyday_bench.sh
#   bench/everyday_bench.sh --list             # the programs, numbered
#   bench/everyday_bench.sh 3 7                # only programs 3 and 7
#   BEFORE=old/bin/vawk bench/everyday_bench.sh
#                                              # an older build in the same
#                                              # runs: a column for it too
#
# Instruction counts instead of times (callgrind's "Collected" total, on a
# 2 MB text: steadier than times on a busy machine):
#
#   bench/everyday_bench.sh --instructions     # every program
#   bench/everyday_bench.sh --instructions 4   # program 4 only
#   CGDIR=/tmp/cg bench/everyday_bench.sh --instructions 4
#                                              # keeps callgrind.vawk.4 etc.
#                                              # for callgrind_annotate
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
vawk=${VAWK:-$root/build/bin/vawk}
before=${BEFORE:-}
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

mode=time
if [ "${1:-}" = --instructions ]; then
  mode=instructions
  shift
elif [ "${1:-}" = --list ]; then
  mode=list
  shift
fi

programs=(
  '{ n += split($0, a, /[ \/]/) } END { print n }'
  'BEGIN { FS = "[ /]+" } { n += NF } END { print n }'
  'BEGIN { FS = "[:,]" } { n += NF; c[$2]++ } END { for (k in c) m++; print n, m }'
  '{ sub(/^ +/, ""); s = tolower($0); n += index(s, "warning") } END { print n }'
  '{ gsub(/[0-9]+/, "#"); print }'
  '{ s = s substr($0, 1, 1) } length(s) >= 60000 { n += length(s); s = "" } END { print n + length(s) }'
  '{ for (i = 1; i <= NF; i++) w[$i]++ } END { for (k in w) n++; print n }'
  '{ c[$NF]++ } END { for (k in c) n++; print n }'
  '{ printf "%-10s|%3d\n", $1, NF }'
  '{ $1 = $1; print }'
  'function fib(n) { return n < 2 ? n : fib(n-1) + fib(n-2) } BEGIN { print fib(24) }'
  'BEGIN { re = "(ab|cd)+e" } $0 ~ re { n++ } END { print n+0 }'
  'BEGIN { re = "[[:upper:]][[:lower:]]+ [[:digit:]]" } $0 ~ re { n++ } END { print n+0 }'
  'BEGIN { re = "warning|error|overfull|underfull" } $0 ~ re { n++ } END { print n+0 }'
  'BEGIN { re = "[^ -~]" } $0 ~ re { n++ } END { print n+0 }'
)

if [ "$mode" = list ]; then
  for i in "${!programs[@]}"; do printf '%2d  %s\n' "$((i + 1))" "${programs[i]}"; done
  exit 0
fi

tools=("$vawk" mawk)
if [ "$mode" = time ]; then tools+=(hyperfine); else tools+=(valgrind); fi
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "everyday_bench: $tool not found" >&2; exit 2; }
done

# The programs to run: those named by number, or all.
chosen=("$@")
if [ ${#chosen[@]} -eq 0 ]; then
  for i in "${!programs[@]}"; do chosen+=("$((i + 1))"); done
fi

size=30000000
[ "$mode" = instructions ] && size=2000000
log=$work/text.log
logs=("$root"/tests/fixtures/texlogs/*/*.log "$root"/tests/fixtures/tex/*.log)
: > "$log"
while [ "$(stat -c %s "$log")" -lt "$size" ]; do cat "${logs[@]}" >> "$log"; done

# The program as a table cell: in code quotes, bars escaped.
cell() { printf '`%s`' "${1//|/\\|}"; }
ratio() { "$vawk" -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

unit=ms
[ "$mode" = instructions ] && unit=Ir
if [ -n "$before" ]; then
  echo "| # | program | before [$unit] | vawk [$unit] | mawk [$unit] | before/mawk | vawk/mawk |"
  echo "|---:|---|---:|---:|---:|---:|---:|"
else
  echo "| # | program | vawk [$unit] | mawk [$unit] | vawk/mawk |"
  echo "|---:|---|---:|---:|---:|"
fi
for k in "${chosen[@]}"; do
  prog=${programs[k - 1]}
  printf '%s\n' "$prog" > "$work/prog.awk"
  if [ "$("$vawk" -f "$work/prog.awk" "$log" | md5sum)" != "$(mawk -f "$work/prog.awk" "$log" | md5sum)" ]; then
    echo "everyday_bench: vawk and mawk disagree on: $prog" >&2
    exit 1
  fi
  if [ "$mode" = time ]; then
    commands=("$vawk -f $work/prog.awk $log" "mawk -f $work/prog.awk $log")
    [ -n "$before" ] && commands+=("$before -f $work/prog.awk $log")
    hyperfine -N --runs "$runs" --warmup 1 --export-json "$work/t.json" "${commands[@]}" \
      --output=null >/dev/null
    # The medians, in milliseconds, from hyperfine's JSON.
    read -r tv tm tb < <(grep -o '"median": *[0-9.e+-]*' "$work/t.json" | sed 's/.*: *//' |
      "$vawk" '{ m[NR] = $1 * 1000 } END { printf "%.0f %.0f %.0f\n", m[1], m[2], m[3] }')
  else
    out=${CGDIR:-$work}
    mkdir -p "$out"
    collected() {  # tool name, then the command: callgrind's total instruction count
      valgrind --tool=callgrind --dump-instr=no --callgrind-out-file="$out/callgrind.$1.$k" \
        "${@:2}" -f "$work/prog.awk" "$log" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
    }
    tv=$(collected vawk "$vawk")
    tm=$(collected mawk mawk)
    [ -n "$before" ] && tb=$(collected before "$before")
  fi
  if [ -n "$before" ]; then
    echo "| $k | $(cell "$prog") | $tb | $tv | $tm | $(ratio "$tb" "$tm") | $(ratio "$tv" "$tm") |"
  else
    echo "| $k | $(cell "$prog") | $tv | $tm | $(ratio "$tv" "$tm") |"
  fi
done
