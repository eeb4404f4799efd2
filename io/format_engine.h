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
// it, so callers can detect an over-long result without storing it).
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

// Formats one specification with one argument; returns the number of
// characters produced. Any specification text is accepted (a format that
// ends without a letter, a letter the engine does not know, widths and
// precisions of any size) without reading or writing out of bounds.
uint64_t formatone(Out& out, const char* spec, const Arg& arg);

// Convenience: format into a std::string (used for CONVFMT/OFMT and tests).
std::string formatstring(const char* spec, const Arg& arg);

}  // namespace vane::fmt
