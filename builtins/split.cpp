// split(s, a[, fs]): the fields of s, by the same splitters as records,
// become the elements a[1], a[2], ...; a third argument is the field
// separator for this call only.
#include <cstring>
#include <vector>

#include "builtins/builtins.h"
#include "builtins/handlers.h"
#include "eval/array.h"
#include "eval/assign.h"
#include "eval/eval.h"
#include "eval/run.h"
#include "io/field.h"
#include "io/record.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/symtab.h"

namespace vane {

Node* bi_split(Node* args) {
  int n = argcount(args);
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

  // An array that holds what an earlier split left (keys 1..m) keeps its
  // elements: the first fields are copied into them in place, those past
  // the new count are removed. This ends in the same elements, element
  // order and table order as emptying the array and making them anew,
  // without giving back and asking for a node and a text per field.
  static std::vector<Node*> reuse;
  bool reusing = false;
  switch (a->type) {
    case PARAM:  // the caller's array is filled, not emptied
      break;
    case ARRAY:
      reusing = splitelements(a, reuse);
      if (!reusing) arrayclear(a);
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
    if (reusing && static_cast<size_t>(splitcount) <= reuse.size()) {
      elem = reuse[static_cast<size_t>(splitcount) - 1];
      symrenew(elem);
      setstring(elem, start, 1 | F_CLASSIFY, len);
      continue;
    }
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
  if (reusing) {
    // Elements past the new count are the newest, at the head of the list.
    for (size_t k = reuse.size(); k > static_cast<size_t>(count); --k) {
      Node* e = reuse[k - 1];
      elemunlink(a, e);
      symremove(e, true);
    }
    reuse.clear();
  }

  if (fs) {
    size_t fslen;
    const char* fstext = exprstringlen(FSnode, &fslen);
    selectsplitter(fstext, fslen);
  }
  return intnode(count);
}

}  // namespace vane
