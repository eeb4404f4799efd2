# Texts: concatenation, substr, index, length, sprintf, case mapping,
# split, sub and gsub, match, string comparison.
BEGIN {
	for (i = 0; i < 200000; i++) {
		s = s i " "
		if (length(s) > 1000) { t += length(s); s = "" }
		u = sprintf("%05d-%s", i, substr("abcdefghij", i % 10 + 1, 3))
		if (index(u, "cde")) c++
		v = toupper(u) tolower(u)
		if (u < v) lt++
	}
	for (i = 0; i < 50000; i++) {
		n = split(substr("a:b:c:" i ":d:e/f/g", 1 + i % 7), parts, ":")
		n += split(substr("/usr/share/texmf/tex/latex/base/article.cls", 1, i % 40), dirs, "/")
		w = "x" i "y" i "z"
		gsub(/[0-9]/, "#", w)
		gsub(/y/, "Y", w)
		sub(/x/, "X", w)
		if (match(w, /#+/)) m += RLENGTH
		k += n
	}
	print t + length(s), c, lt, m, k, w
}
