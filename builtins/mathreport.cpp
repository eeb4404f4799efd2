// Math-error reports of the numeric built-ins and the POW operator: one
// warning line on standard error, then the caller goes on with its default
// result.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>

#include "builtins/builtins.h"
#include "eval/operand.h"
#include "io/format_engine.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/symtab.h"

namespace vane {

namespace {

const char* kindtext(int kind) {
  static const char* const texts[] = {"Domain",   "Singularity",
                                      "Overflow", "Underflow",
                                      "Total loss of precision",
                                      "Partial loss of precision"};
  if (kind < 1 || kind > 6) return "Unknown FP error";
  return texts[kind - 1];
}

}  // namespace

int mathreport(int kind, const char* func, double arg1, double /*arg2*/, double /*dflt*/) {
  // Domain and singularity errors leave the domain error number, the others
  // the range error number, as the host library's report does.
  sethosterror((kind == 1 || kind == 2) ? EDOM : ERANGE);
  unsigned long nr = NRnode ? static_cast<uint32_t>(exprint(NRnode)) : 0;
  std::string arg = fmt::formatstring("%g", fmt::Arg::real(arg1));
  std::fprintf(stderr, "awk: %s", kindtext(kind));
  std::fprintf(stderr, " error in function %s(%s) at NR=%lu\n", func, arg.c_str(), nr);
  return 1;
}

// x ^ y with the host's results; a negative base with a fractional exponent
// and zero to a negative power are domain errors, a finite result that
// leaves the range of doubles overflows or underflows.
double checkedpow(double x, double y) {
  double r = std::pow(x, y);
  if (!std::isfinite(x) || !std::isfinite(y)) return r;
  int kind = 0;
  if (x < 0.0 && y != std::trunc(y))
    kind = 1;
  else if (x == 0.0 && y < 0.0)
    kind = 1;
  else if (std::isinf(r))
    kind = 3;
  else if (r == 0.0 && x != 0.0)
    kind = 4;
  if (kind) mathreport(kind, "pow", x, y, r);
  return r;
}

}  // namespace vane
