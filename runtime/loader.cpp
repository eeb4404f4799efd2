// The image loader. Reads, in one sequential pass over a buffered stream:
// the magic and header, the literal pool (constants, variables, functions,
// parameters, patterns), one FUNCBODY tree per user function in pool order,
// then the program tree, and an optional line table after it that gives
// every interior node its source file and line. Every node made here is
// permanent.
//
// The image is outside input: besides the format's own checks, flags words
// are never allowed to describe a representation the node does not hold, a
// literal may not turn a built-in or reserved symbol into something else,
// and trees may not nest deeper than the evaluator can walk.
#include "runtime/loader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builtins/builtins.h"
#include "eval/assign.h"
#include "eval/eval.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/sourcefiles.h"
#include "model/symtab.h"
#include "runtime/start.h"

namespace vane {

uint16_t imageformat = 0;

namespace {

constexpr uint16_t REPBITS = F_INT | F_REAL | F_STR | F_OWNED;

std::FILE* img = nullptr;
// The literal pool: permanent, like the nodes it holds (a literal that no
// tree names stays reachable through it until exit).
Node** pool = nullptr;
size_t poolcount = 0;
// The program tree being read. Every tree is linked into its place (here,
// or a function's body) before its children are read, so a load that
// stops half-way leaves all it made reachable for unloadimage.
Node* programtree = nullptr;
char litbuf[MAX_LITERAL + 1];
// The interior nodes in the order they were read, for the line table
// (a function body read again for a repeated pool entry leaves null
// places where the first one's nodes were).
std::vector<Node*> readorder;
// The line table's file names.

int readbyte() { return std::getc(img); }

int16_t readword() {
  int hi = std::getc(img);
  int lo = std::getc(img);
  if (hi == EOF || lo == EOF) fatalbare("premature eof");
  return static_cast<int16_t>(static_cast<uint16_t>((hi << 8) | lo));
}

// Reads a length word and that many text bytes into litbuf.
size_t readtext() {
  int len = readword();
  if (len > static_cast<int>(MAX_LITERAL) || len < 0) {
    std::fprintf(stderr, "bad literal (read len=%d ch=%d)\n", len, 0);
    fatalexit();
  }
  size_t got = len ? std::fread(litbuf, 1, static_cast<size_t>(len), img) : 0;
  if (got != static_cast<size_t>(len)) {
    std::fprintf(stderr, "bad literal (read len=%d ch=%d)\n", len, static_cast<int>(got));
    fatalexit();
  }
  litbuf[len] = 0;
  return static_cast<size_t>(len);
}

// Gives a node the flags an image asks for, keeping the representation bits
// that describe what the node really holds and its membership in an array.
void applyflags(Node* n, uint16_t word) {
  uint16_t held = n->flags & REPBITS;
  uint16_t element = n->flags & F_ELEMENT;
  n->flags = static_cast<uint16_t>((word & ~(REPBITS | F_ELEMENT | F_BOUND)) | held | element);
}

Node* namedsymbol(const char* name) {
  Node* n = symlookup(name, false);
  if (n->type == BUILTIN || n->type == GETLINE || n->type == KEYWORD)
    fatalbare("literal \"%s\" names a reserved symbol", name);
  return n;
}

// Symbols that start-up made and the runtime uses by reference.
bool startupsymbol(const Node* n) {
  for (const Node* v : {NRnode, FNRnode, NFnode, OFMTnode, CONVFMTnode, OFSnode, ORSnode, RSnode,
                        FSnode, ARGCnode, SUBSEPnode, ENVIRONnode, FILENAMEnode, SYMTABnode,
                        ARGVnode})
    if (n == v) return true;
  return n->type == ARRAY || (n->flags & F_ELEMENT);
}

// A function's symbol: a new name, or a variable of the image itself. A
// built-in variable read as a function would hand its body to every reader
// of its value.
Node* functionsymbol(const char* name) {
  Node* n = namedsymbol(name);
  if (n->type == USERFUNC) fatalbare("function \"%s\" defined twice", name);
  if (startupsymbol(n)) fatalbare("literal \"%s\" names a reserved symbol", name);
  return n;
}

Node* readconstant(uint16_t flags, size_t len) {
  Node* n;
  if (flags & 0x0440)
    n = intnode(strtoint(litbuf));
  else if (flags & 0x0880)
    n = realnode(strtoreal(litbuf));
  else if ((flags & 0x0101) == 0x0101)
    n = strnode(litbuf, 1, len);
  else
    fatalbare("Bad CONSTANT literal flags=%x\n", flags);
  n->type = CONSTANT;
  applyflags(n, flags);
  return n;
}

void setinitial(Node* v, uint16_t flags, size_t len) {
  if (flags & F_STR) {
    // setvalue copies the text; a node over the literal buffer allocates
    // nothing that a refused value (a bad FS pattern) could leave behind.
    Node text{};
    text.type = CONSTANT;
    text.flags = F_STR;
    text.value.s.str = litbuf;
    text.textlen = static_cast<uint16_t>(len);
    setvalue(v, &text);
  } else if (flags & 0x0440) {
    if ((v->flags & (F_STR | F_OWNED)) == (F_STR | F_OWNED)) strfree(v->value.s.str);
    v->flags = (v->flags & ~REPBITS) | F_INT;
    v->value.ival = strtoint(litbuf);
  } else if (flags & 0x0880) {
    if ((v->flags & (F_STR | F_OWNED)) == (F_STR | F_OWNED)) strfree(v->value.s.str);
    v->flags = (v->flags & ~REPBITS) | F_REAL;
    v->value.rval = strtoreal(litbuf);
  } else {
    fatalbare("Bad CONSTANT literal flags=%x\n", flags);
  }
}

Node* readvariable(uint16_t flags) {
  Node* v = namedsymbol(litbuf);
  // An array keeps its element list: the variable is untouched again (or
  // takes its initial value) and becomes an array anew at its first use
  // as one.
  v->type = VARIABLE;
  if (v != ARGCnode) {
    int c = readbyte();
    if (c == 1) {
      size_t len = readtext();
      setinitial(v, flags, len);
    } else {
      if (c != EOF) std::ungetc(c, img);
      if ((v->flags & (F_STR | F_OWNED)) == (F_STR | F_OWNED) && v->value.s.str != nullstr)
        strfree(v->value.s.str);
      v->flags = (v->flags & ~REPBITS) | F_STR;
      v->value.s.str = nullstr;
      v->textlen = 0;
    }
  }
  applyflags(v, flags);
  return v;
}

Node* readliteral() {
  int type = readbyte();
  uint16_t flags = static_cast<uint16_t>(readword());
  size_t len = readtext();
  switch (type + IMAGE_TYPE_BIAS) {
    case PARAM: {
      Node* n = namednode(PARAM, litbuf, len);
      n->flags = F_STR;
      n->value.s.str = nullstr;
      n->textlen = 0;
      return n;
    }
    case USERFUNC: {
      Node* n = functionsymbol(litbuf);
      if ((n->flags & (F_STR | F_OWNED)) == (F_STR | F_OWNED) && n->value.s.str != nullstr)
        strfree(n->value.s.str);
      n->type = USERFUNC;
      n->value.tree = nullptr;
      n->flags = 0;  // a function holds no value of any representation
      applyflags(n, flags);
      return n;
    }
    case REGEX:
      return regexnode(litbuf);
    case CONSTANT:
      return readconstant(flags, len);
    case VARIABLE:
      return readvariable(flags);
    case ARRAY:
    case GETLINE:
    case BUILTIN:
    case KEYWORD:
      fatalbare("Bad literal type=%d", type + IMAGE_TYPE_BIAS);
    default:
      fatalbare("Bad literal type=%d", type + IMAGE_TYPE_BIAS);
  }
}

Node* readbuiltin() {
  (void)readword();  // the flags word: a built-in's flags are not changed
  int index = readword();
  if (index < FIRST_BUILTIN_INDEX || index >= FIRST_BUILTIN_INDEX + BUILTIN_COUNT)
    fatalbare("FUNC reserved error %d", index);
  const char* name = builtintab[index - FIRST_BUILTIN_INDEX].name;
  Node* n = symlookup(name, true);
  if (!n) fatalbare("%s: not found", name);
  return n;
}

Node* readpoolleaf(int type, bool withflags) {
  uint16_t flags = withflags ? static_cast<uint16_t>(readword()) : F_EXPR;
  int index = readword();
  if (index < 0 || static_cast<size_t>(index) >= poolcount)
    fatalbare("Literal %d out of range!", index);
  Node* n = pool[static_cast<size_t>(index)];
  if (n->type != type) fatalbare("sync: %x,%x %d,%d", n->flags, flags, n->type, type);
  applyflags(n, flags);
  return n;
}

// A subtree in prefix order, stored into *out as soon as its root exists.
// The right spine of LIST chains is read in a loop, so long statement
// lists cost no depth; every other child does.
void readtree(Node** out, int depth) {
  if (depth > MAX_TREE_DEPTH) fatalbare("program tree nested too deeply");
  Node** slot = out;
  *slot = nullptr;
  for (;;) {
    int b = readbyte();
    if (b == EOF) {
      // End of file is no host error: the report then says "error 0"
      // whatever an earlier call left in errno.
      if (!std::ferror(img)) errno = 0;
      fatalsys("premature eof");
    }
    int type = b + IMAGE_TYPE_BIAS;
    if (b == 0) {
      *slot = nullptr;
      return;
    }
    if (type == REGEX) {
      *slot = readpoolleaf(REGEX, false);
      return;
    }
    if (type == PARAM || type == ARRAY || type == USERFUNC || type == CONSTANT ||
        type == VARIABLE) {
      *slot = readpoolleaf(type, true);
      return;
    }
    if (type == BUILTIN) {
      *slot = readbuiltin();
      return;
    }
    Node* n = treenode(static_cast<uint16_t>(type), nullptr, nullptr);
    readorder.push_back(n);
    *slot = n;
    readtree(&n->left, depth + 1);
    slot = &n->right;
    if (type != LIST) ++depth;
    if (depth > MAX_TREE_DEPTH) fatalbare("program tree nested too deeply");
  }
}

// Frees the interior nodes of a tree; its leaves are pool entries or
// built-in symbols, which are not the tree's own.
void freetree(Node* root) { walkinterior(root, nodefree); }

// Frees a tree read earlier in this load, leaving its places in readorder
// empty.
void freeloadedtree(Node* root) {
  std::vector<Node*> gone;
  walkinterior(root, [&gone](Node* n) { gone.push_back(n); });
  std::sort(gone.begin(), gone.end());
  for (Node*& n : readorder)
    if (n && std::binary_search(gone.begin(), gone.end(), n)) n = nullptr;
  freetree(root);
}

constexpr char LINES_MAGIC[] = "<ZEV LINES>";

// The optional line table after the program tree. It is taken only when
// it is whole and describes exactly the nodes read; anything else after
// the tree is left alone, as it always was.
void readlinetable() {
  char magic[sizeof LINES_MAGIC - 1];
  if (std::fread(magic, 1, sizeof magic, img) != sizeof magic ||
      std::memcmp(magic, LINES_MAGIC, sizeof magic) != 0)
    return;
  auto word = [](uint16_t* w) {
    int hi = std::getc(img), lo = std::getc(img);
    if (hi == EOF || lo == EOF) return false;
    *w = static_cast<uint16_t>((hi << 8) | lo);
    return true;
  };
  uint16_t files;
  if (!word(&files)) return;
  std::vector<std::string> names;
  for (uint16_t i = 0; i < files; ++i) {
    uint16_t len;
    if (!word(&len)) return;
    std::string name(len, '\0');
    if (len && std::fread(name.data(), 1, len, img) != len) return;
    names.push_back(name.substr(0, std::strlen(name.c_str())));
  }
  std::vector<SourcePos> positions;
  for (;;) {
    uint16_t count, file, line;
    if (!word(&count)) return;
    if (count == 0) break;
    if (!word(&file) || !word(&line) || file > files) return;
    if (positions.size() + count > readorder.size()) return;
    positions.insert(positions.end(), count, SourcePos{line, file});
  }
  if (positions.size() != readorder.size()) return;
  for (size_t i = 0; i < readorder.size(); ++i)
    if (readorder[i]) readorder[i]->value.pos = positions[i];
  setsourcefiles(std::move(names));
}

}  // namespace

Node* loadimage(std::FILE* in) {
  img = in;
  readorder.clear();
  setsourcefiles({});
  curnode = nullptr;
  running = false;
  char magic[10];
  if (std::fread(magic, 1, 10, img) != 10 || std::memcmp(magic, "<ZEV AWKC>", 10) != 0)
    fatalbare("Bad magic");
  imageformat = static_cast<uint16_t>(readword());
  (void)readword();
  has_main = readbyte() > 0;
  eager_split = readbyte() > 0;
  use_environ = readbyte() > 0;
  int poolsize = readword();
  if (poolsize < 0) fatalbare("Bad PoolSize");
  pool = static_cast<Node**>(stralloc(sizeof(Node*) * static_cast<size_t>(poolsize)));
  poolcount = 0;
  for (int i = 0; i < poolsize; ++i) {
    Node* n = readliteral();
    pool[poolcount++] = n;
  }
  for (size_t i = 0; i < poolcount; ++i) {
    if (pool[i]->type != USERFUNC) continue;
    // A function listed twice in the pool (as a variable literal, then as
    // a function) reads a body for each entry; the last one stands.
    freeloadedtree(pool[i]->value.tree);
    readtree(&pool[i]->value.tree, 0);
  }
  programtree = nullptr;
  readtree(&programtree, 0);
  readlinetable();
  readorder.clear();
  readorder.shrink_to_fit();
  for (size_t i = 0; i < poolcount; ++i)
    if (pool[i]->type == USERFUNC) preparetree(pool[i]->value.tree, specialiseops);
  preparetree(programtree, specialiseops);
  return programtree;
}

void unloadimage() {
  readorder.clear();
  setsourcefiles({});
  if (!pool) return;
  freetree(programtree);
  programtree = nullptr;
  for (size_t i = 0; i < poolcount; ++i) {
    if (pool[i]->type == USERFUNC) {
      freetree(pool[i]->value.tree);
      pool[i]->value.tree = nullptr;
    }
  }
  for (size_t i = 0; i < poolcount; ++i) {
    Node* n = pool[i];
    if (n->type == USERFUNC) {
      // The symbol stays, as an untouched variable.
      n->type = VARIABLE;
      n->flags = F_STR;
      n->value.s.str = nullstr;
      n->textlen = 0;
    } else if (n->type == CONSTANT || n->type == REGEX || n->type == PARAM) {
      pool[i] = nullptr;
      nodefree(n);
    }
  }
  strfree(pool);
  pool = nullptr;
  poolcount = 0;
}

}  // namespace vane
