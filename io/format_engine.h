// The formatting engine: formats one printf-style conversion specification
// ("%" ... letter) with one argument into an Out destination. It serves
// printf/sprintf (through formatargs), print's integers and OFMT, CONVFMT
// conversions. It has no knowledge of Nodes or AWK variables.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace vane::fmt {

// Destination of formatted text: a host stream, or a string buffer that keeps
// at most `limit` bytes (the count of produced characters keeps growing past
// it, so callers can detect an over-long result without storing it). The
// limit counts what this Out appends, whatever the string held before. Write
// errors on a stream are left in the stream's error indicator.
class Out {
 public:
  explicit Out(FILE* stream) : stream_(stream) {}
  Out(std::string* buf, size_t limit) : buf_(buf), limit_(limit) {}
  void write(const char* p, size_t n);
  void fill(char c, size_t n);
  void put(char c) { write(&c, 1); }
  uint64_t count() const { return count_; }

 private:
  FILE* stream_ = nullptr;
  std::string* buf_ = nullptr;
  size_t limit_ = 0;
  uint64_t count_ = 0;
};

enum class ArgKind { Int, Real, Char, Str };

struct Arg {
  ArgKind kind;
  int32_t ival = 0;     // Int and Char (a character code)
  double rval = 0.0;    // Real
  const char* str = ""; // Str: NUL-terminated
  static Arg integer(int32_t v) { return {ArgKind::Int, v, 0.0, ""}; }
  static Arg real(double v) { return {ArgKind::Real, 0, v, ""}; }
  static Arg character(int32_t c) { return {ArgKind::Char, c, 0.0, ""}; }
  static Arg string(const char* s) { return {ArgKind::Str, 0, 0.0, s}; }
};

// Formats one conversion specification with one argument; returns the number of
// characters produced. Any conversion specification text is accepted (a format that
// ends without a letter, a letter the engine does not know, widths and
// precisions of any size) without reading or writing out of bounds:
// - a text that ends before its conversion letter writes nothing;
// - an unknown letter (D, O, U, F, "%", ...) is written itself, alone;
// - "n" writes nothing; "p" writes the argument's 32 bits as "%lx" would;
// - "*" counts as an absent width or precision (callers substitute digits),
//   and a negative precision (".-3") as none;
// - widths and precisions beyond 2147483647 are taken as 2147483647;
// - e and g write at most 127 mantissa digits; f writes every position asked
//   for, zeros after the 16th significant digit;
// - an argument of another kind than the conversion needs is converted: a
//   real to an integer by truncation; for d, i, u, o, x and X a real whose
//   integer part is beyond 32 bits is written in full with its sign (an
//   infinity or NaN as "%f" writes it), for c and p its low 32 bits count
//   (0 for NaN and beyond 2^63); an integer to a real, a number to text for
//   "s" (reals as "%.6g"); a string given to a numeric conversion counts
//   as 0.
uint64_t formatone(Out& out, const char* text, const Arg& arg);

// Formats a whole format text with one argument, the way CONVFMT and OFMT
// are applied to a real: text between conversion specifications is copied, "%%"
// writes "%", every conversion specification is formatted with the argument (integer
// conversions with 32 bits), and a conversion specification cut off by the end of the
// text is written as it is.
uint64_t formatvalue(Out& out, const char* format, const Arg& arg);

// Convenience: format into a std::string (used for CONVFMT/OFMT and tests).
// Keeps at most 65535 bytes, the most a string value holds.
std::string formatstring(const char* text, const Arg& arg);

}  // namespace vane::fmt
