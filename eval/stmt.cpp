// Statement execution: pact (one pass of the rules), execlist (a statement
// list, reporting how it ended through a completion code), loops, for-in
// over arrays and over SYMTAB, delete and return. Control transfer travels
// as returned completion codes, never as jumps.
#include <cstring>

#include "builtins/handlers.h"
#include "eval/array.h"
#include "eval/assign.h"
#include "eval/eval.h"
#include "eval/run.h"
#include "io/record.h"
#include "io/stream.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/symtab.h"
#include "regex/regex.h"

namespace vane {

Node* forinstack[FORIN_LIMIT];
int forintop = 0;
Node* retvalue = nullptr;

namespace {

[[noreturn]] void internalerror(const char* where) {
  fatal("internal execution tree error at \"%s\"", where);
}

inline void reclaim() {
  if (!templistempty()) freetemps();
}

// A loop body's completion: 0 and CONTINUE go on, BREAK ends the loop with
// 0, anything else ends it with that code.
enum class Next { Go, Stop };
// A `next` run by a function called from the loop's header or from an
// empty body ends the loop as well.
inline Next loopcode(uint16_t c, uint16_t& result) {
  if ((c == 0 || c == CONTINUE) && !pendingcode) return Next::Go;
  if (c == 0 || c == CONTINUE) c = pendingcode;
  result = c == BREAK ? 0 : c;
  return Next::Stop;
}

__attribute__((noinline)) uint16_t execwhile(Node* s) {  // WHILE/DO: left = condition, right = body
  uint16_t result = 0;
  bool test = s->type == WHILE;
  for (;;) {
    if (test && !exprcond(s->left)) return 0;
    test = true;
    if (loopcode(execlist(s->right), result) == Next::Stop) return result;
  }
}

void execdelete(Node* s);

// The first or third part of a for head: an expression, or one of the
// simple statements print, printf and delete.
void execforpart(Node* part) {
  switch (part->type) {
    case PRINT: execprint(part); break;
    case PRINTF: execprintf(part); break;
    case DELETE: execdelete(part); break;
    default: exprreduce(part); break;
  }
}

__attribute__((noinline)) uint16_t execfor(Node* s) {  // FOR: left = LIST(init, LIST(cond, incr)), right = body
  Node* parts = s->left;
  Node* init = listnext(parts);
  Node* cond = listnext(parts);
  Node* incr = listnext(parts);
  if (init) execforpart(init);
  uint16_t result = 0;
  for (;;) {
    if (!exprcond(cond)) return 0;
    if (loopcode(execlist(s->right), result) == Next::Stop) return result;
    if (incr) execforpart(incr);
  }
}

// The node a PARAM stands for as an array or loop variable.
Node* binding(Node* n) {
  if (n && n->type == PARAM) {
    n = n->link;
    if (!n) internalerror("binding");
  }
  return n;
}

__attribute__((noinline)) uint16_t forinsymtab(Node* var, Node* body) {
  SymWalk w;
  symwalkbegin(&w);
  uint16_t result = 0;
  while (Node* sym = symwalk(w)) {
    const char* name = sym->name();
    setstring(var, name, 1, std::strlen(name));
    if (loopcode(execlist(body), result) == Next::Stop) break;
  }
  symwalkend(&w);
  return result;
}

__attribute__((noinline)) uint16_t execforin(Node* s) {  // FORIN: left = IN(variable, array), right = body
  Node* in = s->left;
  if (!in || in->type != IN) internalerror("for (var in array)");
  // The key is written into the loop variable: it must be a variable
  // (a pattern, a constant or an array would be corrupted).
  Node* var = binding(in->left);
  if (!var || var->type != VARIABLE) internalerror("for (var in array)");
  Node* a = in->right;
  if (a && a->type == PARAM) {
    a = binding(a);
    if (!(a->flags & F_BOUND)) a = a->right;
  }
  if (!a) internalerror("for (var in array)");
  if (a == SYMTABnode) return forinsymtab(var, s->right);
  Node* head = a->right;
  if (!head) return 0;
  if (forintop >= FORIN_LIMIT) fatal("too deeply nested for in loop (LIMIT: %d)", FORIN_LIMIT);
  if (!std::strchr(head->name(), ']')) internalerror("for: invalid array");
  int slot = forintop++;
  forinstack[slot] = head;
  symcursorbegin(&forinstack[slot]);
  uint16_t result = 0;
  for (;;) {
    Node* e = forinstack[slot];
    if (!e) break;
    forinstack[slot] = e->right;
    const char* key = std::strchr(e->name(), ']');
    key = key ? key + 1 : e->name();
    setstring(var, key, 1, std::strlen(key));
    if (loopcode(execlist(s->right), result) == Next::Stop) break;
  }
  symcursorend(&forinstack[slot]);
  --forintop;
  return result;
}

__attribute__((noinline)) void execdelete(Node* s) {  // DELETE: left = ARRAY, INDEX or a name
  Node* t = s->left;
  if (t && t->type == PARAM) {
    t = binding(t);
    if (!(t->flags & F_BOUND)) t = t->right;
    if (!t) internalerror("delete");
  }
  if (!t) fatal("may delete only array element or array");
  if (t->type == ARRAY) {
    arrayclear(t);
    return;
  }
  if (t->type == INDEX) {
    Node* e = exprreduce(t);
    Node* a;
    uint16_t depth;
    resolvearray(t->left, a, depth);
    if (a == SYMTABnode) {
      symretire(e);  // the program may still name the symbol
      return;
    }
    // Out of the table first: an active for-in loop whose next element this
    // is moves on to its successor, which unlinking would forget.
    symremove(e, false);
    elemunlink(a, e);
    symrelease(e);
    return;
  }
  if (t->type == VARIABLE && isuntouched(t)) return;
  fatal("may delete only array element or array");
}

// The returned value waits here (a copy, owned by this node, which is no
// temporary) until callfunc moves it to the caller.
Node returnslot = [] {
  Node n{};
  n.type = CONSTANT;
  n.flags = F_INT;
  return n;
}();

__attribute__((noinline)) uint16_t execreturn(Node* s) {  // RETURN: left = value or none
  if (calldepth == 0) fatal("return outside of a function");
  Node* v = s->left ? exprreduce(s->left) : falsenode;
  setvalue(&returnslot, v);
  retvalue = &returnslot;
  return RETURN;
}

// Runs one rule whose pattern selected it; true when the pass must end.
bool runrule(Node* action) {
  uint16_t c = execlist(action);
  if (c) {
    pendingcode = 0;
    return true;
  }
  return false;
}

// A range pattern (LIST(start, end)): F_INRANGE on the LIST keeps it open.
bool inrange(Node* p) {
  if (p->flags & F_INRANGE) {
    if (exprint(p->right)) p->flags &= ~F_INRANGE;
    return true;
  }
  if (!exprint(p->left)) return false;
  if (!exprint(p->right)) p->flags |= F_INRANGE;
  return true;
}

}  // namespace

void pact(Node* rules) {
  curnode = rules;
  pendingcode = 0;  // the END pass run by `exit` inside a pending pass
  if (phase == BEGIN || phase == END) clearrecord();
  for (Node* list = rules; list;) {
    Node* rule = listnext(list);
    if (!rule || rule->type != RULE) internalerror("PACT");
    Node* p = rule->left;
    bool run;
    if (phase == BEGIN || phase == END) {
      run = p && p->type == phase;
    } else if (!p) {
      run = true;
    } else if (p->type == BEGIN || p->type == END) {
      run = false;
    } else if (p->type == LIST) {
      run = inrange(p);
    } else if (p->type == REGEX) {
      // The common pattern: a literal regular expression against $0.
      rx::RegexRegister whole[1];
      run = rx::rxmatch(p->value.pattern, recbuf, 1, whole, 0) == 0;
    } else {
      run = exprint(p) != 0;
    }
    // A `next` run by a function called from the pattern ends the pass.
    if (pendingcode) break;
    if (run && runrule(rule->right)) break;
  }
  pendingcode = 0;
  reclaim();
}

namespace {

// Where execlist goes on when the list it runs comes to its end: the rest
// of the enclosing list after a taken branch, or the test of the loop whose
// body it was. Branches and while/do loops then run without a nested call.
// The entries of all active execlist calls share one stack (each call owns
// the entries above the top it found), so deep recursion of user functions
// costs no stack space for them; when the stack is full, branches and loops
// run through nested calls.
struct Resume {
  Node* rest;  // the statements after the branch or the loop
  Node* loop;  // the WHILE or DO whose body runs, nullptr for a branch
};
constexpr int RESUME_LIMIT = 4096;
Resume resumestack[RESUME_LIMIT];
int resumetop = 0;

// Gives the entries of one execlist call back when it returns.
struct ResumeScope {
  int base;
  ResumeScope() : base(resumetop) {}
  ~ResumeScope() { resumetop = base; }
};

}  // namespace

// A `next` run inside a function ends the statement that called it, then
// the list: pendingcode is honoured at every statement boundary.
uint16_t execlist(Node* list) {
  const ResumeScope scope;
  const int base = scope.base;
  for (;;) {
    while (list) {
      if (pendingcode) return pendingcode;
      Node* s = listnext(list);
      reclaim();
      if (!s) continue;
      curnode = s;
      // The commonest statements are tested before the switch: a
      // conditional branch each, which predicts better than the jump table.
      uint16_t c = 0;
      if (s->type == IF) {  // left = condition, right = ELSE(then, else)
        int yes = s->op != OP_GENERAL ? ifvarchar(s) : -1;
        if (yes < 0) yes = exprcond(s->left);
        Node* branches = s->right;
        if (!branches || branches->type != ELSE) internalerror("if/else");
        Node* taken = yes ? branches->left : branches->right;
        if (!taken) continue;
        if (resumetop < RESUME_LIMIT) {
          resumestack[resumetop++] = {list, nullptr};
          list = taken;
          continue;
        }
        c = execlist(taken);
      } else if (s->type == ASSIGN) {
        if (s->op != OP_GENERAL && assignspecialised(s)) continue;
        assign(s->left, s->right);
        continue;
      } else if ((s->type == WHILE || s->type == DO) && resumetop < RESUME_LIMIT) {  // left = condition, right = body
        if (s->type == WHILE && !exprcond(s->left)) continue;
        resumestack[resumetop++] = {list, s};
        list = s->right;
        continue;
      } else switch (s->type) {
        case PRINT:  // left = items, right = redirection
          execprint(s);
          break;
        case PRINTF:
          execprintf(s);
          break;
        case EXIT:  // left = status or none
          runend(s->left ? exprint(s->left) : 0);
        case RETURN:
          return execreturn(s);
        case BREAK:
        case CONTINUE:
          c = s->type;
          break;
        case NEXT:
          pendingcode = NEXT;
          return NEXT;
        case DELETE:
          execdelete(s);
          break;
        case WHILE:
        case DO:
          c = execwhile(s);
          break;
        case FOR:
          c = execfor(s);
          break;
        case FORIN:
          c = execforin(s);
          break;
        default:  // an expression statement
          exprreduce(s);
          break;
      }
      if (c == BREAK || c == CONTINUE) {
        // To the innermost loop run here; a loop run by an enclosing call
        // (or none) gets the code returned.
        int d = resumetop;
        while (d > base && !resumestack[d - 1].loop) --d;
        if (d == base) return c;
        resumetop = d;
        if (c == BREAK) list = resumestack[--resumetop].rest;
        else list = nullptr;  // the loop's test comes next
        continue;
      }
      if (c) return c;
    }
    // The list ended: go on after a branch, or test the loop again.
    if (resumetop == base) return pendingcode;
    const Resume& r = resumestack[resumetop - 1];
    if (!r.loop) {
      list = r.rest;
      --resumetop;
      continue;
    }
    // A `next` run by a function called in the body ends the loop as well.
    if (pendingcode) return pendingcode;
    if (exprcond(r.loop->left)) {
      list = r.loop->right;
    } else {
      list = r.rest;
      --resumetop;
    }
  }
}

}  // namespace vane
