// printf and sprintf at the level of the language: the walk over the
// format that takes one argument per conversion, converts it to the kind
// its letter needs and hands the rebuilt conversion specification to the engine.
#include "io/formatargs.h"

#include <cstring>
#include <string>

#include "builtins/builtins.h"
#include "builtins/handlers.h"
#include "eval/eval.h"
#include "eval/operand.h"
#include "model/convert.h"
#include "model/diag.h"

namespace vane {

namespace {

// sprintf's buffer; a result may hold one character less.
constexpr size_t SPRINTF_SIZE = 2058;

// The next argument of the list, a parameter resolved to its binding; an
// expression stays unevaluated for its conversion to evaluate.
Node* nextfmtarg(Node*& list) {
  Node* a = nextarg(list);
  if (!a) fatal("insufficient arguments to printf or sprintf");
  if (a->type == PARAM && a->link) a = a->link;
  return a;
}

// %c: a numeric value gives the character code, a string its first byte.
int32_t charcode(Node* a) {
  Node* v = (a->flags & F_EXPR) ? exprreduce(a) : a;
  if (v->flags & F_NUMERIC) return exprint(v);
  return static_cast<unsigned char>(exprstring(v)[0]);
}

// An integer conversion's argument: its 32-bit integer, or, when its
// integer part is beyond 32 bits, that part as a real, which the engine
// writes in full instead of wrapping it.
fmt::Arg integerarg(Node* a) {
  int32_t whole;
  double real;
  if (exprintegral(a, &whole, &real)) return fmt::Arg::integer(whole);
  return fmt::Arg::real(real);
}

}  // namespace

// Argument list shape: format, then the values (a LIST chain or one node).
uint64_t formatargs(Node* args, fmt::Out& out) {
  uint64_t first = out.count();
  Node* fmtarg = nextarg(args);
  if (!fmtarg) fatal("insufficient arguments to printf or sprintf");

  // A format held as a string is used in place, unless the arguments might
  // change it while the walk goes on; any other value is converted and
  // copied.
  Node* held = fmtarg->type == PARAM && fmtarg->link ? fmtarg->link : fmtarg;
  KeptText format;
  if (!(held->flags & F_EXPR) && (held->flags & F_STR))
    format.keep(held->str(), maychange(args));
  else
    format.keep(exprstring(fmtarg), true);

  std::string specbuf;  // specbuf: "%" up to the conversion letter
  const char* p = format.text();
  while (*p) {
    const char* lit = p;
    while (*p && *p != '%') ++p;
    if (p > lit) out.write(lit, static_cast<size_t>(p - lit));
    if (!*p) break;
    ++p;
    specbuf.assign(1, '%');
    for (;;) {
      char c = *p;
      if (!c) {
        // The format ends inside a conversion specification: it is written as it is.
        out.write(specbuf.data(), specbuf.size());
        break;
      }
      ++p;
      if (c == '%') {
        out.put('%');
        break;
      }
      if (c == '*') {
        char num[16];
        size_t n = inttext(exprint(nextfmtarg(args)), num);
        specbuf.append(num, n);
        continue;
      }
      if (c == 'l' || c == 'L') continue;
      if (c == 'c') {
        specbuf += c;
        fmt::formatone(out, specbuf.c_str(), fmt::Arg::character(charcode(nextfmtarg(args))));
        break;
      }
      if (c == 's') {
        specbuf += c;
        fmt::formatone(out, specbuf.c_str(), fmt::Arg::string(exprstring(nextfmtarg(args))));
        break;
      }
      if (std::strchr("dioxXuDOU", c)) {
        specbuf += 'l';
        specbuf += c;
        fmt::formatone(out, specbuf.c_str(), integerarg(nextfmtarg(args)));
        break;
      }
      if (std::strchr("efgEFG", c)) {
        specbuf += c;
        fmt::formatone(out, specbuf.c_str(), fmt::Arg::real(exprreal(nextfmtarg(args))));
        break;
      }
      specbuf += c;
    }
  }
  return out.count() - first;
}

Node* bi_sprintf(Node* args) {
  std::string buf;
  fmt::Out out(&buf, SPRINTF_SIZE);
  uint64_t n = formatargs(args, out);
  if (n >= SPRINTF_SIZE)
    fatal("panic: sprintf() string longer than %d characters", static_cast<int>(SPRINTF_SIZE));
  size_t len = buf.size() < n ? buf.size() : static_cast<size_t>(n);
  return strnode(strsaven(buf.data(), len), F_ADOPT, len);
}

}  // namespace vane
