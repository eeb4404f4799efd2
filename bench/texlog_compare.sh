#!/usr/bin/env bash
# Counts, over texlog's own documents (texlog/tests/fixtures/docs, each
# compiled with pdflatex, pdflatex -file-line-error and lualatex), how many
# of the problems in each document's truth table the classic report
# (logvane) and texlog name with the right kind, file and line. A problem
# with no source line is right when it points into the log (only texlog's
# gnu format does that). Problems are matched in log order.
#
#   bench/texlog_compare.sh            # uses build/bin/logvane and build/bin/texlog
#   LOGVANE=... TEXLOG=... bench/texlog_compare.sh
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
root=$PWD
logvane=$(realpath "${LOGVANE:-build/bin/logvane}")
texlog=$(realpath "${TEXLOG:-build/bin/texlog}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Reports as "kind<TAB>where" lines: kind is error or warning (boxes are
# warnings in both reports), where is FILE:LINE with "./" removed, or "log".
classic() {
  awk -v logname="$1" '
    /^Error .* -?[0-9]+: / {
      s = substr($0, 7); sub(/: .*/, "", s)
      n = s; sub(/.* /, "", n); f = s; sub(/ [^ ]*$/, "", f)
      print "error\t" place(f, n); next }
    /^Warning .* -?[0-9]+:$/ {
      s = substr($0, 9); sub(/:$/, "", s)
      n = s; sub(/.* /, "", n); f = s; sub(/ [^ ]*$/, "", f)
      print "warning\t" place(f, n) }
    function place(f, n) { sub(/^(\.\/)+/, "", f); return f == logname ? "log" : f ":" n }'
}
gnu() {
  awk -v logname="$1" '
    /^  / { next }
    match($0, /:[0-9]+: (error|warning): /) {
      f = substr($0, 1, RSTART - 1); rest = substr($0, RSTART + 1)
      n = rest; sub(/:.*/, "", n)
      k = rest; sub(/^[0-9]+: /, "", k); sub(/:.*/, "", k)
      sub(/^(\.\/)+/, "", f)
      print k "\t" (f == logname ? "log" : f ":" n) }'
}
# Truth rows for one log as "kind<TAB>where", boxes as warnings.
truth() {
  awk -F'\t' -v v="$2" '
    /^#/ || NF < 5 { next }
    { n = split($1, vs, ","); ok = 0
      for (i = 1; i <= n; i++) if (vs[i] == "*" || vs[i] == v) ok = 1
      if (!ok) next
      k = $2 == "error" ? "error" : "warning"
      w = $4; if (w ~ /^log/) w = "log"
      print k "\t" w "\t" ($2 == "warning" ? "warning" : "errbox") }' "$1"
}
# Counts truth rows found, in order, among the reports: prints
# "all-right all with-line-right with-line errbox-right errbox".
score() {
  awk -F'\t' '
    NR == FNR { rk[NR] = $1; rw[NR] = $2; nr = NR; next }
    { k = $1; w = $2; g = $3; all++; line = w != "log"; lines += line; eb += (g == "errbox")
      for (i = p + 1; i <= nr; i++) if (rk[i] == k && rw[i] == w) {
        right++; lright += line; ebright += (g == "errbox"); p = i; break } }
    END { printf "%d %d %d %d %d %d\n", right, all, lright, lines, ebright, eb }' "$1" "$2"
}

printf '%-28s %-11s %22s %22s\n' document log "classic right/total" "texlog right/total"
totals=()
for doc in texlog/tests/fixtures/docs/*/; do
  name=$(basename "$doc")
  for v in pdftex pdftex-fle luatex; do
    truth "$doc/truth.tsv" "$v" > "$work/truth"
    (cd "$doc" && "$logvane" "$v.log" || true) | classic "$v.log" > "$work/classic"
    (cd "$doc" && "$texlog" -q "$v.log" || true) | gnu "$v.log" > "$work/texlog"
    c=$(score "$work/classic" "$work/truth")
    t=$(score "$work/texlog" "$work/truth")
    read -r ca cn _ _ _ _ <<< "$c"
    read -r ta tn _ _ _ _ <<< "$t"
    printf '%-28s %-11s %22s %22s\n' "$name" "$v" "$ca/$cn" "$ta/$tn"
    echo "$c $t" >> "$work/sums"
  done
done
awk '{ for (i = 1; i <= 12; i++) s[i] += $i }
  END {
    printf "\nall problems:                      classic %d/%d (%.0f %%)  texlog %d/%d (%.0f %%)\n", s[1], s[2], 100*s[1]/s[2], s[7], s[8], 100*s[7]/s[8]
    printf "problems with a source line:       classic %d/%d (%.0f %%)  texlog %d/%d (%.0f %%)\n", s[3], s[4], 100*s[3]/s[4], s[9], s[10], 100*s[9]/s[10]
    printf "errors and boxes:                  classic %d/%d (%.0f %%)  texlog %d/%d (%.0f %%)\n", s[5], s[6], 100*s[5]/s[6], s[11], s[12], 100*s[11]/s[12]
    printf "warnings:                          classic %d/%d (%.0f %%)  texlog %d/%d (%.0f %%)\n", s[1]-s[5], s[2]-s[6], 100*(s[1]-s[5])/(s[2]-s[6]), s[7]-s[11], s[8]-s[12], 100*(s[7]-s[11])/(s[8]-s[12]) }' "$work/sums"
