// The Node record: tree node, constant, variable, array, element, symbol,
// binding and temporary value all in one. Also node storage: the temporary
// pool, the list of heap temporaries, the constructors and bulk reclamation.
//
// Invariant: a value node holds exactly one representation, named by one of
// F_INT, F_REAL, F_STR; F_OWNED is only meaningful with F_STR. A string
// value is always NUL-terminated at `len`. `nullstr` is shared and never
// freed; a VARIABLE holding it with F_STR is untouched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/nodetype.h"
#include "model/opkind.h"

namespace vane {

namespace rx {
struct RegexProgram;
}

struct Node;
struct BuiltinDef;
using Handler = Node* (*)(Node* args);

struct StrVal {
  char* str;  // its length is the node's textlen
};

// Where an interior node of a program comes from: its source line and its
// file (1 + an index into the loaded program's file names, 0: not known).
struct SourcePos {
  uint16_t line;
  uint16_t file;
};

union Value {
  StrVal s;
  int32_t ival;
  double rval;
  const BuiltinDef* builtin;  // BUILTIN symbols: their entry of the dispatch table
  Node* tree;
  uint16_t code;
  SourcePos pos;
  rx::RegexProgram* pattern;
};

// Symbols and temporaries use hash, link and chainprev, call-time bindings
// depth; interior nodes of a loaded program whose kind (op,
// model/opkind.h) says so use opbyte, opfirst and opsecond in their place.
// Only a node's kind decides whether those hold operands: op is OP_GENERAL
// on every other node.
struct Node {
  uint16_t type;
  uint16_t flags;
  uint16_t textlen;  // string values: the length of value.s.str
  union {
    uint8_t hash;    // symbols: byte sum of the name, modulo 256 (their bucket)
    uint8_t opbyte;  // interior nodes: the byte operand of their kind
  };
  OpKind op;  // interior nodes: how the node runs; OP_GENERAL for all others
  union {
    Node* link;     // bucket chain; PARAM: current binding; binding: hidden binding; temporaries
    Node* opfirst;  // interior nodes: the first extra operand of their kind
  };
  Node* left;
  Node* right;
  union {
    Node* chainprev;  // symbols: previous node in the bucket chain (or nullptr at the head)
    Node* opsecond;   // interior nodes: the second extra operand of their kind
    uint16_t depth;   // call-time bindings (never in the table): the binding's depth
  };
  Node* elemprev;   // array elements: previous (newer) element, nullptr at the head
  Value value;
  // The NUL-terminated name follows the fixed part in the same allocation.
  char* name() { return reinterpret_cast<char*>(this + 1); }
  const char* name() const { return reinterpret_cast<const char*>(this + 1); }

  const char* str() const { return value.s.str; }
  uint16_t len() const { return textlen; }
};
static_assert(sizeof(Node) == 56, "a node is seven words: array elements are most of the memory");

// The one shared empty string.
extern char nullstr[1];

// A leaf of a program tree as the loader made it: a pool entry or a
// built-in function's symbol. Interior nodes are never named; the getline
// symbol, a leaf, has a type that interior nodes share.
inline bool istreeleaf(const Node* n) { return isleaftype(n->type) || n->name()[0] != 0; }

// Calls visit(node) once for every interior node of a loaded tree, without
// recursion (trees may be thousands of levels deep). A node's children are
// taken before it is visited, so visit may free it.
template <class Visit>
void walkinterior(Node* root, Visit visit) {
  std::vector<Node*> work{root};
  while (!work.empty()) {
    Node* n = work.back();
    work.pop_back();
    if (!n || istreeleaf(n)) continue;
    work.push_back(n->left);
    work.push_back(n->right);
    visit(n);
  }
}

inline bool isuntouched(const Node* n) {
  return (n->flags & F_STR) && n->value.s.str == nullstr;
}

// Running flag: set from the BEGIN pass on (and for short stretches of
// start-up); while it is set, unnamed nodes are temporaries.
extern bool running;

// Storage. All allocation failures end the run with
// "insufficient memory for string storage".
void* stralloc(size_t n);
void* strrealloc(void* p, size_t n);
void strfree(void* p);
char* strsave(const char* s);
char* strsaven(const char* s, size_t n);  // copy of n bytes plus NUL

Node* nodealloc(uint16_t type, size_t namelen);
Node* namednode(uint16_t type, const char* name, size_t namelen);
Node* treenode(uint16_t type, Node* left, Node* right);
Node* intnode(int32_t v);
Node* realnode(double v);
// options: 1 = copy, F_ADOPT = take over storage, F_CLASSIFY = classify.
Node* strnode(const char* s, uint16_t options, size_t len);
// A string temporary holding a copy of s. Short texts of temporaries come
// from an arena that is reset together with the temporaries, so a
// substring or a formatted number costs no heap allocation.
Node* tempstring(const char* s, size_t len);
// A string value of length 0 or 1 that needs no storage: one shared,
// never freed constant per byte (and one empty text, distinct from nullstr
// so that a variable given it is not untouched). Readers treat it like
// any temporary; nothing writes to it.
Node* shorttext(const char* s, size_t len);
// A temporary holding a copy of n's value (its text copied).
Node* valuecopy(const Node* n);
// A string temporary of length 0 with room for cap bytes and a NUL.
Node* tempspace(size_t cap);
uint16_t classify(const Node* n);
uint16_t classifytext(const char* s);
void nodefree(Node* n);
void freetemps();
// True when nothing waits for freetemps (no heap temporaries, no deferred
// blocks): the reclamation points test this before calling it.
extern Node* templist;
extern bool deferredblocks;
inline bool templistempty() { return templist == nullptr && !deferredblocks; }
// Storage that temporaries may still point into: freed by the next
// freetemps that runs.
void deferfree(void* p);
// Checks a string length against the 16-bit limit; fatal when over it.
uint16_t checklen(size_t len);

// holdcount: while non-zero, freetemps does nothing.
extern int holdcount;

// A reclamation floor. A user function called while an expression holds
// its temporaries runs its statements with a floor at the temporaries that
// exist at the call: freetemps then releases only what was made after it,
// so a long loop inside the function runs in bounded memory while the
// caller's partial results stay intact.
struct TempFloor {
  int pool;
  Node* list;
  size_t arenaused;
  size_t extrachunks;
  size_t extraused;
  int hold;
};
TempFloor tempfloorraise();
void tempfloorrestore(TempFloor previous);

// The decimal-point character; 0 until start-up reads it.
extern char decimalpoint;

}  // namespace vane
