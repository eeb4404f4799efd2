// The regular-expression compiler: pattern text and option bits
// to a chain of RegexStates in StateBlocks of five.
//
// Implementation notes (choices the rules leave open):
// - The abandon-at-once error exit is a C++ exception (CompileError) thrown
//   from any depth and caught in rxcompile, which fills the last block with
//   Stop states and releases every block. Every allocation is attached to a
//   state (or to the SharedCharSet list) as soon as it is made, so nothing
//   escapes the release.
// - All reads of the pattern go through peek(), bounded by the pattern's
//   length, so malformed patterns never read past the terminating NUL.
// - Resource limits that the rules do not fix: groups nest at most
//   kMaxDepth deep and at most 65534 groups exist (the 16-bit `groups`
//   field); beyond either the result is 11 (out of memory). Interval bounds
//   above kMaxRepeat are refused with 15 (contents of { } invalid).
#include <cstdlib>
#include <cstring>
#include <new>

#include "regex/chartab.h"
#include "regex/regex.h"
#include "regex/states.h"

namespace vane::rx {

namespace {

constexpr int kMaxDepth = 1000;
constexpr unsigned kMaxRepeat = 32767;
constexpr size_t kStringMax = 255;

struct CompileError {
  int code;
};

[[noreturn]] void fail(int code) { throw CompileError{code}; }

// The one static compile workspace. Reset by
// every rxcompile.
struct Workspace {
  const unsigned char* pat = nullptr;  // the pattern
  size_t len = 0;                      // its length
  size_t pos = 0;                      // position of the next token
  uint16_t options = 0;
  bool extended = false;
  RegexProgram* prog = nullptr;
  StateBlock* current = nullptr;  // newest block
  int fill = 0;                   // slots used in the newest block
  RegexState* looplist = nullptr;
  uint8_t grouptab[10] = {};  // 0x02 closed, 0x01 non-empty mark
  int depth = 0;
};

Workspace ws;

// Process-wide list of shared bit sets; only grows.
SharedCharSet* g_charsets = nullptr;

constexpr uint8_t G_MARK = 0x01;
constexpr uint8_t G_CLOSED = 0x02;

inline unsigned char peek(size_t k = 0) {
  size_t i = ws.pos + k;
  return i < ws.len ? ws.pat[i] : 0;
}

inline bool isSetKind(uint16_t kind) {
  return kind == K_CHARSET || kind == K_NOTCHARSET || kind == K_NOTCHARSETNL;
}

RegexState* newstate(uint16_t kind) {
  if (ws.fill == STATES_PER_BLOCK) {
    StateBlock* b = new (std::nothrow) StateBlock;
    if (b == nullptr) fail(RX_ESPACE);
    ws.current->link = b;
    ws.current = b;
    ws.fill = 0;
  }
  RegexState* s = &ws.current->states[ws.fill++];
  *s = RegexState{};
  s->kind = kind;
  return s;
}

RegexState* newstate(uint16_t kind, uint16_t n) {
  RegexState* s = newstate(kind);
  s->op.n = n;
  return s;
}

// Gives the newest state back to its block. A state that is not the newest
// (which the parser never asks for) is left behind as an unreferenced Empty.
void giveback(RegexState* s) {
  if (ws.fill > 0 && &ws.current->states[ws.fill - 1] == s) {
    *s = RegexState{};
    --ws.fill;
  } else {
    *s = RegexState{};
    s->kind = K_EMPTY;
  }
}

// Fills the free slots of the newest block with Stop states.
void fillStops() {
  if (ws.current == nullptr) return;
  for (int i = ws.fill; i < STATES_PER_BLOCK; ++i) ws.current->states[i] = RegexState{};
  ws.fill = STATES_PER_BLOCK;
}

void addLoop(RegexState* s) {
  s->op.looplink = ws.looplist;
  ws.looplist = s;
}

// The set with these bits from the list, or a new one added to it (with
// no use counted); null when memory runs out.
SharedCharSet* findOrMakeSet(const uint8_t bits[32]) {
  for (SharedCharSet* cs = g_charsets; cs != nullptr; cs = cs->link)
    if (std::memcmp(cs->bits, bits, 32) == 0) return cs;
  SharedCharSet* cs = new (std::nothrow) SharedCharSet;
  if (cs == nullptr) return nullptr;
  std::memcpy(cs->bits, bits, 32);
  for (int c = 0; c < 256; ++c) cs->member[c] = (bits[c >> 3] >> (c & 7)) & 1;
  cs->link = g_charsets;
  g_charsets = cs;
  return cs;
}

SharedCharSet* shareSet(const uint8_t bits[32]) {
  SharedCharSet* cs = findOrMakeSet(bits);
  if (cs == nullptr) fail(RX_ESPACE);
  ++cs->uses;
  return cs;
}

// A parsed construct: its first and last state and its non-empty mark.
struct Frag {
  RegexState* first = nullptr;
  RegexState* last = nullptr;
  bool mark = false;
};

Frag single(RegexState* s, bool mark) { return Frag{s, s, mark}; }

Frag parseAlternation();

bool atSequenceEnd() {
  unsigned char c = peek();
  if (c == 0) return true;
  if (ws.extended) return c == '|' || c == ')';
  return c == '\\' && peek(1) == ')';
}

Frag charAtom(unsigned char c) {
  if ((ws.options & RX_ICASE) && (chartype[c] & (CT_LOWER | CT_UPPER))) {
    RegexState* s = newstate(K_CHAREITHERCASE);
    s->op.ch[0] = c;
    s->op.ch[1] = casepartner[c];
    return single(s, true);
  }
  RegexState* s = newstate(K_CHAR);
  s->op.ch[0] = c;  // ch[1] stays NUL: the operand is a one-character text
  return single(s, true);
}

// ---- bracket expressions -------------------------------------------------

struct ClassDef {
  const char* name;
  uint8_t mask;
};

constexpr ClassDef kClasses[] = {
    {"alpha", CT_UPPER | CT_LOWER},
    {"upper", CT_UPPER},
    {"lower", CT_LOWER},
    {"digit", CT_DIGIT},
    {"alnum", CT_UPPER | CT_LOWER | CT_DIGIT},
    {"space", CT_SPACE},
    {"print", CT_PUNCT | CT_PRINT | CT_UPPER | CT_LOWER | CT_DIGIT},
    {"punct", CT_PUNCT},
    {"graph", CT_PUNCT | CT_UPPER | CT_LOWER | CT_DIGIT},
    {"cntrl", CT_CNTRL},
    {"xdigit", CT_DIGIT | CT_HEX},
    {"blank", 0},  // exactly tab and space
};

struct Member {
  bool isClass = false;
  unsigned char ch = 0;
  int cls = -1;  // index into kClasses
};

void addChar(uint8_t bits[32], unsigned char c) {
  if (c == 0) return;  // no set contains the byte 0
  bits[c >> 3] |= static_cast<uint8_t>(1u << (c & 7));
  if ((ws.options & RX_ICASE) && (chartype[c] & (CT_LOWER | CT_UPPER))) {
    unsigned char p = casepartner[c];
    if (p != 0) bits[p >> 3] |= static_cast<uint8_t>(1u << (p & 7));
  }
}

void addClass(uint8_t bits[32], int cls) {
  if (kClasses[cls].mask == 0) {  // blank
    addChar(bits, '\t');
    addChar(bits, ' ');
    return;
  }
  for (int c = 1; c < 256; ++c)
    if (chartype[c] & kClasses[cls].mask) addChar(bits, static_cast<unsigned char>(c));
}

Member readMember() {
  Member m;
  unsigned char c = peek();
  if (c == '[') {
    unsigned char kind = peek(1);
    if (kind == ':' || kind == '.' || kind == '=') {
      size_t start = ws.pos + 2;
      size_t q = start;
      while (q + 1 < ws.len && !(ws.pat[q] == kind && ws.pat[q + 1] == ']')) ++q;
      if (q + 1 >= ws.len) fail(RX_EBRACK);
      if (kind != ':') fail(RX_ECOLLATE);
      size_t nlen = q - start;
      for (size_t i = 0; i < sizeof kClasses / sizeof kClasses[0]; ++i) {
        if (std::strlen(kClasses[i].name) == nlen &&
            std::memcmp(kClasses[i].name, ws.pat + start, nlen) == 0) {
          m.isClass = true;
          m.cls = static_cast<int>(i);
          ws.pos = q + 2;
          return m;
        }
      }
      fail(RX_ECTYPE);
    }
  }
  m.ch = c;
  ++ws.pos;
  return m;
}

Frag bracketAtom() {
  // ws.pos is just past "[".
  uint8_t bits[32] = {};
  bool negated = false;
  if (peek() == '^') {
    negated = true;
    ++ws.pos;
  }
  bool first = true;
  for (;;) {
    unsigned char c = peek();
    if (c == 0) fail(RX_EBRACK);
    if (c == ']' && !first) {
      ++ws.pos;
      break;
    }
    Member lo;
    if (first && (c == ']' || c == '-')) {
      lo.ch = c;  // an ordinary member right after "[" or "[^"
      ++ws.pos;
    } else {
      lo = readMember();
    }
    first = false;
    bool added = false;
    // Ranges, chained: the end of one range starts the next.
    while (peek() == '-' && peek(1) != ']') {
      ++ws.pos;  // past "-"
      if (peek() == 0) fail(RX_EBRACK);
      Member hi = readMember();
      if (lo.isClass || hi.isClass) fail(RX_ERANGE);
      if (lo.ch > hi.ch) fail(RX_ERANGE);
      for (int x = lo.ch; x <= hi.ch; ++x) addChar(bits, static_cast<unsigned char>(x));
      lo = hi;
      added = true;
    }
    if (!added) {
      if (lo.isClass)
        addClass(bits, lo.cls);
      else
        addChar(bits, lo.ch);
    }
  }
  SharedCharSet* cs = shareSet(bits);
  uint16_t kind = K_CHARSET;
  if (negated) kind = (ws.options & RX_NEWLINE) ? K_NOTCHARSETNL : K_NOTCHARSET;
  RegexState* s = newstate(kind);
  s->op.set = cs;
  return single(s, true);
}

// ---- atoms -----------------------------------------------------------------

Frag groupAtom() {
  // ws.pos is just past "(" (or "\(").
  if (++ws.depth > kMaxDepth) fail(RX_ESPACE);
  if (ws.prog->groups == 0xFFFF) fail(RX_ESPACE);
  uint16_t n = ws.prog->groups++;
  Frag alt = parseAlternation();
  if (ws.extended) {
    if (peek() != ')') fail(RX_EPAREN);
    ++ws.pos;
  } else {
    if (!(peek() == '\\' && peek(1) == ')')) fail(RX_EPAREN);
    ws.pos += 2;
  }
  --ws.depth;
  if (n >= 1 && n <= 9) ws.grouptab[n] = G_CLOSED | (alt.mark ? G_MARK : 0);
  if (ws.options & RX_NOSUB) return alt;
  RegexState* save = newstate(K_GROUPSAVE, n);
  RegexState* restore = newstate(K_GROUPRESTORE, n);
  RegexState* open = newstate(K_GROUPOPEN, n);
  RegexState* close = newstate(K_GROUPCLOSE, n);
  save->next = restore;
  restore->next = open;
  open->next = alt.first;
  alt.last->next = close;
  return Frag{save, close, alt.mark};
}

Frag escapeAtom() {
  // ws.pos is at the backslash.
  unsigned char d = peek(1);
  if (d == 0) fail(RX_EESCAPE);
  ws.pos += 2;
  if (d == '<') return single(newstate(K_WORDEDGE, 0), false);
  if (d == '>') return single(newstate(K_WORDEDGE, 1), false);
  if (d >= '1' && d <= '9' && !(ws.options & RX_NOSUB)) {
    int n = d - '0';
    if (!(ws.grouptab[n] & G_CLOSED)) fail(RX_ESUBREG);
    return single(newstate(K_BACKREF, static_cast<uint16_t>(n)), ws.grouptab[n] & G_MARK);
  }
  if (d == '(' && !ws.extended) return groupAtom();
  return charAtom(d);
}

Frag parseAtom() {
  unsigned char c = peek();
  const bool nl = (ws.options & RX_NEWLINE) != 0;
  switch (c) {
    case '\\':
      return escapeAtom();
    case '.':
      ++ws.pos;
      return single(newstate(nl ? K_ANYCHARNOTNL : K_ANYCHAR), true);
    case '[':
      ++ws.pos;
      return bracketAtom();
    case '(':
      if (ws.extended) {
        ++ws.pos;
        return groupAtom();
      }
      break;
    case '^':
      if (ws.extended || ws.pos == 0) {
        ++ws.pos;
        return single(newstate(nl ? K_LINESTARTNL : K_LINESTART), false);
      }
      break;
    case '$':
      if (ws.extended || ws.pos + 1 == ws.len) {
        ++ws.pos;
        return single(newstate(nl ? K_LINEENDNL : K_LINEEND), false);
      }
      break;
    default:
      break;
  }
  ++ws.pos;
  return charAtom(c);
}

// ---- pieces ----------------------------------------------------------------

struct Piece {
  Frag f;
  bool loneChar = false;  // a Char state without closure, mergeable
};

// Reads a closure operator, if one follows: returns '*', '+', '?', '{' or 0.
int closureOp() {
  unsigned char c = peek();
  if (ws.extended) {
    if (c == '*' || c == '+' || c == '?' || c == '{') {
      ++ws.pos;
      return c;
    }
    return 0;
  }
  if (c == '*') {
    ++ws.pos;
    return c;
  }
  if (c == '\\') {
    unsigned char d = peek(1);
    if (d == '+' || d == '?' || d == '{') {
      ws.pos += 2;
      return d;
    }
  }
  return 0;
}

unsigned readNumber() {
  unsigned v = 0;
  while (peek() >= '0' && peek() <= '9') {
    if (v <= kMaxRepeat) v = v * 10 + (peek() - '0');
    ++ws.pos;
  }
  return v;
}

RegexState* copyState(const RegexState& proto) {
  RegexState* c = newstate(proto.kind);
  c->op = proto.op;
  c->len = proto.len;
  if (isSetKind(proto.kind)) ++c->op.set->uses;
  return c;
}

bool intervalOperand(const Frag& a) {
  if (a.first != a.last || a.first->next != nullptr) return false;
  switch (a.first->kind) {
    case K_ANYCHAR:
    case K_ANYCHARNOTNL:
    case K_CHAR:
    case K_CHAREITHERCASE:
    case K_CHARSET:
    case K_NOTCHARSET:
    case K_NOTCHARSETNL:
      return true;
    default:
      return false;
  }
}

Frag intervalPiece(const Frag& atom) {
  // ws.pos is just past "{" (or "\{").
  if (!(peek() >= '0' && peek() <= '9')) fail(RX_BADBR);
  unsigned m = readNumber();
  unsigned n = m;
  bool bounded = true;
  if (peek() == ',') {
    ++ws.pos;
    n = readNumber();
    if (n == 0) bounded = false;
  }
  if (peek() == '\\') ++ws.pos;
  if (peek() != '}') fail(RX_EBRACE);
  ++ws.pos;
  if (!intervalOperand(atom)) fail(RX_BADBR);
  if (m > kMaxRepeat || n > kMaxRepeat) fail(RX_BADBR);
  if (bounded && n < m) fail(RX_BADBR);

  RegexState* a = atom.first;
  if (!bounded) {
    RegexState* loop = newstate(K_BRANCH);
    loop->op.target = a;
    a->next = loop;
    RegexState* head = loop;
    for (unsigned i = 0; i < m; ++i) {
      RegexState* c = copyState(*a);
      c->next = head;
      head = c;
    }
    if (a->kind == K_ANYCHAR) addLoop(a);
    return Frag{head, loop, m >= 1};
  }
  // Bounded: the atom's own state becomes the Empty that ends the piece.
  RegexState proto = *a;
  if (isSetKind(a->kind)) --a->op.set->uses;
  a->kind = K_EMPTY;
  a->op = StateOperand{};
  a->next = nullptr;
  // The optional copies nest, x{0,3} as (x(x(x)?)?)?: a copy not taken
  // ends the piece, so each count is tried once (x?x?x? would try each
  // count in many ways before a failing continuation gives up).
  RegexState* after = a;
  for (unsigned i = m; i < n; ++i) {
    RegexState* c = copyState(proto);
    RegexState* b = newstate(K_BRANCH);
    b->op.target = c;
    c->next = after;
    b->next = a;
    after = b;
  }
  for (unsigned i = 0; i < m; ++i) {
    RegexState* c = copyState(proto);
    c->next = after;
    after = c;
  }
  return Frag{after, a, m >= 1};
}

Piece parsePiece() {
  Frag atom = parseAtom();
  int op = closureOp();
  Piece pc;
  if (op == 0) {
    pc.f = atom;
    pc.loneChar = atom.first == atom.last && atom.first->kind == K_CHAR && atom.first->next == nullptr;
    return pc;
  }
  if (op != '?' && !atom.mark) fail(RX_BADRPT);
  const bool loneAny = atom.first == atom.last && atom.first->kind == K_ANYCHAR;
  switch (op) {
    case '*': {
      RegexState* loop = newstate(K_BRANCH);
      loop->op.target = atom.first;
      atom.last->next = loop;
      if (loneAny) addLoop(atom.first);
      pc.f = Frag{loop, loop, false};
      break;
    }
    case '+': {
      RegexState* loop = newstate(K_BRANCH);
      loop->op.target = atom.first;
      atom.last->next = loop;
      if (loneAny) addLoop(atom.first);
      pc.f = Frag{atom.first, loop, true};
      break;
    }
    case '?': {
      RegexState* join = newstate(K_EMPTY);
      RegexState* b = newstate(K_BRANCH);
      b->op.target = atom.first;
      b->next = join;
      atom.last->next = join;
      pc.f = Frag{b, join, false};
      break;
    }
    default:
      pc.f = intervalPiece(atom);
      break;
  }
  return pc;
}

// ---- sequences and alternations -------------------------------------------

void appendToString(RegexState* s, unsigned char c) {
  if (s->kind == K_CHAR) {
    char* buf = static_cast<char*>(std::malloc(kStringMax + 1));
    if (buf == nullptr) fail(RX_ESPACE);
    buf[0] = static_cast<char>(s->op.ch[0]);
    buf[1] = static_cast<char>(c);
    buf[2] = '\0';
    s->op = StateOperand{};
    s->op.text = buf;
    s->len = 2;
    s->kind = K_STRING;
    return;
  }
  s->op.text[s->len++] = static_cast<char>(c);
  s->op.text[s->len] = '\0';
}

void shrinkString(RegexState* s) {
  if (s == nullptr || s->kind != K_STRING) return;
  char* p = static_cast<char*>(std::realloc(s->op.text, s->len + 1u));
  if (p == nullptr) fail(RX_ESPACE);
  s->op.text = p;
}

Frag parseSequence() {
  Frag seq;
  RegexState* mergeTo = nullptr;  // previous piece: a lone Char or an open String
  while (!atSequenceEnd()) {
    Piece pc = parsePiece();
    if (pc.loneChar && mergeTo != nullptr &&
        (mergeTo->kind == K_CHAR || mergeTo->len < kStringMax)) {
      unsigned char c = pc.f.first->op.ch[0];
      giveback(pc.f.first);
      appendToString(mergeTo, c);
      continue;
    }
    shrinkString(mergeTo);
    mergeTo = pc.loneChar ? pc.f.first : nullptr;
    if (seq.first == nullptr) {
      seq = pc.f;
    } else {
      seq.last->next = pc.f.first;
      seq.last = pc.f.last;
      seq.mark = seq.mark || pc.f.mark;
    }
  }
  shrinkString(mergeTo);
  if (seq.first == nullptr) {
    RegexState* e = newstate(K_EMPTY);
    seq = Frag{e, e, false};
  }
  return seq;
}

Frag parseAlternation() {
  Frag seq = parseSequence();
  if (!(ws.extended && peek() == '|')) return seq;
  RegexState* join = newstate(K_EMPTY);
  RegexState* firstBranch = newstate(K_BRANCH);
  firstBranch->op.target = seq.first;
  seq.last->next = join;
  RegexState* lastBranch = firstBranch;
  bool mark = seq.mark;
  while (peek() == '|') {
    ++ws.pos;
    Frag alt = parseSequence();
    RegexState* b = newstate(K_BRANCH);
    b->op.target = alt.first;
    alt.last->next = join;
    lastBranch->next = b;
    lastBranch = b;
    mark = mark && alt.mark;
  }
  RegexState* nob = newstate(K_NOBRANCH);
  nob->next = join;
  lastBranch->next = nob;
  return Frag{firstBranch, join, mark};
}

// ---- after the parse -------------------------------------------------------

const char* chooseLiteral(RegexState* first) {
  size_t best = 0;
  const char* lit = nullptr;
  for (RegexState* s = first; s != nullptr; s = s->next) {
    if (s->kind == K_STRING && s->len >= best) {
      best = s->len;
      lit = s->op.text;
    } else if (s->kind == K_CHAR && best <= 1) {
      best = 1;
      lit = reinterpret_cast<const char*>(s->op.ch);
    }
  }
  return lit;
}

void lookahead() {
  RegexState* s = ws.looplist;
  ws.looplist = nullptr;
  while (s != nullptr) {
    RegexState* following = s->op.looplink;
    s->op = StateOperand{};
    RegexState* t = s->next != nullptr ? s->next->next : nullptr;
    while (t != nullptr && (t->kind == K_EMPTY || t->kind == K_WORDEDGE || t->kind == K_GROUPOPEN ||
                            t->kind == K_GROUPSAVE || t->kind == K_GROUPRESTORE))
      t = t->next;
    int ch = -1;
    if (t != nullptr) {
      if (t->kind == K_CHAR)
        ch = t->op.ch[0];
      else if (t->kind == K_STRING)
        ch = static_cast<unsigned char>(t->op.text[0]);
      else if (t->kind == K_LINEEND)
        ch = 0;
    }
    if (ch >= 0) {
      s->kind = s->kind == K_ANYCHAR ? K_ANYCHARUNTIL : K_SEARCHFOR;
      s->op.ch[0] = static_cast<unsigned char>(ch);
    }
    s = following;
  }
}

// Start-character filter for a plain Search state (an extension: the rules'
// lookahead pass only knows a single first character). The set holds every
// byte that a match can consume first. It is computed only when it is exact
// enough to be safe: every path from the program's start that succeeds must
// consume a character (no Stop is reachable without consuming), and no
// BackRef is reachable without consuming (it might end the match with 16 at
// a start position that the filter would skip). Then a start position whose
// byte is not in the set cannot succeed, and the matcher skips it without
// changing any result. The walk is bounded; beyond the bound there is no set.
bool firstSet(const RegexState* start, uint8_t bits[32]) {
  constexpr int kMaxWalk = 128;
  const RegexState* work[kMaxWalk];
  const RegexState* seen[kMaxWalk];
  int nwork = 0, nseen = 0;
  work[nwork++] = start;
  while (nwork > 0) {
    const RegexState* s = work[--nwork];
    if (s == nullptr) return false;
    bool known = false;
    for (int i = 0; i < nseen && !known; ++i) known = seen[i] == s;
    if (known) continue;
    if (nseen == kMaxWalk) return false;
    seen[nseen++] = s;
    auto push = [&](const RegexState* t) {
      if (nwork == kMaxWalk) return false;
      work[nwork++] = t;
      return true;
    };
    switch (s->kind) {
      case K_CHAR:
        bits[s->op.ch[0] >> 3] |= static_cast<uint8_t>(1u << (s->op.ch[0] & 7));
        break;
      case K_CHAREITHERCASE:
        for (int i = 0; i < 2; ++i) bits[s->op.ch[i] >> 3] |= static_cast<uint8_t>(1u << (s->op.ch[i] & 7));
        break;
      case K_STRING: {
        unsigned char c = static_cast<unsigned char>(s->op.text[0]);
        bits[c >> 3] |= static_cast<uint8_t>(1u << (c & 7));
        break;
      }
      case K_CHARSET:
        for (int i = 0; i < 32; ++i) bits[i] |= s->op.set->bits[i];
        break;
      case K_NOTCHARSET:
      case K_NOTCHARSETNL:
        for (int i = 0; i < 32; ++i) bits[i] |= static_cast<uint8_t>(~s->op.set->bits[i]);
        break;
      case K_ANYCHAR:
      case K_ANYCHARNOTNL:
      case K_ANYCHARUNTIL:
        return false;  // any byte: no use
      case K_NOBRANCH:
        break;  // a dead end
      case K_BRANCH:
      case K_RUN:
        if (!push(s->op.target) || !push(s->next)) return false;
        break;
      case K_EMPTY:
      case K_GROUPOPEN:
      case K_GROUPCLOSE:
      case K_GROUPSAVE:
      case K_GROUPRESTORE:
      case K_WORDEDGE:
      case K_LINESTART:
      case K_LINEEND:
      case K_LINESTARTNL:
      case K_LINEENDNL:
        if (!push(s->next)) return false;
        break;
      default:  // Stop (a match without consuming), BackRef, Search kinds
        return false;
    }
  }
  bits[0] &= static_cast<uint8_t>(~1u);  // the subject's end is never a start
  int members = 0;
  for (int i = 0; i < 32; ++i) members += __builtin_popcount(bits[i]);
  return members < 200;  // a filter that lets nearly everything through costs more than it saves
}

// Loops over one byte class whose continuation cannot begin with a byte
// of the class, like [[:lower:]]+ followed by a blank: after the longest
// run the continuation either succeeds or fails, and a shorter run would
// leave a class byte where the continuation must consume its first byte
// from a disjoint set, so each retry of the loop can only fail. Such a
// Branch becomes a Run, which takes the whole run without retry points;
// the leftmost-first result is unchanged. firstSet decides what the
// continuation can begin with (and refuses when it can succeed, or reach a
// back-reference, without consuming).
void possessiveRuns(RegexProgram* prog) {
  for (StateBlock* b = prog->blocks; b != nullptr; b = b->link)
    for (RegexState& s : b->states) {
      if (s.kind != K_BRANCH) continue;
      const RegexState* body = s.op.target;
      if (body == nullptr || body->next != &s || (body->kind != K_CHARSET && body->kind != K_NOTCHARSET))
        continue;
      uint8_t follow[32] = {};
      if (!firstSet(s.next, follow)) continue;
      bool disjoint = true;
      for (int i = 0; i < 32 && disjoint; ++i) {
        const uint8_t cls = body->kind == K_CHARSET ? body->op.set->bits[i] : static_cast<uint8_t>(~body->op.set->bits[i]);
        disjoint = (follow[i] & cls) == 0;
      }
      if (disjoint) s.kind = K_RUN;
    }
}

// Numbers the Branch states 1..n in their len field and records n in the
// program, for the matcher's memo of failed retries. A program with a
// back-reference, or with more Branch states than the field counts, gets 0.
// Also counts the states that name a set (setrefs) and lists the sets of
// the first four (setlist), for use counting without a walk.
void numberBranches(RegexProgram* prog) {
  unsigned n = 0;
  bool backref = false;
  prog->backref = 0;
  prog->setrefs = 0;
  for (StateBlock* b = prog->blocks; b != nullptr; b = b->link)
    for (RegexState& s : b->states) {
      if ((isSetKind(s.kind) || s.kind == K_SEARCH) && s.op.set != nullptr && prog->setrefs < 0xFFFF) {
        if (prog->setrefs < 4) prog->setlist[prog->setrefs] = s.op.set;
        ++prog->setrefs;
      }
      if (s.kind == K_BACKREF) {
        backref = true;
        if (s.op.n > prog->backref) prog->backref = s.op.n;
      }
      if (s.kind == K_BRANCH && n < 0xFFFF) s.len = static_cast<uint16_t>(++n);
    }
  prog->branches = backref || n >= 0xFFFF ? 0 : static_cast<uint16_t>(n);
}

}  // namespace

SharedCharSet* rxcharsets() { return g_charsets; }

const SharedCharSet* rxsetof(const uint8_t bits[32]) { return findOrMakeSet(bits); }

int rxcompile(RegexProgram* prog, const char* pattern, uint16_t options) {
  if (prog == nullptr) return RX_INTERNAL;
  prog->options = static_cast<uint16_t>(options & ~RX_LITERAL);
  prog->literal = nullptr;
  prog->blocks = nullptr;
  prog->entry = nullptr;
  prog->groups = 1;
  prog->branches = 0;
  prog->backref = 0;
  prog->setrefs = 0;
  prog->shape = RX_SHAPE_GENERAL;
  prog->accept[0] = '\0';
  prog->inclass = nullptr;
  prog->prefilter = false;
  prog->startbyte = 0;
  prog->source = nullptr;
  if (pattern == nullptr) {
    prog->status = RX_INTERNAL;
    return RX_INTERNAL;
  }
  if (rxreuse(prog, pattern, options)) return RX_OK;
  ws = Workspace{};
  ws.pat = reinterpret_cast<const unsigned char*>(pattern);
  ws.len = std::strlen(pattern);
  ws.options = prog->options;
  ws.extended = (options & RX_EXTENDED) != 0;
  ws.prog = prog;
  const bool nl = (options & RX_NEWLINE) != 0;
  try {
    StateBlock* b = new (std::nothrow) StateBlock;
    if (b == nullptr) fail(RX_ESPACE);
    prog->blocks = b;
    ws.current = b;
    ws.fill = 0;

    Frag alt = parseAlternation();
    if (ws.extended ? peek() == ')' : (peek() == '\\' && peek(1) == ')')) fail(RX_EPAREN);
    if (ws.pos != ws.len) fail(RX_SYNTAX);

    const char* lit = chooseLiteral(alt.first);

    RegexState* open = newstate(K_GROUPOPEN, 0);
    RegexState* close = newstate(K_GROUPCLOSE, 0);
    open->next = alt.first;
    alt.last->next = close;
    RegexState* first = open;
    RegexState* last = close;
    if (options & RX_WHOLE) {
      RegexState* e = newstate(nl ? K_LINEENDNL : K_LINEEND);
      last->next = e;
      last = e;
    } else if (alt.first->kind != K_LINESTART && alt.first->kind != K_LINESTARTNL) {
      RegexState* search = newstate(K_SEARCH);
      search->next = open;
      first = search;
      addLoop(search);
    }
    RegexState* stop = newstate(K_STOP, 1);
    last->next = stop;

    lookahead();
    if (first->kind == K_SEARCH) {
      uint8_t bits[32] = {};
      if (firstSet(first->next, bits)) first->op.set = shareSet(bits);
    }
    if (lit != nullptr) {
      prog->literal = lit;
      prog->options |= RX_LITERAL;
    }
    fillStops();
    possessiveRuns(prog);
    numberBranches(prog);
    prog->entry = first;
    rxclassify(prog);
    // Kept with the program so that its release can offer the states for
    // reuse; without the copy they are simply freed then.
    const size_t srclen = std::strlen(pattern) + 1;
    prog->source = static_cast<char*>(std::malloc(srclen));
    if (prog->source != nullptr) std::memcpy(prog->source, pattern, srclen);
    prog->status = RX_OK;
    ws.prog = nullptr;
    ws.current = nullptr;
    return RX_OK;
  } catch (const CompileError& e) {
    fillStops();
    // Loop-list links live in operands; clear them so that the release
    // sees no stale references.
    for (RegexState* s = ws.looplist; s != nullptr;) {
      RegexState* following = s->op.looplink;
      s->op = StateOperand{};
      s = following;
    }
    ws.looplist = nullptr;
    ws.prog = nullptr;
    ws.current = nullptr;
    prog->setrefs = 0xFFFF;  // not counted yet: the release looks at every state
    rxrelease(prog);
    prog->literal = nullptr;
    prog->entry = nullptr;
    prog->options = static_cast<uint16_t>(prog->options & ~RX_LITERAL);
    prog->status = static_cast<uint16_t>(e.code);
    return e.code;
  }
}

}  // namespace vane::rx
