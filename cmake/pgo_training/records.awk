# Records and fields: NF, field reads and assignments (the record
# rebuilt), regular-expression patterns, arrays keyed by fields, print.
{ n += NF; w[$1]++ }
/erfull|Warning/ { m++ }
$0 ~ /\.(tex|sty|cls)/ { f++ }
NF > 2 { $2 = "<" $2 ">"; r += length($0) }
NR % 50 == 0 { print NR, $1, $NF }
END {
	for (k in w) c++
	printf "%d %d %d %d %d %d\n", n, c, m, f, r, NR
}
