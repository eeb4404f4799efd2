// Value conversions: exprint, exprreal, exprstring and the scanners and
// formatters behind them. Representations never change in place: a
// conversion returns its result and stores nothing in the node.
#include "model/convert.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/format_engine.h"
#include "model/symtab.h"

namespace vane {

namespace {

std::string convstore;

const char* setconv(const char* p, size_t n) {
  convstore.assign(p, n);
  return convstore.c_str();
}

}  // namespace

bool inconvbuf(const char* p) {
  const char* b = convstore.data();
  return p >= b && p <= b + convstore.size();
}

int32_t strtoint(const char* s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  while (*p == ' ' || (*p >= 9 && *p <= 13)) ++p;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  int64_t v = 0;
  while (*p >= '0' && *p <= '9') {
    if (v <= INT64_C(1) << 40) v = v * 10 + (*p - '0');
    ++p;
  }
  if (neg) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

double strtoreal(const char* s) {
  const char* p = s;
  while (*p == ' ' || *p == '\t') ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  bool any = p != digits;
  if (*p == '.') {
    const char* frac = ++p;
    while (*p >= '0' && *p <= '9') ++p;
    any = any || p != frac;
  }
  if (!any) return *start == '-' ? -0.0 : 0.0;
  const char* end = p;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (*q >= '0' && *q <= '9') {
      while (*q >= '0' && *q <= '9') ++q;
      end = q;
    }
  }
  // strtod on exactly the scanned text gives a correctly rounded value.
  size_t n = static_cast<size_t>(end - start);
  char small[64];
  if (n < sizeof small) {
    std::memcpy(small, start, n);
    small[n] = 0;
    return std::strtod(small, nullptr);
  }
  std::string big(start, n);
  return std::strtod(big.c_str(), nullptr);
}

size_t inttext(int32_t v, char* buf) {
  char tmp[12];
  size_t i = sizeof tmp;
  uint32_t mag = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  do {
    tmp[--i] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag);
  if (v < 0) tmp[--i] = '-';
  size_t n = sizeof tmp - i;
  std::memcpy(buf, tmp + i, n);
  buf[n] = 0;
  return n;
}

const char* realtext(double v, size_t* len) {
  // CONVFMT is read anew for every conversion. A CONVFMT that is not a
  // string is itself converted without recursion.
  const char* format = "%.6g";
  char intbuf[16];
  if (CONVFMTnode) {
    if (CONVFMTnode->flags & F_STR)
      format = CONVFMTnode->value.s.str;
    else if (CONVFMTnode->flags & F_INT) {
      inttext(CONVFMTnode->value.ival, intbuf);
      format = intbuf;
    }
  }
  std::string out;
  fmt::Out dest(&out, 1 << 16);
  fmt::formatvalue(dest, format, fmt::Arg::real(v));
  convstore.swap(out);
  if (len) *len = convstore.size();
  return convstore.c_str();
}

int32_t realtoint(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}


int32_t valueint(const Node* n) {
  if (n->flags & F_INT) return n->value.ival;
  if (n->flags & F_REAL) return realtoint(n->value.rval);
  if (n->flags & F_STR) return strtoint(n->value.s.str);
  return 0;
}

bool valueintegral(const Node* n, int32_t* whole, double* real) {
  if (n->flags & F_INT) {
    *whole = n->value.ival;
    return true;
  }
  double r;
  if (n->flags & F_REAL) {
    r = n->value.rval;
  } else if (n->flags & F_STR) {
    // A text is read for an integer prefix as exprint reads it; only when
    // that is beyond 32 bits does its value as a number count.
    *whole = strtoint(n->value.s.str);
    if (*whole != INT32_MAX && *whole != INT32_MIN) return true;
    r = strtoreal(n->value.s.str);
  } else {
    *whole = 0;
    return true;
  }
  r = std::trunc(r);
  if (r >= -2147483648.0 && r <= 2147483647.0) {
    *whole = static_cast<int32_t>(r);
    return true;
  }
  *real = r;
  return false;
}

double valuereal(const Node* n) {
  if (n->flags & F_REAL) return n->value.rval;
  if (n->flags & F_INT) return n->value.ival;
  if (n->flags & F_STR) return strtoreal(n->value.s.str);
  return 0.0;
}

const char* valuestring(const Node* n, size_t* len) {
  if (n->flags & F_STR) {
    *len = n->textlen;
    return n->value.s.str;
  }
  if (n->flags & F_INT) {
    char buf[16];
    size_t k = inttext(n->value.ival, buf);
    *len = k;
    return setconv(buf, k);
  }
  if (n->flags & F_REAL) return realtext(n->value.rval, len);
  *len = 1;
  return "0";
}

}  // namespace vane
