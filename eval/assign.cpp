// Assignment: setstring, setvalue and assign give variables their values
// (FS and RS with their side effects: the field splitter and the record
// reader are chosen anew).
// A variable never shares storage with a temporary: strings are copied.
#include <malloc.h>

#include <cstring>

#include "eval/assign.h"
#include "eval/eval.h"
#include "io/field.h"
#include "io/record.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/symtab.h"

namespace vane {

namespace {

// Storage of len + 1 bytes for v's new string: v's own buffer when it is
// large enough (assignments in loops then allocate nothing), else a new one.
// The old buffer, when replaced, is returned through *old for the caller to
// free after copying (the source may live in it).
char* ownbuffer(Node* v, size_t len, char** old) {
  *old = nullptr;
  if ((v->flags & (F_STR | F_OWNED)) == (F_STR | F_OWNED) && v->value.s.str != nullstr) {
    // The buffer holds the current text and its NUL: no shorter text
    // needs to ask the allocator.
    if (len <= v->textlen || malloc_usable_size(v->value.s.str) > len) return v->value.s.str;
    *old = v->value.s.str;
  }
  return static_cast<char*>(stralloc(len + 1));
}

void freeowned(Node* v, char* keep) {
  if ((v->flags & (F_STR | F_OWNED)) == (F_STR | F_OWNED) && v->value.s.str != nullstr &&
      v->value.s.str != keep)
    strfree(v->value.s.str);
}

// FS and RS: an owned copy of the new text, flags 0x0105, then the hook.
Node* setseparator(Node* v, Node* s) {
  size_t len;
  const char* text = exprstringlen(s, &len);
  char* copy = strsaven(text, len);
  freeowned(v, nullptr);
  v->value.s.str = copy;
  v->textlen = checklen(len);
  v->flags = F_STR | F_OWNED | F_SPECIAL;
  if (v == RSnode) selectreader(copy, len);
  if (v == FSnode) selectsplitter(copy, len);
  return v;
}

}  // namespace

// Symbols whose value is their meaning never take a value.
[[noreturn]] void refuse(Node* v) {
  if (v->type == BUILTIN) fatal("attempt to redefine builtin function");
  if (v->type == ARRAY) fatal("array \"%s\" cannot be used as a scalar", v->name());
  if (v->type == USERFUNC) fatal("cannot assign to function \"%s\"", v->name());
  fatal("inadmissible use of reserved keyword");
}

void setstring(Node* v, const char* s, uint16_t options, size_t len) {
  if (v->type == BUILTIN) fatal("attempt to redefine builtin function");
  if (v->type == GETLINE || v->type == KEYWORD) fatal("inadmissible use of reserved keyword");
  // A function's value is its body: giving it a string would lose the body.
  if (v->type == USERFUNC) fatal("cannot assign to function \"%s\"", v->name());
  if (v->type == ARRAY) refuse(v);
  if (v->flags & F_SPECIAL) {
    setvalue(v, strnode(s, options, len));
    return;
  }
  char* old = ((v->flags & (F_STR | F_OWNED)) == (F_STR | F_OWNED)) ? v->value.s.str : nullptr;
  const uint16_t newlen = checklen(len);
  if (options & 1) {
    char* replaced;
    char* buf = ownbuffer(v, len, &replaced);  // before the length changes: it sizes the buffer
    std::memmove(buf, s, len);
    buf[len] = 0;
    v->value.s.str = buf;
    if (buf == old) old = nullptr;
    options |= F_OWNED;
  } else {
    v->value.s.str = const_cast<char*>(s);
    if (options & F_ADOPT) options = (options & ~F_ADOPT) | F_OWNED;
  }
  v->textlen = newlen;
  if (old && old != nullstr && old != v->value.s.str) strfree(old);
  uint16_t kind = (options & F_CLASSIFY) ? classifytext(v->value.s.str) : F_STR;
  v->flags = (v->flags & F_KEEP) | kind | (options & F_OWNED);
}

Node* setvalue(Node* v, Node* s) {
  if (v == s) return v;
  if (v->type == BUILTIN || v->type == USERFUNC || v->type == KEYWORD || v->type == GETLINE ||
      v->type == ARRAY)
    refuse(v);
  if ((v == FSnode || v == RSnode) && (v->flags & F_SPECIAL)) return setseparator(v, s);
  uint16_t keep = v->flags & F_KEEP;
  if (s->flags & F_STR) {
    uint16_t len = s->textlen;
    if ((s->flags & F_OWNED) || s->value.s.str != nullstr) {
      char* old;
      char* buf = ownbuffer(v, len, &old);
      std::memmove(buf, s->value.s.str, len);
      buf[len] = 0;
      if (old) strfree(old);
      v->value.s.str = buf;
      v->flags = keep | (s->flags & ~F_KEEP) | F_OWNED;
    } else {
      freeowned(v, nullptr);
      v->value.s.str = nullstr;
      v->flags = keep | (s->flags & ~(F_KEEP | F_OWNED));
    }
    v->textlen = len;
    return v;
  }
  freeowned(v, nullptr);
  if (s->flags & F_INT) {
    v->value.ival = s->value.ival;
  } else if (s->flags & F_REAL) {
    v->value.rval = s->value.rval;
  } else {
    // A node without a value representation (an interior node reached
    // through a corrupt image): store the empty string.
    v->value.s.str = nullstr;
    v->textlen = 0;
    v->flags = keep | F_STR;
    return v;
  }
  v->flags = keep | (s->flags & ~(F_KEEP | F_OWNED));
  return v;
}

Node* assign(Node* lvalue, Node* expr) {
  Node* s;
  if (!expr) fatal("internal execution tree error at \"%s\"", "assign");
  if (expr->flags & F_EXPR)
    s = exprreduce(expr);
  else if (expr->type == PARAM)
    s = resolveoperand(expr, "assign");
  else
    s = expr;
  if (!lvalue) fatal("lvalue required in assignment");
  switch (lvalue->type) {
    case VARIABLE:
      return setvalue(lvalue, s);
    case PARAM:
      return setvalue(resolveoperand(lvalue, "assign"), s);
    case INDEX: {
      // The value is held while the subscript is evaluated: a function
      // call in the subscript must not reclaim it.
      ++holdcount;
      Node* element = exprreduce(lvalue);
      --holdcount;
      return setvalue(element, s);
    }
    case FIELD: {
      ++holdcount;
      int32_t n = exprint(lvalue->left);
      --holdcount;
      return setfield(n, s);
    }
    case ARRAY:
      refuse(lvalue);
    case USERFUNC:
      fatal("cannot assign to function \"%s\"", lvalue->name());
    case CALL:
      fatal("cannot assign to function \"%s\"", lvalue->left ? lvalue->left->name() : "");
    default:
      fatal("lvalue required in assignment");
  }
}

}  // namespace vane
