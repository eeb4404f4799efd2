// The numeric built-ins: exp, log, sqrt, sin, cos, atan2, int, rand, srand.
// Each checks the conditions of the math-error table itself, so the report
// and the default result do not depend on the host library.
#include <cfloat>
#include <cmath>
#include <ctime>
#include <limits>

#include "builtins/builtins.h"
#include "builtins/handlers.h"
#include "eval/run.h"
#include "model/convert.h"

namespace vane {

namespace {

constexpr int KDOMAIN = 1, KSING = 2, KOVERFLOW = 3, KUNDERFLOW = 4, KTLOSS = 5;
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double TWO53 = 9007199254740992.0;

uint32_t randstate = 1;
uint16_t lastseed = 0;

// The single optional argument of exp, log, sqrt and int: $0 when absent.
double realarg(Node* args) {
  Node* a = nextarg(args);
  return exprreal(a ? a : dollarzero);
}

double report(int kind, const char* name, double x, double dflt) {
  mathreport(kind, name, x, 0.0, dflt);
  return dflt;
}

}  // namespace

Node* bi_exp(Node* args) {
  double x = realarg(args);
  if (x >= 709.7822265625) return realnode(report(KOVERFLOW, "exp", x, DBL_MAX));
  if (x <= -708.39599609375) return realnode(report(KUNDERFLOW, "exp", x, 0.0));
  return realnode(std::exp(x));
}

Node* bi_log(Node* args) {
  double x = realarg(args);
  if (x == 0.0) return realnode(report(KSING, "log", x, -DBL_MAX));
  if (x < 0.0) return realnode(report(KDOMAIN, "log", x, NaN));
  if (std::isinf(x)) return realnode(report(KOVERFLOW, "log", x, DBL_MAX));
  return realnode(std::log(x));
}

Node* bi_sqrt(Node* args) {
  double x = realarg(args);
  if (x < 0.0) return realnode(report(KDOMAIN, "sqrt", x, NaN));
  return realnode(std::sqrt(x));
}

Node* bi_int(Node* args) {
  Node* a = nextarg(args);
  int32_t whole;
  double real;
  if (exprintegral(a ? a : dollarzero, &whole, &real)) return intnode(whole);
  // Beyond 32 bits the integer part stays a real rather than wrapping.
  return realnode(real);
}

Node* bi_sin(Node* args) {
  double x = exprreal(nextarg(args));
  if (std::fabs(x) >= TWO53) return realnode(report(KTLOSS, "sin", x, NaN));
  return realnode(std::sin(x));
}

Node* bi_cos(Node* args) {
  double x = exprreal(nextarg(args));
  if (std::fabs(x) >= TWO53) return realnode(report(KTLOSS, "cos", x, NaN));
  return realnode(std::cos(x));
}

// atan2(y, x): y first. Both zero or both infinite is a domain error that
// shows x.
Node* bi_atan2(Node* args) {
  double y = exprreal(nextarg(args));
  double x = exprreal(nextarg(args));
  if ((x == 0.0 && y == 0.0) || (std::isinf(x) && std::isinf(y)))
    return realnode(report(KDOMAIN, "atan2", x, NaN));
  return realnode(std::atan2(y, x));
}

// The linear congruential generator: state * 1103515245 + 12345 modulo
// 2^32; bits 16 to 30 scaled by 2^-15.
Node* bi_rand(Node*) {
  randstate = randstate * 1103515245u + 12345u;
  uint32_t r = (randstate >> 16) & 0x7fff;
  return realnode(std::ldexp(static_cast<double>(r), -15));
}

// srand([seed]): the low 16 bits of the seed (or of the time of day) become
// the state; the result is the previous seed.
Node* bi_srand(Node* args) {
  Node* a = nextarg(args);
  uint16_t seed;
  if (a)
    seed = static_cast<uint16_t>(static_cast<uint32_t>(exprint(a)));
  else
    seed = static_cast<uint16_t>(static_cast<uint64_t>(std::time(nullptr)));
  Node* result = intnode(lastseed);
  randstate = seed;
  lastseed = seed;
  return result;
}

}  // namespace vane
