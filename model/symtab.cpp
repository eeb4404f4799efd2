// The global symbol table. Two structures over the same nodes:
//  - 256 buckets by the 16-bit byte sum of the name, each a doubly linked
//    chain with the newest symbol first: the order symwalk shows;
//  - an open-addressing index (linear probing, backward-shift deletion) by a
//    64-bit hash of the name, so a lookup never walks a long chain. A slot
//    is one word: the node's address with 16 bits of the name's hash above
//    it, so most mismatches are told without reading the node, and an
//    element costs the index 8 bytes over a load of at most three quarters.
#include "model/symtab.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/diag.h"

namespace vane {

Node *NRnode, *FNRnode, *NFnode, *OFMTnode, *CONVFMTnode, *OFSnode, *ORSnode, *RSnode, *FSnode,
    *ARGCnode, *SUBSEPnode, *ENVIRONnode, *FILENAMEnode, *SYMTABnode, *ARGVnode;

namespace {

constexpr int BUCKETS = 256;
Node* buckets[BUCKETS];

// A slot: 0 when empty, else the node's address in the low 48 bits and the
// top 16 bits of its name's hash above them.
using Slot = uint64_t;
constexpr int ADDRESS_BITS = 48;
constexpr uint64_t ADDRESS_MASK = (uint64_t(1) << ADDRESS_BITS) - 1;
inline Node* slotnode(Slot s) { return reinterpret_cast<Node*>(s & ADDRESS_MASK); }
inline uint64_t slottag(uint64_t strong) { return strong >> ADDRESS_BITS << ADDRESS_BITS; }
inline Slot makeslot(Node* n, uint64_t strong) {
  const uint64_t address = reinterpret_cast<uint64_t>(n);
  if (address & ~ADDRESS_MASK) fatal("internal error: node address beyond 48 bits");
  return slottag(strong) | address;
}
Slot* index = nullptr;
size_t capacity = 0;  // power of two
size_t used = 0;

// Active walks over the whole table (for-in over SYMTAB), innermost last.
std::vector<SymWalk*> walks;
// Active loops over an array's elements, each a pointer to the element the
// loop takes next.
std::vector<Node**> cursors;
// Symbols removed from the table while the program may still name them.
Node* retired = nullptr;
// Pinned elements (innermost last), and those among them already removed.
std::vector<Node*> pins;
std::vector<Node*> zombies;

struct NameHash {
  uint64_t strong;
  uint16_t sum;
};

inline uint64_t load64(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

inline uint64_t mix(uint64_t h) {
  h ^= h >> 31;
  h *= 0x7fb5d329728ea185ULL;
  h ^= h >> 27;
  return h;
}

// One pass over the name gives both the byte sum and a strong hash.
NameHash hashname(const char* s, size_t len) {
  constexpr uint64_t lanes = 0x00ff00ff00ff00ffULL;
  uint64_t sum = 0;
  uint64_t h = 0x9e3779b97f4a7c15ULL ^ len;
  size_t i = 0;
  for (; i + 8 <= len; i += 8) {
    uint64_t w = load64(s + i);
    uint64_t pairs = (w & lanes) + ((w >> 8) & lanes);
    sum += (pairs * 0x0001000100010001ULL) >> 48;
    h = (h ^ w) * 0x9fb21c651e98df25ULL;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  for (size_t k = 0; i < len; ++i, ++k) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    sum += c;
    tail |= static_cast<uint64_t>(c) << (8 * k);
  }
  h = mix((h ^ tail) * 0x9fb21c651e98df25ULL);
  return {h, static_cast<uint16_t>(sum)};
}

inline bool samename(const Node* n, const char* s, size_t len) {
  const char* name = n->name();
  return std::memcmp(name, s, len) == 0 && name[len] == 0;
}

// The full hash of an indexed node's name (slots keep only its top bits).
inline uint64_t nodehash(const Node* n) {
  const char* name = n->name();
  return hashname(name, std::strlen(name)).strong;
}

void growindex() {
  size_t newcap = capacity ? capacity * 2 : 1024;
  Slot* fresh = static_cast<Slot*>(std::calloc(newcap, sizeof(Slot)));
  if (!fresh) fatal("insufficient memory for string storage");
  for (size_t i = 0; i < capacity; ++i) {
    if (!index[i]) continue;
    size_t j = nodehash(slotnode(index[i])) & (newcap - 1);
    while (fresh[j]) j = (j + 1) & (newcap - 1);
    fresh[j] = index[i];
  }
  std::free(index);
  index = fresh;
  capacity = newcap;
}

// Finds the index slot holding `n` (by identity), or capacity when absent.
size_t findslot(const Node* n, uint64_t h) {
  if (!capacity) return capacity;
  size_t mask = capacity - 1;
  for (size_t j = h & mask; index[j]; j = (j + 1) & mask) {
    if (slotnode(index[j]) == n) return j;
  }
  return capacity;
}

void unindex(size_t j) {
  size_t mask = capacity - 1;
  index[j] = 0;
  --used;
  // Backward-shift: move later entries of the probe run into the hole.
  size_t hole = j;
  for (size_t k = (j + 1) & mask; index[k]; k = (k + 1) & mask) {
    size_t home = nodehash(slotnode(index[k])) & mask;
    bool movable = (hole <= k) ? (home <= hole || home > k) : (home <= hole && home > k);
    if (movable) {
      index[hole] = index[k];
      index[k] = 0;
      hole = k;
    }
  }
}

void addindex(Node* n, uint64_t h) {
  if ((used + 1) * 4 > capacity * 3) growindex();
  size_t mask = capacity - 1;
  size_t j = h & mask;
  while (index[j]) j = (j + 1) & mask;
  index[j] = makeslot(n, h);
  ++used;
}

void chainfront(Node* n) {
  Node*& head = buckets[n->hash & (BUCKETS - 1)];
  n->chainprev = nullptr;
  n->link = head;
  if (head) head->chainprev = n;
  head = n;
}

void chainunlink(Node* n) {
  Node*& head = buckets[n->hash & (BUCKETS - 1)];
  if (n->chainprev)
    n->chainprev->link = n->link;
  else
    head = n->link;
  if (n->link) n->link->chainprev = n->chainprev;
  n->link = nullptr;
  n->chainprev = nullptr;
}

}  // namespace

uint16_t symhash(const char* name, size_t len) { return hashname(name, len).sum; }

Node* symlookupn(const char* name, size_t len, bool lookuponly) {
  NameHash nh = hashname(name, len);
  if (capacity) {
    size_t mask = capacity - 1;
    const uint64_t tag = slottag(nh.strong);
    for (size_t j = nh.strong & mask; index[j]; j = (j + 1) & mask) {
      if (slottag(index[j]) == tag && samename(slotnode(index[j]), name, len)) return slotnode(index[j]);
    }
  }
  if (lookuponly) return nullptr;
  bool wasrunning = running;
  running = false;  // a symbol is never a temporary
  Node* n = namednode(VARIABLE, name, len);
  running = wasrunning;
  n->flags = F_STR | F_NUMINT;
  n->value.s.str = nullstr;
  n->textlen = 0;
  n->hash = static_cast<uint8_t>(nh.sum);
  chainfront(n);
  addindex(n, nh.strong);
  return n;
}

Node* symlookup(const char* name, bool lookuponly) {
  return symlookupn(name, std::strlen(name), lookuponly);
}

void syminsert(Node* n) {
  NameHash nh = hashname(n->name(), std::strlen(n->name()));
  n->hash = static_cast<uint8_t>(nh.sum);
  chainfront(n);
  addindex(n, nh.strong);
}

bool symremove(Node* n, bool dofree) {
  if (!n) return false;
  NameHash nh = hashname(n->name(), std::strlen(n->name()));
  size_t j = findslot(n, nh.strong);
  if (j == capacity) return false;  // not in the table
  for (Node** c : cursors) {
    if (*c == n) *c = n->right;
  }
  for (SymWalk* w : walks) {
    if (w->cursor == n) w->cursor = n->link;
  }
  unindex(j);
  chainunlink(n);
  if (dofree) symrelease(n);
  return true;
}

void sympin(Node* n) { pins.push_back(n); }

Node* symunpin(Node* n) {
  pins.pop_back();
  if (zombies.empty()) return n;
  for (Node* p : pins)
    if (p == n) return n;
  for (size_t i = 0; i < zombies.size(); ++i) {
    if (zombies[i] != n) continue;
    zombies[i] = zombies.back();
    zombies.pop_back();
    Node* copy = valuecopy(n);
    nodefree(n);
    return copy;
  }
  return n;
}

void symrelease(Node* n) {
  for (Node* p : pins) {
    if (p == n) {
      zombies.push_back(n);
      return;
    }
  }
  nodefree(n);
}

void symretire(Node* n) {
  if (!symremove(n, false)) return;
  n->link = retired;
  retired = n;
}

bool symheld() { return !pins.empty() || !walks.empty(); }

void symrenew(Node* n) {
  chainunlink(n);
  chainfront(n);
}

void symwalkbegin(SymWalk* w) { walks.push_back(w); }

void symcursorbegin(Node** cursor) { cursors.push_back(cursor); }

void symcursorend(Node** cursor) {
  for (size_t i = cursors.size(); i-- > 0;) {
    if (cursors[i] == cursor) {
      cursors.erase(cursors.begin() + static_cast<long>(i));
      return;
    }
  }
}

void symwalkend(SymWalk* w) {
  for (size_t i = walks.size(); i-- > 0;) {
    if (walks[i] == w) {
      walks.erase(walks.begin() + static_cast<long>(i));
      return;
    }
  }
}

Node* symwalk(SymWalk& w) {
  for (;;) {
    if (w.cursor) {
      Node* n = w.cursor;
      w.cursor = n->link;
      if (n->type == VARIABLE && !isuntouched(n)) return n;
      continue;
    }
    if (++w.bucket >= BUCKETS) {
      w.bucket = BUCKETS;
      return nullptr;
    }
    w.cursor = buckets[w.bucket];
  }
}

size_t symcount() { return used; }

}  // namespace vane
