// The regular-expression built-ins: sub, gsub and match. Patterns come
// from regexof (a literal's own program, or any other value compiled for
// this call); results reach their targets through assignment.
#include <cstdlib>
#include <cstring>

#include "builtins/builtins.h"
#include "builtins/handlers.h"
#include "eval/eval.h"
#include "eval/run.h"
#include "io/record.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/symtab.h"
#include "regex/regex.h"

namespace vane {

namespace {

// sub or gsub where the pattern matched nowhere: the target is assigned
// its own text (as a string, like any result of sub and gsub), copied
// among the temporaries rather than through a result of the engine's.
Node* unchanged(Node* target, const char* subject) {
  size_t len = std::strlen(subject);
  checklen(len);
  assign(target, tempstring(subject, len));
  --holdcount;
  return intnode(0);
}

// sub (which 1: the first match only) and gsub (which 0: every match).
Node* substitute(Node* args, int which) {
  int n = argcount(args);
  Node* rarg = nextarg(args);
  Node* sarg = nextarg(args);
  Node* target = n == 3 ? nextarg(args) : dollarzero;

  // The pattern's temporary node and the replacement text must outlive the
  // evaluation of the later arguments, which may run user functions.
  ++holdcount;
  rx::RegexProgram* prog = regexof(rarg);
  KeptText repl;
  repl.keep(exprstring(sarg), n == 3 && maychange(target));
  const char* subject = n == 3 ? exprstring(target) : recbuf;

  char* result = nullptr;
  int count = which;
  int status = rx::rxsubstituteifmatch(prog, repl.text(), subject, &result, 256, &count);
  if (status == rx::RX_ESPACE) fatal("insufficient memory for string storage");
  if (status != rx::RX_OK && status != rx::RX_NOMATCH) {
    std::free(result);
    fatal("regular expression error");
  }
  if (result == nullptr) return unchanged(target, subject);
  size_t len = std::strlen(result);
  if (len > 0xffff) {
    std::free(result);
    checklen(len);
  }
  assign(target, strnode(result, F_ADOPT, len));  // the result's storage changes hands
  --holdcount;
  return intnode(count);
}

}  // namespace

Node* bi_sub(Node* args) { return substitute(args, 1); }
Node* bi_gsub(Node* args) { return substitute(args, 0); }

// match(s, r): RSTART and RLENGTH of the leftmost match, 0 and 0 when there
// is none; the result is RSTART.
Node* bi_match(Node* args) {
  Node* sarg = nextarg(args);
  Node* rarg = nextarg(args);
  KeptText s;
  s.keep(exprstring(sarg), maychange(rarg));
  rx::RegexProgram* prog = regexof(rarg);
  rx::RegexRegister regs[10];
  int32_t start = 0, length = 0;
  if (rx::rxmatch(prog, s.text(), 10, regs, 0) == rx::RX_OK) {
    start = static_cast<int32_t>(regs[0].startpos - s.text()) + 1;
    length = static_cast<int32_t>(regs[0].endpos - regs[0].startpos);
  }
  numscratch->flags = F_INT | F_NUMINT;
  numscratch->value.ival = length;
  assign(symlookup("RLENGTH", false), numscratch);
  return assign(symlookup("RSTART", false), intnode(start));
}

}  // namespace vane
