# User functions: recursion, parameters by value and arrays by reference,
# local arrays, return values.
function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2) }
function fill(a, n,    i) { for (i = 1; i <= n; i++) a[i] = i * 2; return n }
function total(a,    k, s) { for (k in a) s += a[k]; delete a; return s }
function local(n,    tmp) { tmp[n] = n; return length(n) + tmp[n] }
BEGIN {
	r = fib(21)
	for (i = 0; i < 2000; i++) { fill(arr, 20); s += total(arr); l += local(i) }
	print r, s, l
}
