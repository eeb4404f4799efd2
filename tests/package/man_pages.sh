#!/usr/bin/env bash
# The manual pages: groff -man -ww reads every one without a warning, each
# has the sections a reader looks for, and every option that a program's
# --help lists is described in its page.
# Usage: man_pages.sh MAN_DIR BIN_DIR
set -euo pipefail
man=$1 bin=$2
command -v groff >/dev/null || { echo "groff is missing"; exit 77; }
fail=0
for page in logvane texlog vanec vawk vane; do
  src=$man/$page.1
  [ -f "$src" ] || { echo "FAIL: $src is missing"; fail=1; continue; }
  warnings=$(groff -man -ww -z "$src" 2>&1)
  if [ -n "$warnings" ]; then echo "FAIL: groff warns on $page.1:"; echo "$warnings"; fail=1; fi
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" ENVIRONMENT FILES EXAMPLES LIMITS "SEE ALSO"; do
    grep -q "^\.SH \"\?$section\"\?\$" "$src" || { echo "FAIL: $page.1 has no $section section"; fail=1; }
  done
done
# vawk.1 and vanec.1 carry one list of the differences from POSIX awk.
differences() { sed -n '/^\.SH "DIFFERENCES FROM POSIX AWK"$/,/^\.SH [^D]/p' "$1"; }
if [ -z "$(differences "$man/vawk.1")" ]; then
  echo "FAIL: vawk.1 has no DIFFERENCES FROM POSIX AWK section"; fail=1
elif [ "$(differences "$man/vawk.1")" != "$(differences "$man/vanec.1")" ]; then
  echo "FAIL: vawk.1 and vanec.1 list different differences from POSIX awk"; fail=1
fi
# Options as --help shows them (-x, --long), against the page's text as
# groff renders it (hyphens rendered as they are typed).
for prog in vanec vawk texlog; do
  [ -x "$bin/$prog" ] || continue
  text=$(groff -man -Tutf8 -P-cbou "$man/$prog.1" 2>/dev/null | sed 's/‐/-/g; s/−/-/g')
  for opt in $("$bin/$prog" --help | grep -o -E '(^|[ ,])--?[a-zA-Z][-a-zA-Z]*' | tr -d ' ,' | sort -u); do
    grep -q -- "$opt" <<< "$text" || { echo "FAIL: $prog.1 does not describe $opt"; fail=1; }
  done
done
# The example report in logvane.1 is what logvane prints for report.log
# (the page cannot show the blank that ends the context line, nor the
# missing newline after the completion line).
if [ -x "$bin/logvane" ]; then
  example=$(sed -n '/gives:$/,/^\.EE$/p' "$man/logvane.1" | sed '1,3d;$d' |
            sed 's/^\\&$//; s/\\-/-/g; s/\\e/\\/g')
  actual=$("$bin/logvane" "$(dirname "$0")/report.log" | sed 's/ $//')
  if [ -z "$example" ] || [ "$example" != "$actual" ]; then
    echo "FAIL: the example report in logvane.1 is not what logvane prints:"
    diff <(echo "$example") <(echo "$actual") || true
    fail=1
  fi
fi
[ $fail -eq 0 ] && echo "manual pages: ok"
exit $fail
