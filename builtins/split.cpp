// split(s, a[, fs]): the fields of s, by the same splitters as records,
// become the elements a[1], a[2], ...; a third argument is the field
// separator for this call only.
#include <cstring>

#include "builtins/builtins.h"
#include "builtins/handlers.h"
#include "eval/array.h"
#include "eval/eval.h"
#include "io/field.h"
#include "io/record.h"
#include "model/convert.h"
#include "model/symtab.h"
#include "runtime/diag.h"
#include "runtime/start.h"

namespace vane {

Node* bi_split(Node* args) {
  int n = checkargs(args, 2, 3, "split");
  Node* sarg = nextarg(args);
  Node* a = nextarg(args);
  Node* fsarg = n == 3 ? nextarg(args) : nullptr;

  // The text is copied: it may be an element of the array that is emptied
  // below, or be changed by the evaluation of fs. The record ($0) needs no
  // copy when fs cannot change it: nothing below writes to the record.
  KeptText s;
  bool record = sarg->type == FIELD && sarg->left && sarg->left->type == CONSTANT &&
                (sarg->left->flags & F_INT) && sarg->left->value.ival == 0 && !maychange(fsarg);
  s.keep(exprstring(sarg), !record);
  Node* fs = fsarg ? exprreduce(fsarg) : nullptr;

  switch (a->type) {
    case PARAM:  // the caller's array is filled, not emptied
      break;
    case ARRAY:
      arrayclear(a);
      break;
    case VARIABLE:
      if (isuntouched(a)) break;
      [[fallthrough]];
    default:
      fatal("second parameter to \"split\" must be an array");
  }

  // A separator of this call's own is in force for the split only: the
  // splitter is chosen from it, and from FS again afterwards (FS itself is
  // not touched, so it reads the same throughout).
  if (fs) {
    size_t fslen;
    const char* fstext = exprstringlen(fs, &fslen);
    selectsplitter(fstext, fslen);
  }

  // Elements are reached directly by their integer keys; SYMTAB's
  // elements are symbols and go through the general access. The array is
  // resolved at the first field, so that an untouched variable split from
  // an empty text stays untouched.
  Node* ref = nullptr;
  Node* A = nullptr;
  uint16_t depth = 0;
  const char* text = s.text();
  // Every splitter that makes progress gives at most one field more than
  // the text has characters; a separator that matches the empty string
  // would go on for ever.
  size_t limit = (record ? recordtextlen() : std::strlen(text)) + 1;
  const char* start;
  size_t len;
  splitbegin(text);
  splitcount = 0;
  while (splitfield(&start, &len)) {
    ++splitcount;
    if (static_cast<size_t>(splitcount) > limit) fatal("Too many fields (LIMIT: %d)", MAX_FIELDS);
    if (!A && !ref) {
      arrayoperand(a, A, depth);
      if (A == SYMTABnode) {
        A = nullptr;
        ref = treenode(INDEX, a, numscratch);
      }
    }
    Node* elem;
    if (A) {
      elem = arrayintelement(A, depth, splitcount);
    } else {
      numscratch->flags = F_INT | F_NUMINT;
      numscratch->value.ival = splitcount;
      elem = exprreduce(ref);
    }
    setstring(elem, strsaven(start, len), F_ADOPT | F_CLASSIFY, len);
  }
  int32_t count = splitcount;

  if (fs) {
    size_t fslen;
    const char* fstext = exprstringlen(FSnode, &fslen);
    selectsplitter(fstext, fslen);
  }
  return intnode(count);
}

}  // namespace vane
