// The global symbol table: built-in functions, reserved words, user
// functions, global variables and every array element, as Nodes named
// inline. 256 buckets chained newest-first give the observable walk order
// (symwalk, for-in over SYMTAB); an open-addressing index over the same
// nodes makes lookups O(1) on average however many elements exist.
// Also the element lists of arrays.
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/node.h"

namespace vane {

uint16_t symhash(const char* name, size_t len);
Node* symlookup(const char* name, bool lookuponly);
Node* symlookupn(const char* name, size_t len, bool lookuponly);
void syminsert(Node* n);
// Unlinks n from the table (false when it is not there) and frees it if asked.
bool symremove(Node* n, bool dofree);

// Walk state for symwalk: bucket index and chain cursor.
struct SymWalk {
  int bucket = -1;
  Node* cursor = nullptr;
};
Node* symwalk(SymWalk& w);
// Walks registered here are kept valid when symbols are removed under them.
void symwalkbegin(SymWalk* w);
void symwalkend(SymWalk* w);
// Loops over an array's elements register the pointer to the element they
// take next: removing that element moves the pointer on to the next older
// one, so the loop neither visits a freed element nor loses its place.
void symcursorbegin(Node** cursor);
void symcursorend(Node** cursor);
// Removes a symbol from the table without freeing it (it may still be
// referenced by the program); it is kept until exit.
void symretire(Node* n);

// Elements an expression holds while code that may delete them runs (the
// target of a compound assignment while its right operand is evaluated,
// the left operand of a comparison while its right one is): a pinned
// element that is removed stays allocated until its last pin goes.
// symunpin returns the node, or, when the node was removed meanwhile, a
// temporary copy of its value (the node itself is then freed).
void sympin(Node* n);
Node* symunpin(Node* n);
// Frees a removed symbol, or leaves that to symunpin while it is pinned.
void symrelease(Node* n);
// True while an element is pinned or a walk over the table is active:
// code that would reuse elements in place of removing and remaking them
// must then take the general way, which those holders are kept valid by.
bool symheld();
// Moves a symbol to the front of its bucket chain, where a symbol made
// now with its name would stand.
void symrenew(Node* n);

// Number of symbols in the table (tests and benchmarks).
size_t symcount();

// Arrays: an ARRAY's `right` is its newest element, each element's `right`
// the next older one and its `elemprev` the next newer one.
void arrayclear(Node* a);
void elemlink(Node* array, Node* element);
// Unlinks an element from the list of `array` (nothing when it is not there).
void elemunlink(Node* array, Node* element);
// Relinks the list of `array` in the order of vec[0..n).
void elemrelink(Node* array, Node** vec, size_t n);

// References kept by start-up to the built-in variables.
extern Node *NRnode, *FNRnode, *NFnode, *OFMTnode, *CONVFMTnode, *OFSnode, *ORSnode,
    *RSnode, *FSnode, *ARGCnode, *SUBSEPnode, *ENVIRONnode, *FILENAMEnode, *SYMTABnode,
    *ARGVnode;

}  // namespace vane
