// Node storage: the 40-slot temporary pool, heap temporaries on templist,
// constructors, classification and bulk reclamation.
#include "model/node.h"

#include <cstdlib>
#include <vector>

#include "model/diag.h"
#include "regex/regex.h"

namespace vane {

char nullstr[1] = {0};
bool running = false;
int holdcount = 0;
char decimalpoint = 0;
Node* templist = nullptr;
bool deferredblocks = false;

namespace {

constexpr int TEMPPOOL_SIZE = 40;
Node temppool[TEMPPOOL_SIZE];
int poolnext = 0;
// Unnamed heap nodes given back by nodefree, reused before calling malloc.
Node* freenodes = nullptr;
// Blocks released at the next reclamation.
// (Never destroyed, so blocks still listed at a fatal exit stay reachable.)
std::vector<void*>& deferred = *new std::vector<void*>;

// The text arena of temporaries: one chunk kept across resets, further
// chunks freed at the reset. Past ARENA_SOFT bytes a reclamation is asked
// for at the next statement boundary.
constexpr size_t ARENA_CHUNK = 64 * 1024;
constexpr size_t ARENA_TEXT = 1024;  // longer texts go to the heap
char* arenabase = nullptr;
size_t arenaused = 0;
std::vector<char*>& arenaextra = *new std::vector<char*>;
char* extrachunk = nullptr;
size_t extraused = 0;

char* arenaalloc(size_t n) {
  if (!arenabase) arenabase = static_cast<char*>(stralloc(ARENA_CHUNK));
  if (arenaused + n <= ARENA_CHUNK) {
    char* p = arenabase + arenaused;
    arenaused += n;
    return p;
  }
  if (!extrachunk || extraused + n > ARENA_CHUNK) {
    extrachunk = static_cast<char*>(stralloc(ARENA_CHUNK));
    arenaextra.push_back(extrachunk);
    extraused = 0;
    deferredblocks = true;  // reclaim soon: the arena has grown
  }
  char* p = extrachunk + extraused;
  extraused += n;
  return p;
}

// The current floor (everything at or below it belongs to callers).
int floorpool = 0;
Node* floorlist = nullptr;
size_t floorarena = 0;
size_t floorchunks = 0;
size_t floorextraused = 0;
int floordepth = 0;

void arenareset() {
  arenaused = floorarena;
  while (arenaextra.size() > floorchunks) {
    std::free(arenaextra.back());
    arenaextra.pop_back();
  }
  extrachunk = arenaextra.empty() ? nullptr : arenaextra.back();
  extraused = extrachunk ? floorextraused : 0;
}

bool inpool(const Node* n) { return n >= temppool && n < temppool + TEMPPOOL_SIZE; }

[[noreturn]] void nomemory() { fatal("insufficient memory for string storage"); }

// Releases what a node owns: its string, or its compiled pattern.
void releasevalue(Node* n) {
  if (n->type == REGEX) {
    if (n->value.pattern) {
      rx::rxrelease(n->value.pattern);
      std::free(n->value.pattern);
    }
  } else if ((n->flags & (F_STR | F_OWNED)) == (F_STR | F_OWNED)) {
    if (n->value.s.str != nullstr) std::free(n->value.s.str);
  }
  n->flags = 0;
  n->value.s.str = nullstr;
}

}  // namespace

void* stralloc(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) nomemory();
  return p;
}

void* strrealloc(void* p, size_t n) {
  void* q = std::realloc(p, n ? n : 1);
  if (!q) nomemory();
  return q;
}

void strfree(void* p) { std::free(p); }

char* strsaven(const char* s, size_t n) {
  char* p = static_cast<char*>(stralloc(n + 1));
  if (n) std::memcpy(p, s, n);
  p[n] = 0;
  return p;
}

char* strsave(const char* s) { return strsaven(s, std::strlen(s)); }

uint16_t checklen(size_t len) {
  if (len > 0xffff) nomemory();
  return static_cast<uint16_t>(len);
}

// Every field of a fresh node: no value, no links, flags F_EXPR.
static void initnode(Node* n, uint16_t type) {
  n->type = type;
  n->flags = F_EXPR;
  n->hash = 0;
  n->op = OP_GENERAL;
  n->link = nullptr;
  n->left = nullptr;
  n->right = nullptr;
  n->chainprev = nullptr;  // and depth
  n->elemprev = nullptr;
  n->value.s.str = nullstr;
  n->textlen = 0;
}

namespace {
// Named nodes are most of a program's memory (an array element is one) and
// come and go all the time (elements, parameter bindings). Those whose name
// with its NUL fits in NAME_CLASSES * 8 bytes are carved from large blocks
// in classes of 8-byte name areas, with no allocator header or rounding,
// and go back to their class's free list when dropped; the class follows
// from the name, which never changes.
constexpr size_t NAME_CLASSES = 8;
constexpr size_t SLAB_BYTES = size_t(1) << 18;
Node* freenamed[NAME_CLASSES + 1];
char* slabnext = nullptr;
size_t slableft = 0;

// The class of a name of namelen bytes: 1 to NAME_CLASSES, or 0 when the
// node is allocated on its own.
inline size_t nameclass(size_t namelen) {
  const size_t area = (namelen + 8) / 8;  // 8-byte units holding the name and its NUL
  return area <= NAME_CLASSES ? area : 0;
}

Node* carvenamed(size_t cls) {
  if (Node* n = freenamed[cls]) {
    freenamed[cls] = n->link;
    return n;
  }
  const size_t size = sizeof(Node) + cls * 8;
  if (slableft < size) {
    // The rest of the old block is too small for this class: it stays unused.
    slabnext = static_cast<char*>(stralloc(SLAB_BYTES));
    slableft = SLAB_BYTES;
  }
  Node* n = reinterpret_cast<Node*>(slabnext);
  slabnext += size;
  slableft -= size;
  return n;
}

static_assert(sizeof(Node) % alignof(Node) == 0, "carved nodes stay aligned");
}  // namespace

Node* nodealloc(uint16_t type, size_t namelen) {
  Node* n;
  if (namelen == 0 && running && poolnext < TEMPPOOL_SIZE) {
    n = &temppool[poolnext++];
  } else {
    if (namelen == 0 && freenodes) {
      n = freenodes;
      freenodes = n->link;
    } else if (namelen > 0 && nameclass(namelen)) {
      n = carvenamed(nameclass(namelen));
    } else {
      n = static_cast<Node*>(stralloc(sizeof(Node) + namelen + 1));
    }
    n->name()[0] = 0;
  }
  initnode(n, type);
  if (!inpool(n) && running && type != VARIABLE && type != ARRAY) {
    n->link = templist;
    templist = n;
  }
  return n;
}

Node* namednode(uint16_t type, const char* name, size_t namelen) {
  Node* n = nodealloc(type, namelen ? namelen : 1);
  if (namelen) std::memcpy(n->name(), name, namelen);
  n->name()[namelen] = 0;
  return n;
}

Node* treenode(uint16_t type, Node* left, Node* right) {
  Node* n = nodealloc(type, 0);
  n->left = left;
  n->right = right;
  n->value.pos = SourcePos{0, 0};
  return n;
}

Node* intnode(int32_t v) {
  Node* n = nodealloc(CONSTANT, 0);
  n->flags = F_INT | F_NUMINT;
  n->value.ival = v;
  return n;
}

Node* realnode(double v) {
  Node* n = nodealloc(CONSTANT, 0);
  n->flags = F_REAL | F_NUMREAL;
  n->value.rval = v;
  return n;
}

Node* strnode(const char* s, uint16_t options, size_t len) {
  Node* n = nodealloc(CONSTANT, 0);
  n->textlen = checklen(len);
  if (options & 1) {
    n->value.s.str = strsaven(s, len);
    options |= F_OWNED;
  } else {
    n->value.s.str = const_cast<char*>(s);
    if (options & F_ADOPT) options = (options & ~F_ADOPT) | F_OWNED;
  }
  if (options & F_CLASSIFY) {
    n->flags = classifytext(n->value.s.str);
    options &= ~F_CLASSIFY;
  } else {
    n->flags = F_STR;
  }
  n->flags |= options & F_OWNED;
  return n;
}

Node* tempstring(const char* s, size_t len) {
  if (!running || len > ARENA_TEXT) return strnode(s, 1, len);
  Node* n = nodealloc(CONSTANT, 0);
  char* p = arenaalloc(len + 1);
  if (len) std::memcpy(p, s, len);
  p[len] = 0;
  n->value.s.str = p;
  n->textlen = static_cast<uint16_t>(len);
  n->flags = F_STR;
  return n;
}

Node* valuecopy(const Node* n) {
  Node* copy;
  if (n->flags & F_STR)
    copy = tempstring(n->value.s.str, n->textlen);
  else if (n->flags & F_REAL)
    copy = realnode(n->value.rval);
  else if (n->flags & F_INT)
    copy = intnode(n->value.ival);
  else
    return tempstring("", 0);
  // The value's kind (numeric-looking text and the like) goes with it.
  copy->flags = static_cast<uint16_t>((copy->flags & F_OWNED) | (n->flags & ~(F_KEEP | F_OWNED)));
  return copy;
}

namespace {

struct ShortTexts {
  Node chars[256];
  Node empty;
  char text[256][2];
  char emptytext[1] = {0};

  static void set(Node& n, char* text, uint16_t len) {
    n = Node{};
    n.type = CONSTANT;
    n.flags = F_STR;
    n.value.s.str = text;
    n.textlen = len;
  }
  ShortTexts() {
    for (int c = 0; c < 256; ++c) {
      text[c][0] = static_cast<char>(c);
      text[c][1] = 0;
      set(chars[c], text[c], 1);
    }
    set(empty, emptytext, 0);
  }
};

ShortTexts shorttexts;

}  // namespace

Node* shorttext(const char* s, size_t len) {
  return len == 0 ? &shorttexts.empty : &shorttexts.chars[static_cast<unsigned char>(s[0])];
}

Node* tempspace(size_t cap) {
  checklen(cap);
  if (!running || cap > ARENA_TEXT) {
    char* block = static_cast<char*>(stralloc(cap + 1));
    block[0] = 0;
    return strnode(block, F_ADOPT, 0);
  }
  Node* n = nodealloc(CONSTANT, 0);
  char* p = arenaalloc(cap + 1);
  p[0] = 0;
  n->value.s.str = p;
  n->textlen = 0;
  n->flags = F_STR;
  return n;
}

uint16_t classifytext(const char* s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  if (*p == 0) return 0x0500;
  while (*p == ' ' || (*p >= 9 && *p <= 13)) ++p;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  for (;; ++p) {
    unsigned c = *p;
    if (c >= '0' && c <= '9') {
      ++digits;
      continue;
    }
    if (c == 0) break;
    if (c == 'E' || c == 'e') return digits ? 0x0900 : 0x0100;
    if (decimalpoint && c == static_cast<unsigned char>(decimalpoint)) {
      if (digits) return 0x0900;
      return (p[1] >= '0' && p[1] <= '9') ? 0x0900 : 0x0100;
    }
    return 0x0100;
  }
  if (digits == 0) return 0x0100;
  return digits <= 8 ? 0x0500 : 0x0900;
}

uint16_t classify(const Node* n) { return classifytext(n->value.s.str); }

void nodefree(Node* n) {
  if (!n) return;
  releasevalue(n);
  if (inpool(n)) return;
  if (n->name()[0] == 0) {
    n->link = freenodes;
    freenodes = n;
  } else if (const size_t cls = nameclass(std::strlen(n->name()))) {
    n->link = freenamed[cls];
    freenamed[cls] = n;
  } else {
    std::free(n);
  }
}

void deferfree(void* p) {
  deferred.push_back(p);
  deferredblocks = true;
}

void freetemps() {
  if (holdcount) return;
  for (int i = floorpool; i < poolnext; ++i) releasevalue(&temppool[i]);
  poolnext = floorpool;
  while (templist && templist != floorlist) {
    Node* n = templist;
    templist = n->link;
    nodefree(n);
  }
  // Blocks set aside may still be read by the callers' temporaries: they
  // wait until no floor is raised.
  if (floordepth == 0) {
    for (void* p : deferred) std::free(p);
    deferred.clear();
    deferredblocks = false;
  }
  arenareset();
}

TempFloor tempfloorraise() {
  TempFloor previous{floorpool, floorlist, floorarena, floorchunks, floorextraused, holdcount};
  floorpool = poolnext;
  floorlist = templist;
  floorarena = arenaused;
  floorchunks = arenaextra.size();
  floorextraused = extraused;
  ++floordepth;
  holdcount = 0;
  return previous;
}

void tempfloorrestore(TempFloor previous) {
  floorpool = previous.pool;
  floorlist = previous.list;
  floorarena = previous.arenaused;
  floorchunks = previous.extrachunks;
  floorextraused = previous.extraused;
  --floordepth;
  holdcount = previous.hold;
}

}  // namespace vane
