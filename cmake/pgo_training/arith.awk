# Integer and real arithmetic, comparisons, increments and while/for loops.
BEGIN {
	for (i = 0; i < 1500000; i++) {
		s += i
		if (s > 1000000000) s -= 1000000000
		x = x * 0.5 + i % 7
		n = n + 1
	}
	while (j < 300000) { j++; y += j / 3; z = j * j - y }
	printf "%d %.3f %d %g %g\n", s, x, n, y, z
}
