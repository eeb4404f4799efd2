// The formatting engine: parses one conversion specification and writes one
// argument according to it. Integers are formatted from their binary value;
// reals get their own digit generation (at most 16 significant digits taken
// from the value, half-up rounding added before the digits are cut), done in
// fixed local buffers so that no call allocates. Only an integer
// conversion of a whole number beyond 32 bits, written in full, builds its
// digits in allocated storage.
#include "io/format_engine.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace vane::fmt {

// ---------------------------------------------------------------------------
// Out

void Out::write(const char* p, size_t n) {
  if (n == 0) return;
  if (buf_) {
    uint64_t kept = count_ < limit_ ? count_ : limit_;
    uint64_t room = limit_ - kept;
    if (room > 0) buf_->append(p, n < room ? n : static_cast<size_t>(room));
  } else if (stream_) {
    if (n == 1)
      std::fputc(static_cast<unsigned char>(*p), stream_);
    else
      std::fwrite(p, 1, n, stream_);
  }
  count_ += n;
}

void Out::fill(char c, size_t n) {
  if (n == 0) return;
  if (buf_) {
    uint64_t kept = count_ < limit_ ? count_ : limit_;
    uint64_t room = limit_ - kept;
    if (room > 0) buf_->append(n < room ? n : static_cast<size_t>(room), c);
  } else if (stream_) {
    // Long fills go out in blocks so that no width makes us allocate.
    char block[256];
    std::memset(block, c, sizeof block);
    size_t left = n;
    while (left > 0) {
      size_t k = left < sizeof block ? left : sizeof block;
      std::fwrite(block, 1, k, stream_);
      left -= k;
    }
  }
  count_ += n;
}

namespace {

// Widths and precisions saturate here; a longer number in the text is taken
// as this one.
constexpr int64_t kMaxField = 0x7fffffff;
// Most digits a real's mantissa is written with (e and g styles).
constexpr int kMaxDigits = 127;
// Significant digits taken from a real; later digit positions are zeros.
constexpr int kSigDigits = 16;
// Rounding is applied only to a digit at most this many places after the
// point of the number being rounded; further digits are cut.
constexpr int kRoundPlaces = 16;

// A parsed conversion specification.
struct Conversion {
  bool left = false;   // "-"
  bool plus = false;   // "+"
  bool blank = false;  // " "
  bool alt = false;    // "#"
  bool zero = false;   // "0"
  bool lng = false;    // "l" or "L"
  int64_t width = 0;
  int64_t prec = -1;   // -1: not given
  char conv = 0;       // 0: the text ended before a conversion letter
};

int64_t addigit(int64_t n, char c) {
  n = n * 10 + (c - '0');
  return n > kMaxField ? kMaxField : n;
}

// Reads the text after "%": flags, width, "." and precision, "h"/"l"/"L"
// and the conversion letter, stopping at the NUL. The reading is a single
// loop, so flags may also stand after a width. A "*" is taken as an absent
// number (the caller substitutes its value as digits). A "-" right after
// "." makes the precision negative, which counts as not given.
Conversion parse(const char* s) {
  Conversion sp;
  if (*s == '%') ++s;
  bool inprec = false;
  bool negprec = false;
  for (;; ++s) {
    char c = *s;
    switch (c) {
      case '\0':
        return sp;
      case '-':
        if (inprec && sp.prec < 0 && !negprec)
          negprec = true;
        else
          sp.left = true;
        break;
      case '+': sp.plus = true; break;
      case ' ': sp.blank = true; break;
      case '#': sp.alt = true; break;
      case '.':
        inprec = true;
        negprec = false;
        sp.prec = -1;
        break;
      case '*': break;
      case 'h': break;
      case 'l':
      case 'L': sp.lng = true; break;
      case '0':
        if (!inprec && sp.width == 0) {
          sp.zero = true;
          break;
        }
        [[fallthrough]];
      case '1': case '2': case '3': case '4': case '5':
      case '6': case '7': case '8': case '9':
        if (inprec)
          sp.prec = addigit(sp.prec < 0 ? 0 : sp.prec, c);
        else
          sp.width = addigit(sp.width, c);
        break;
      default:
        sp.conv = c;
        if (negprec) sp.prec = -1;
        return sp;
    }
  }
}

// --- argument conversions -------------------------------------------------

// A real as an integer: truncated toward zero, low 32 bits kept; NaN and
// magnitudes of 2^63 or more give 0.
int32_t realint(double v) {
  if (!(std::fabs(v) < 9223372036854775808.0)) return 0;
  auto t = static_cast<int64_t>(v);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(t)));
}

int32_t intof(const Arg& a) {
  switch (a.kind) {
    case ArgKind::Int:
    case ArgKind::Char: return a.ival;
    case ArgKind::Real: return realint(a.rval);
    case ArgKind::Str: break;
  }
  return 0;
}

double realof(const Arg& a) {
  switch (a.kind) {
    case ArgKind::Real: return a.rval;
    case ArgKind::Int:
    case ArgKind::Char: return static_cast<double>(a.ival);
    case ArgKind::Str: break;
  }
  return 0.0;
}

// Chooses the sign character of a non-negative value: the blank flag wins
// over the plus flag. Returns 0 for no sign.
char possign(const Conversion& sp) {
  if (sp.blank) return ' ';
  if (sp.plus) return '+';
  return 0;
}

// --- integers ---------------------------------------------------------------

// Writes the digits of v in `base` backwards, ending at `end`; returns the
// first digit.
char* todigits(char* end, uint32_t v, unsigned base, const char* set) {
  char* p = end;
  do {
    *--p = set[v % base];
    v /= base;
  } while (v != 0);
  return p;
}

// Writes an integer whose digits are made: the sign or base prefix, the
// zeros the precision asks for, the fill of the width. `nonzero` tells
// whether the value is other than 0 (prefixes and "+" are for those).
void putinteger(Out& out, const Conversion& sp, bool neg, bool nonzero, const char* digits,
                size_t ndig) {
  const char conv = sp.conv;
  char pre[4];
  size_t plen = 0;
  int64_t prec = sp.prec;
  if (neg) pre[plen++] = '-';
  if (conv == 'o') {
    if (sp.alt && nonzero) {
      pre[plen++] = '0';
      if (prec >= 0) prec += 1;
    }
  } else if (conv == 'x' || conv == 'X') {
    if (sp.alt && nonzero) {
      pre[plen++] = '0';
      pre[plen++] = 'x';
      if (prec >= 0) prec += 2;
    }
  } else if (!neg && nonzero && (conv == 'd' || conv == 'i') && possign(sp)) {
    pre[plen++] = possign(sp);
  }

  // Precision: the least count of prefix plus digits; without one, the "0"
  // flag makes the width the precision.
  if (prec < 0 && sp.zero) prec = sp.width;
  const size_t len = plen + ndig;
  const size_t zeros =
      prec > static_cast<int64_t>(len) ? static_cast<size_t>(prec) - len : 0;
  const size_t total = len + zeros;
  const size_t w = static_cast<size_t>(sp.width);
  const size_t filln = w > total ? w - total : 0;
  if (!sp.left) out.fill(' ', filln);
  out.write(pre, plen);
  out.fill('0', zeros);
  out.write(digits, ndig);
  if (sp.left) out.fill(' ', filln);
}

unsigned basefor(char conv) { return conv == 'o' ? 8 : conv == 'x' || conv == 'X' ? 16 : 10; }
const char* digitset(char conv) { return conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef"; }

void fmtint(Out& out, const Conversion& sp, int32_t raw) {
  const char conv = sp.conv;
  uint32_t mag;
  bool neg = false;
  if (conv == 'd' || conv == 'i') {
    // Without "l" the argument is a 16-bit one.
    int32_t v = sp.lng ? raw : static_cast<int16_t>(raw);
    neg = v < 0;
    mag = neg ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  } else {
    mag = sp.lng ? static_cast<uint32_t>(raw)
                 : static_cast<uint32_t>(static_cast<uint16_t>(raw));
  }
  // 32 bits in octal fit.
  char buf[16];
  char* end = buf + sizeof buf;
  char* p = todigits(end, mag, basefor(conv), digitset(conv));
  putinteger(out, sp, neg, mag != 0, p, static_cast<size_t>(end - p));
}

// The digits of a whole number of any size (the integer part of a double)
// in `base`: the value is its 53-bit mantissa shifted left, held in 32-bit
// limbs and divided down.
std::string widedigits(double a, unsigned base, const char* set) {
  int exp;
  const double m = std::frexp(a, &exp);
  uint64_t mant = static_cast<uint64_t>(std::ldexp(m, 53));
  int shift = exp - 53;
  std::vector<uint32_t> limbs;  // least significant first
  if (shift <= 0) {
    mant = shift <= -64 ? 0 : mant >> -shift;
    limbs = {static_cast<uint32_t>(mant), static_cast<uint32_t>(mant >> 32)};
  } else {
    limbs.assign(static_cast<size_t>(shift / 32) + 3, 0);
    const int bits = shift % 32;
    const size_t at = static_cast<size_t>(shift / 32);
    const unsigned __int128 v = static_cast<unsigned __int128>(mant) << bits;
    limbs[at] = static_cast<uint32_t>(v);
    limbs[at + 1] = static_cast<uint32_t>(v >> 32);
    limbs[at + 2] = static_cast<uint32_t>(v >> 64);
  }
  std::string digits;
  auto nonzero = [&] {
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
    return !limbs.empty();
  };
  while (nonzero()) {
    uint64_t rem = 0;
    for (size_t i = limbs.size(); i-- > 0;) {
      const uint64_t cur = (rem << 32) | limbs[i];
      limbs[i] = static_cast<uint32_t>(cur / base);
      rem = cur % base;
    }
    digits += set[rem];
  }
  if (digits.empty()) digits = "0";
  return std::string(digits.rbegin(), digits.rend());
}

void fmtreal(Out& out, const Conversion& sp, double v);

// An integer conversion of a whole number beyond 32 bits: its digits in
// full, with the sign of the value (no conversion wraps it around).
// Infinities and NaN are written as the real conversions write them.
void fmtwide(Out& out, const Conversion& sp, double v) {
  if (std::isnan(v) || std::isinf(v)) {
    fmtreal(out, sp, v);
    return;
  }
  const double t = std::trunc(v);
  const std::string digits = widedigits(std::fabs(t), basefor(sp.conv), digitset(sp.conv));
  putinteger(out, sp, t < 0, t != 0, digits.data(), digits.size());
}

// True when the integer part of v is a 32-bit integer.
bool fitsint(double v) {
  const double t = std::trunc(v);
  return t >= -2147483648.0 && t <= 2147483647.0;
}

// --- characters and strings -----------------------------------------------

// Writes n characters of text padded to the width: blanks on the right with
// "-", else zeros (the "0" flag) or blanks on the left.
void fmttext(Out& out, const Conversion& sp, const char* text, size_t n) {
  const size_t w = static_cast<size_t>(sp.width);
  const size_t filln = w > n ? w - n : 0;
  if (sp.left) {
    out.write(text, n);
    out.fill(' ', filln);
  } else {
    out.fill(sp.zero ? '0' : ' ', filln);
    out.write(text, n);
  }
}

void fmtchar(Out& out, const Conversion& sp, const Arg& arg) {
  int32_t code;
  if (arg.kind == ArgKind::Str)
    code = arg.str ? static_cast<unsigned char>(arg.str[0]) : 0;
  else
    code = intof(arg);
  const char c = static_cast<char>(static_cast<unsigned char>(code & 0xff));
  fmttext(out, sp, &c, sp.prec == 0 ? 0 : 1);
}

void fmtstr(Out& out, const Conversion& sp, const Arg& arg) {
  char num[16];
  std::string real;
  const char* s = "";
  switch (arg.kind) {
    case ArgKind::Str:
      if (arg.str) s = arg.str;
      break;
    case ArgKind::Int: {
      char* end = num + sizeof num - 1;
      *end = '\0';
      const bool neg = arg.ival < 0;
      const uint32_t mag = neg ? 0u - static_cast<uint32_t>(arg.ival)
                               : static_cast<uint32_t>(arg.ival);
      char* p = todigits(end, mag, 10, "0123456789");
      if (neg) *--p = '-';
      s = p;
      break;
    }
    case ArgKind::Char:
      num[0] = static_cast<char>(arg.ival & 0xff);
      fmttext(out, sp, num, sp.prec == 0 ? 0 : 1);
      return;
    case ArgKind::Real:
      real = formatstring("%.6g", arg);
      s = real.c_str();
      break;
  }
  // Never look past the precision: the text need not be terminated there.
  size_t n = 0;
  if (sp.prec >= 0) {
    const size_t lim = static_cast<size_t>(sp.prec);
    while (n < lim && s[n] != '\0') ++n;
  } else {
    n = std::strlen(s);
  }
  fmttext(out, sp, s, n);
}

// --- real digit generation ------------------------------------------------

// Leading decimal digits of a positive finite double, cut (not rounded)
// from its exact binary value.
struct Source {
  const char* dig = nullptr;  // '0'..'9', dig[0] at decimal position x
  int known = 0;              // digits available in dig
  bool complete = false;      // every digit after `known` is 0
  int x = 0;                  // position (power of ten) of the first digit
  // Digit i (0-based), or -1 when it is not known.
  int at(int i) const {
    if (i < known) return dig[i] - '0';
    return complete ? 0 : -1;
  }
};

// Exact digits of values that are a 64-bit integer times a power of ten:
// integers, and fractions such as 2.5 or 0.125. These are the values that
// can lie exactly half-way between two roundings.
bool loadshort(double a, char* buf, Source& s) {
  const auto bits = std::bit_cast<uint64_t>(a);
  const int e = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  int q;
  if (e == 0) {
    q = -1074;
  } else {
    m |= uint64_t{1} << 52;
    q = e - 1075;
  }
  const int tz = std::countr_zero(m);
  m >>= tz;
  q += tz;
  uint64_t d;
  int pow10;
  if (q >= 0) {
    // m * 2^q: fold factors of 5 of m into powers of ten.
    int j = 0;
    while (j < q && m % 5 == 0) {
      m /= 5;
      ++j;
    }
    const int shift = q - j;
    if (std::bit_width(m) + shift > 64) return false;
    d = m << shift;
    pow10 = j;
  } else {
    // m / 2^k == m * 5^k / 10^k.
    d = m;
    for (int k = -q; k > 0; --k) {
      if (d > std::numeric_limits<uint64_t>::max() / 5) return false;
      d *= 5;
    }
    pow10 = q;
  }
  char tmp[24];
  char* end = tmp + sizeof tmp;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + d % 10);
    d /= 10;
  } while (d != 0);
  const int n = static_cast<int>(end - p);
  std::memcpy(buf, p, static_cast<size_t>(n));
  s.dig = buf;
  s.known = n;
  s.complete = true;
  s.x = pow10 + n - 1;
  return true;
}

// Parses to_chars scientific output "d.ddd...e+xx" in place so that the
// digits become contiguous; returns the digit count.
int takesci(char* txt, char* end, Source& s) {
  char* ep = static_cast<char*>(std::memchr(txt, 'e', static_cast<size_t>(end - txt)));
  int x = 0;
  std::from_chars(ep + (ep[1] == '+' ? 2 : 1), end, x);
  // "d.ddd" -> ".dddd": shift the first digit over the point.
  int n = 1;
  if (ep - txt > 1) {
    txt[1] = txt[0];
    n = static_cast<int>(ep - txt) - 1;
    s.dig = txt + 1;
  } else {
    s.dig = txt;
  }
  s.x = x;
  return n;
}

// Twenty cut digits, from 24 correctly rounded ones: rounding at the 24th
// digit cannot have changed the first 20 unless it left the last four as
// "0000" (a carry ran through them), which makes the caller fall back to
// loadexact.
constexpr int kFastPrec = 23;
bool loadfast(double a, char* buf, size_t cap, Source& s) {
  auto r = std::to_chars(buf, buf + cap, a, std::chars_format::scientific, kFastPrec);
  const int n = takesci(buf, r.ptr, s);
  if (n != kFastPrec + 1 || std::memcmp(s.dig + n - 4, "0000", 4) == 0) return false;
  s.known = n - 4;
  s.complete = false;
  return true;
}

// All digits: a double's exact decimal expansion has at most 767
// significant digits, so 781 rounded ones are exact.
constexpr int kExactPrec = 780;
constexpr size_t kExactBuf = kExactPrec + 16;
void loadexact(double a, char* buf, Source& s) {
  auto r = std::to_chars(buf, buf + kExactBuf, a, std::chars_format::scientific, kExactPrec);
  s.known = takesci(buf, r.ptr, s);
  s.complete = true;
}

// The digits to print: d[0] at position x, nd significant digits (trailing
// zeros dropped; nd == 0 means every printed digit is 0). Positions below
// the last digit are zeros.
struct Num {
  char d[kSigDigits];
  int nd = 0;
  int x = 0;
};

// Generates the digits of a (positive, finite) whose last printed digit is
// at position `last`, given either absolutely or, with `rel`, as a count of
// places below the first digit. With `round`, half a unit of that digit is
// added first (an exact half goes up); then at most 16 significant digits
// are kept.
void gen(double a, int last, bool rel, bool round, Num& num) {
  char small[24];
  char fast[40];
  char exact[kExactBuf];
  Source s;
  if (!loadshort(a, small, s) && !loadfast(a, fast, sizeof fast, s))
    loadexact(a, exact, s);

  for (;;) {
    int x = s.x;
    const int lastpos = rel ? x - last : last;
    // Count of significant digits down to the last printed one.
    const int64_t ia = static_cast<int64_t>(x) - lastpos + 1;
    int64_t n;
    bool up = false;
    bool need = false;
    if (round) {
      if (ia < 0) {
        n = 0;
      } else if (ia <= kSigDigits) {
        n = ia;
        const int d = s.at(static_cast<int>(ia));
        if (d < 0) need = true;
        up = d >= 5;
      } else {
        // The cut after 16 digits hides the rounding unless it carries
        // through the digits below the 16th.
        n = kSigDigits;
        up = true;
        for (int64_t i = kSigDigits; i < ia; ++i) {
          const int d = s.at(static_cast<int>(i));
          if (d < 0) {
            need = true;
            break;
          }
          if (d != 9) {
            up = false;
            break;
          }
        }
        if (up && !need) {
          const int d = s.at(static_cast<int>(ia));
          if (d < 0) need = true;
          up = d >= 5;
        }
      }
    } else {
      n = ia < kSigDigits ? ia : kSigDigits;
      if (n < 0) n = 0;
    }
    if (need) {
      loadexact(a, exact, s);
      continue;
    }

    int nd = static_cast<int>(n);
    for (int i = 0; i < nd; ++i) num.d[i] = static_cast<char>('0' + s.at(i));
    if (up) {
      int i = nd - 1;
      while (i >= 0 && num.d[i] == '9') num.d[i--] = '0';
      if (i >= 0) {
        ++num.d[i];
      } else {
        // Carry into a new leading digit (or up from nothing printed).
        num.d[0] = '1';
        nd = 1;
        ++x;
      }
    }
    while (nd > 0 && num.d[nd - 1] == '0') --nd;
    num.nd = nd;
    num.x = x;
    return;
  }
}

// --- real formatting --------------------------------------------------------

// Writes positions hi down to lo (hi >= lo) of num: its digits where it has
// them, zeros elsewhere.
void putrange(Out& out, const Num& num, int64_t hi, int64_t lo) {
  if (hi < lo) return;
  const int64_t top = num.x;                 // position of d[0]
  const int64_t bot = num.x - num.nd + 1;    // position of d[nd-1]
  if (num.nd == 0) {
    out.fill('0', static_cast<size_t>(hi - lo + 1));
    return;
  }
  if (hi > top) {
    const int64_t stop = top >= lo ? top : lo - 1;
    out.fill('0', static_cast<size_t>(hi - stop));
    hi = stop;
    if (hi < lo) return;
  }
  if (hi >= bot) {
    const int64_t stop = bot > lo ? bot : lo;
    out.write(num.d + (top - hi), static_cast<size_t>(hi - stop + 1));
    hi = stop - 1;
  }
  if (hi >= lo) out.fill('0', static_cast<size_t>(hi - lo + 1));
}

// Pads and writes a real: `sign` (0 for none), then the body written by
// `body`; `len` is the body's length as the fill counts it.
template <class F>
void putreal(Out& out, const Conversion& sp, char sign, uint64_t len, bool zerofill, F body) {
  const uint64_t total = len + (sign ? 1 : 0);
  const uint64_t w = static_cast<uint64_t>(sp.width);
  const size_t filln = w > total ? static_cast<size_t>(w - total) : 0;
  if (sp.left) {
    if (sign) out.put(sign);
    body();
    out.fill(' ', filln);
  } else if (zerofill) {
    if (sign) out.put(sign);
    out.fill('0', filln);
    body();
  } else {
    out.fill(' ', filln);
    if (sign) out.put(sign);
    body();
  }
}

// Writes the exponent part "e+dd" (or "e+ddd").
void putexp(Out& out, char letter, int x) {
  char buf[8];
  char* p = buf;
  *p++ = letter;
  *p++ = x < 0 ? '-' : '+';
  const int ax = x < 0 ? -x : x;
  if (ax >= 100) *p++ = static_cast<char>('0' + ax / 100);
  *p++ = static_cast<char>('0' + ax / 10 % 10);
  *p++ = static_cast<char>('0' + ax % 10);
  out.write(buf, static_cast<size_t>(p - buf));
}

// e style: one digit, the point and `decimals` digits, the exponent. The
// fill counts a two-digit exponent.
void fmte(Out& out, const Conversion& sp, char sign, const Num& num, int decimals, char letter) {
  const uint64_t len = 1 + (decimals > 0 ? 1 + decimals : 0) + 4;
  putreal(out, sp, sign, len, sp.zero, [&] {
    putrange(out, num, num.x, num.x);
    if (decimals > 0) {
      out.put('.');
      putrange(out, num, num.x - 1, static_cast<int64_t>(num.x) - decimals);
    }
    putexp(out, letter, num.nd == 0 ? 0 : num.x);
  });
}

// f style: the integer part, then the point and `decimals` digits.
void fmtf(Out& out, const Conversion& sp, char sign, const Num& num, int64_t decimals) {
  const int64_t intpos = num.nd > 0 && num.x > 0 ? num.x : 0;
  const uint64_t len = static_cast<uint64_t>(intpos + 1) +
                       (decimals > 0 ? static_cast<uint64_t>(decimals) + 1 : 0);
  putreal(out, sp, sign, len, sp.zero, [&] {
    putrange(out, num, intpos, 0);
    if (decimals > 0) {
      out.put('.');
      putrange(out, num, -1, -decimals);
    }
  });
}

void fmtreal(Out& out, const Conversion& sp, double v) {
  const char conv = sp.conv;
  if (std::isnan(v) || std::isinf(v)) {
    // The precision does not apply, and "0" means no fill at all.
    const bool neg = std::isinf(v) && v < 0;
    const char* text = std::isnan(v) ? "NaN" : "Infinity";
    const size_t n = std::strlen(text);
    Conversion s2 = sp;
    if (sp.zero && !sp.left) s2.width = 0;
    putreal(out, s2, neg ? '-' : possign(sp), n, false, [&] { out.write(text, n); });
    return;
  }
  const bool neg = v < 0;
  const double a = std::fabs(v);
  int64_t prec = sp.prec < 0 ? 6 : sp.prec;
  Num num;

  if (conv == 'f') {
    if (a != 0) gen(a, static_cast<int>(-prec), false, prec <= kRoundPlaces, num);
    // Something that rounds to zero shows no minus sign.
    fmtf(out, sp, neg && num.nd > 0 ? '-' : possign(sp), num, prec);
    return;
  }
  const char sign = neg ? '-' : possign(sp);
  if (conv == 'e' || conv == 'E') {
    if (prec > kMaxDigits - 1) prec = kMaxDigits - 1;
    const int p = static_cast<int>(prec);
    if (a != 0) gen(a, p, true, p <= kRoundPlaces, num);
    fmte(out, sp, sign, num, p, conv);
    return;
  }
  // g and G: P significant digits, trailing zeros dropped; e style when the
  // exponent is below -5 or not below P.
  if (prec == 0) prec = 1;
  if (prec > kMaxDigits) prec = kMaxDigits;
  const int p = static_cast<int>(prec);
  if (a != 0) gen(a, p - 1, true, p - 1 <= kRoundPlaces, num);
  const int x = num.nd > 0 ? num.x : 0;
  const int sig = num.nd > 0 ? num.nd : 1;
  if (x < -5 || x >= p) {
    fmte(out, sp, sign, num, sig - 1, conv == 'g' ? 'e' : 'E');
  } else {
    const int decimals = sig - 1 - x;
    fmtf(out, sp, sign, num, decimals > 0 ? decimals : 0);
  }
}

}  // namespace

uint64_t formatone(Out& out, const char* text, const Arg& arg) {
  const uint64_t start = out.count();
  const Conversion sp = parse(text ? text : "");
  switch (sp.conv) {
    case 0:
      // The text ended before a conversion letter: nothing is written.
      break;
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
      if (arg.kind == ArgKind::Real && !fitsint(arg.rval))
        fmtwide(out, sp, arg.rval);
      else
        fmtint(out, sp, intof(arg));
      break;
    case 'p': {
      // There is no pointer to show: the argument's 32 bits in hex.
      Conversion s2 = sp;
      s2.conv = 'x';
      s2.lng = true;
      fmtint(out, s2, intof(arg));
      break;
    }
    case 'n':
      // Nothing to store a count into: writes nothing.
      break;
    case 'c':
      fmtchar(out, sp, arg);
      break;
    case 's':
      fmtstr(out, sp, arg);
      break;
    case 'e': case 'E': case 'f': case 'g': case 'G':
      fmtreal(out, sp, realof(arg));
      break;
    default:
      // An unknown letter is written itself and the conversion specification dropped.
      out.put(sp.conv);
      break;
  }
  return out.count() - start;
}

uint64_t formatvalue(Out& out, const char* format, const Arg& arg) {
  const uint64_t start = out.count();
  std::string specbuf;
  const char* p = format ? format : "";
  while (*p) {
    const char* lit = p;
    while (*p && *p != '%') ++p;
    if (p > lit) out.write(lit, static_cast<size_t>(p - lit));
    if (!*p) break;
    specbuf.assign(1, *p++);
    for (;;) {
      const char c = *p;
      if (!c) {
        out.write(specbuf.data(), specbuf.size());
        break;
      }
      ++p;
      if (c == '%') {
        out.put('%');
        break;
      }
      // Integer conversions take the value as 32 bits, as printf's do.
      if (std::strchr("dioxXuDOU", c)) specbuf += 'l';
      specbuf += c;
      if (std::strchr("csdioxXuDOUefgEFG", c)) {
        formatone(out, specbuf.c_str(), arg);
        break;
      }
    }
  }
  return out.count() - start;
}

std::string formatstring(const char* text, const Arg& arg) {
  std::string s;
  // A string value holds at most 65535 bytes; keeping no more also bounds
  // what a huge width can cost.
  Out out(&s, 65535);
  formatone(out, text, arg);
  return s;
}

}  // namespace vane::fmt
