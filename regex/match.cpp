// The backtracking matcher.
//
// Mended limit (HOST.md, "Limits kept, and limits mended"): the backtracking
// stack is not fixed at 256 entries. It starts as a local array (so the
// common match allocates nothing) and spills to a heap buffer that doubles
// whenever it fills. Status 16 for an exhausted stack remains only for a
// failing allocation.
#include <cstdlib>
#include <cstring>
#include <new>

#include "regex/chartab.h"
#include "regex/regex.h"
#include "regex/states.h"

namespace vane::rx {

namespace {

// One stack entry: a retry point (state, position), or for GroupSave a saved
// register pair (startpos, endpos) lying under the GroupRestore retry point.
struct Entry {
  const void* a;
  const void* b;
};

constexpr size_t kLocalEntries = 256;

// Branch visits after which the matcher starts remembering failed retries.
// Ordinary matches stay below it and allocate nothing.
constexpr unsigned long kMemoAfter = 4096;
// Largest memo, in bits (32 MB); beyond it the matcher goes on without one.
constexpr size_t kMemoMaxBits = size_t{1} << 28;

// The matcher's bottom state: Stop with operand 0 (fail).
const RegexState kBottom{};

inline bool isWordChar(unsigned char c) {
  return (chartype[c] & (CT_LOWER | CT_UPPER | CT_DIGIT)) != 0 || c == '_';
}

// The required-literal prefilter: does the subject hold the literal's first
// characters (up to four) anywhere?
bool prefilterPasses(const char* subject, const char* literal) {
  char needle[5];
  size_t k = 0;
  while (k < 4 && literal[k] != '\0') {
    needle[k] = literal[k];
    ++k;
  }
  needle[k] = '\0';
  return std::strstr(subject, needle) != nullptr;
}

// Whether the subject at p holds the n bytes of text (a String's, which
// holds no NUL: the comparison stops at the subject's end by itself, so
// the subject's length is not needed). Mismatches usually come within a
// byte or two, sooner than a call to memcmp would return.
inline bool stringat(const unsigned char* p, const char* text, size_t n) {
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 1; i < n; ++i)
    if (p[i] != t[i]) return false;
  return true;
}

struct Stack {
  Entry local[kLocalEntries];
  Entry* base = local;
  Entry* top = local;
  Entry* limit = local + kLocalEntries;

  Stack() = default;
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;
  ~Stack() {
    if (base != local) std::free(base);
  }

  // Doubles the stack; false when memory runs out.
  bool grow() {
    size_t used = static_cast<size_t>(top - base);
    size_t cap = static_cast<size_t>(limit - base);
    size_t newcap = cap * 2;
    if (newcap / 2 != cap || newcap > SIZE_MAX / sizeof(Entry)) return false;
    Entry* p;
    if (base == local) {
      p = static_cast<Entry*>(std::malloc(newcap * sizeof(Entry)));
      if (p == nullptr) return false;
      std::memcpy(p, local, used * sizeof(Entry));
    } else {
      p = static_cast<Entry*>(std::realloc(base, newcap * sizeof(Entry)));
      if (p == nullptr) return false;
    }
    base = p;
    top = p + used;
    limit = p + newcap;
    return true;
  }
};

}  // namespace

// The literal a state stands for (Char or String), or null.
static const char* literalof(const RegexState* st) {
  if (st->kind == K_STRING) return st->op.text;
  if (st->kind == K_CHAR) return reinterpret_cast<const char*>(st->op.ch);
  return nullptr;
}

// Adds the bytes one state of a byte class accepts to bits (bit c % 8 of
// byte c / 8 for byte c); false for a state of another kind.
static bool classbits(const RegexState* st, uint8_t bits[32]) {
  auto add = [&](unsigned char c) { bits[c >> 3] |= static_cast<uint8_t>(1u << (c & 7)); };
  switch (st->kind) {
    case K_CHAR:
      add(st->op.ch[0]);
      return true;
    case K_CHAREITHERCASE:
      add(st->op.ch[0]);
      add(st->op.ch[1]);
      return true;
    case K_CHARSET:
      std::memcpy(bits, st->op.set->bits, 32);
      return true;
    case K_NOTCHARSET:
    case K_NOTCHARSETNL:
      for (int i = 0; i < 32; ++i) bits[i] = static_cast<uint8_t>(~st->op.set->bits[i]);
      if (st->kind == K_NOTCHARSETNL) bits['\n' >> 3] &= static_cast<uint8_t>(~(1u << ('\n' & 7)));
      bits[0] &= static_cast<uint8_t>(~1u);  // the subject's end
      return true;
    default:
      return false;
  }
}

// An unanchored program whose whole-match group is one byte class, or one
// byte class under "+", and then accepts (st: the state after the group's
// opening): RX_SHAPE_CLASS or RX_SHAPE_CLASSRUN with its table. The match
// is then the first byte of the class, and with "+" the run of class bytes
// from there (the loop takes as many as it can before anything else).
static bool classifybyteclass(RegexProgram* prog, const RegexState* st) {
  uint8_t bits[32] = {};
  if (!classbits(st, bits)) return false;
  const RegexState* close = st->next;
  bool run = false;
  if (close && close->kind == K_BRANCH && close->op.target == st) {
    run = true;
    close = close->next;
  }
  if (!run && st->kind == K_CHAR) return false;  // a lone character: RX_SHAPE_LITERAL
  if (!close || close->kind != K_GROUPCLOSE || close->op.n != 0 || !close->next ||
      close->next->kind != K_STOP || close->next->op.n != 1)
    return false;
  const SharedCharSet* set = rxsetof(bits);
  if (set == nullptr) return false;  // no memory for the table: the states do it
  prog->inclass = set->member;
  prog->shape = run ? RX_SHAPE_CLASSRUN : RX_SHAPE_CLASS;
  return true;
}

// An unanchored program whose whole-match group holds one literal, or an
// alternation of literals (Branch chain, each target a literal leading to
// the join, ended by NoBranch), and then accepts. Such a program matches at
// the first position where one of its literals starts, the first listed
// winning there: one scan for candidate bytes instead of running states.
void rxclassify(RegexProgram* prog) {
  prog->shape = RX_SHAPE_GENERAL;
  prog->accept[0] = '\0';
  prog->inclass = nullptr;
  prog->prefilter = true;
  prog->startbyte = 0;
  if (prog->entry && prog->entry->kind != K_SEARCH && prog->entry->kind != K_SEARCHFOR) {
    const RegexState* first = prog->entry;
    while (first && (first->kind == K_GROUPOPEN || first->kind == K_EMPTY ||
                     first->kind == K_LINESTART || first->kind == K_LINESTARTNL))
      first = first->next;
    prog->prefilter = !first || !(first->kind == K_CHAR || first->kind == K_STRING ||
                                  first->kind == K_CHAREITHERCASE || first->kind == K_CHARSET ||
                                  first->kind == K_NOTCHARSET || first->kind == K_NOTCHARSETNL);
    // A program anchored at the subject's start whose first state is a
    // character: a subject that starts otherwise fails without a run.
    bool atstart = false;
    for (const RegexState* t = prog->entry; t && t != first; t = t->next)
      if (t->kind == K_LINESTART) atstart = true;
    if (atstart && first && (first->kind == K_CHAR || first->kind == K_STRING))
      prog->startbyte = first->kind == K_CHAR ? first->op.ch[0] : static_cast<unsigned char>(first->op.text[0]);
  }
  const RegexState* st = prog->entry;
  if (!st || (st->kind != K_SEARCH && st->kind != K_SEARCHFOR)) return;
  st = st->next;
  if (!st || st->kind != K_GROUPOPEN || st->op.n != 0) return;
  st = st->next;
  if (!st) return;
  const RegexState* close;
  if (classifybyteclass(prog, st)) return;
  if (literalof(st)) {
    close = st->next;
    prog->shape = RX_SHAPE_LITERAL;
  } else {
    const RegexState* join = nullptr;
    size_t naccept = 0;
    for (; st && st->kind == K_BRANCH; st = st->next) {
      const RegexState* alt = st->op.target;
      const char* lit = alt ? literalof(alt) : nullptr;
      if (!lit || !alt->next || alt->next->kind != K_EMPTY) return;
      if (join && alt->next != join) return;
      join = alt->next;
      if (!std::memchr(prog->accept, lit[0], naccept)) {
        if (naccept + 1 >= sizeof prog->accept) return;
        prog->accept[naccept++] = lit[0];
        prog->accept[naccept] = '\0';
      }
    }
    if (!st || st->kind != K_NOBRANCH || st->next != join || !join) return;
    close = join->next;
    prog->shape = RX_SHAPE_LITERALS;
  }
  if (!close || close->kind != K_GROUPCLOSE || close->op.n != 0 || !close->next ||
      close->next->kind != K_STOP || close->next->op.n != 1) {
    prog->shape = RX_SHAPE_GENERAL;
    prog->accept[0] = '\0';
    prog->inclass = nullptr;
  }
}

// Leftmost match of an alternation of literals: the first position holding
// one of the accept bytes where an alternative fits, the first alternative
// listed that fits there. The C library's strcspn finds the accept bytes
// (at most 15) comparing many subject bytes at a time.
static const char* matchliterals(const RegexProgram* prog, const char* subject, size_t* len) {
  const RegexState* branches = prog->entry->next->next;
  for (const char* p = subject;; ++p) {
    p += std::strcspn(p, prog->accept);
    if (*p == '\0') return nullptr;
    for (const RegexState* b = branches; b->kind == K_BRANCH; b = b->next) {
      const RegexState* alt = b->op.target;
      const char* lit = literalof(alt);
      if (lit[0] != *p) continue;
      size_t n = alt->kind == K_STRING ? alt->len : 1;
      // A literal holds no NUL, so the comparison stops at the subject's end.
      size_t i = 1;
      while (i < n && p[i] == lit[i]) ++i;
      if (i == n) {
        *len = n;
        return p;
      }
    }
  }
}

// Leftmost match of a byte class, or of the longest run of its bytes.
static const char* matchclass(const RegexProgram* prog, const char* subject, size_t* len) {
  const uint8_t* in = prog->inclass;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(subject);
  while (*p != 0 && !in[*p]) ++p;
  if (*p == 0) return nullptr;
  const unsigned char* q = p + 1;
  if (prog->shape == RX_SHAPE_CLASSRUN)
    while (in[*q]) ++q;  // the byte 0 is no member: the run ends at the subject's end
  *len = static_cast<size_t>(q - p);
  return reinterpret_cast<const char*>(p);
}

int rxmatch(RegexProgram* prog, const char* subject, int nregs, RegexRegister* regs,
            uint16_t options) {
  if (prog == nullptr) return RX_INTERNAL;
  if (subject == nullptr || prog->entry == nullptr) {
    prog->status = RX_INTERNAL;
    return RX_INTERNAL;
  }
  // A back-reference needs the register of its group, however few the
  // caller brings: the match then runs with ten registers and hands back
  // the ones asked for.
  if (regs != nullptr && static_cast<unsigned>(nregs > 0 ? nregs : 0) <= prog->backref) {
    RegexRegister all[10];
    const int status = rxmatch(prog, subject, 10, all, options);
    for (int i = 0; i < nregs; ++i) regs[i] = all[i];
    return status;
  }
  // Without the caller's registers the match uses ten of its own (made
  // only then: every match through here would otherwise clear them).
  alignas(RegexRegister) unsigned char internal[10 * sizeof(RegexRegister)];
  if (regs == nullptr) {
    regs = reinterpret_cast<RegexRegister*>(internal);
    for (int i = 0; i < 10; ++i) new (&regs[i]) RegexRegister{};
    nregs = 10;
  }
  const unsigned nr = nregs > 0 ? static_cast<unsigned>(nregs) : 0u;
  const bool notbol = (options & RX_NOTBOL) != 0;
  const bool noteol = (options & RX_NOTEOL) != 0;

  if (prog->shape != RX_SHAPE_GENERAL) {
    const char* at;
    size_t len;
    if (prog->shape == RX_SHAPE_LITERAL) {
      const RegexState* lit = prog->entry->next->next;
      at = std::strstr(subject, literalof(lit));
      len = lit->kind == K_STRING ? lit->len : 1;
    } else if (prog->shape == RX_SHAPE_LITERALS) {
      at = matchliterals(prog, subject, &len);
    } else {
      at = matchclass(prog, subject, &len);
    }
    if (!at) {
      prog->status = RX_NOMATCH;
      return RX_NOMATCH;
    }
    for (unsigned i = 0; i < nr; ++i) regs[i] = RegexRegister{};
    if (nr > 0) regs[0] = RegexRegister{at, at + len};
    prog->status = RX_OK;
    return RX_OK;
  }

  // The prefilter pays off for programs tried at many positions, and for
  // anchored ones that start with a loop; an anchored program that starts
  // with a character fails there at once when the subject does not fit.
  if (!notbol && prog->prefilter && (prog->options & RX_LITERAL) && prog->literal != nullptr &&
      !prefilterPasses(subject, prog->literal)) {
    prog->status = RX_NOMATCH;
    return RX_NOMATCH;
  }
  for (unsigned i = 0; i < nr; ++i) regs[i] = RegexRegister{};
  if (prog->startbyte && !notbol && static_cast<unsigned char>(*subject) != prog->startbyte) {
    prog->status = RX_NOMATCH;
    return RX_NOMATCH;
  }

  const unsigned char* const s = reinterpret_cast<const unsigned char*>(subject);
  // The subject's end, found on first need: anchored programs that fail
  // early never scan the whole subject.
  const unsigned char* endp = nullptr;
  auto end_ = [&]() {
    if (!endp) endp = s + std::strlen(subject);
    return endp;
  };
  Stack stack;
  Entry* top = stack.top;
  // Memo of (Branch state, position) pairs already tried. The compiler
  // rejects loops whose body can match empty, so a pair is met again only
  // after everything reachable from it has failed; without back-references
  // that outcome does not depend on the registers, and trying the pair
  // again can only fail again. It bounds the work by the number of Branch
  // states times the subject's length, where nested or adjacent loops
  // would otherwise take exponential or high polynomial time.
  unsigned long branchvisits = 0;
  uint8_t* memo = nullptr;
  size_t memowidth = 0;  // positions per Branch state: subject length + 1
  // Pushes an entry; on allocation failure the match ends with status 16.
#define RX_PUSH(x, y)                   \
  do {                                  \
    if (top == stack.limit) {           \
      stack.top = top;                  \
      if (!stack.grow()) goto nomemory; \
      top = stack.top;                  \
    }                                   \
    top->a = (x);                       \
    top->b = (y);                       \
    ++top;                              \
  } while (0)

  top->a = &kBottom;
  top->b = s;
  ++top;

  const RegexState* st = prog->entry;
  const unsigned char* p = s;
  int status;
  for (;;) {
    switch (st->kind) {
      case K_STOP:
        status = st->op.n ? RX_OK : RX_NOMATCH;
        goto done;
      case K_LINESTART:
        if (p == s && !notbol) {
          st = st->next;
          continue;
        }
        break;
      case K_LINESTARTNL:
        if ((p != s && p[-1] == '\n') || (p == s && !notbol)) {
          st = st->next;
          continue;
        }
        break;
      case K_LINEEND:
        if (*p == 0 && !noteol) {
          st = st->next;
          continue;
        }
        break;
      case K_LINEENDNL:
        if (*p == '\n' || (*p == 0 && !noteol)) {
          st = st->next;
          continue;
        }
        break;
      case K_ANYCHAR:
        if (*p != 0) {
          ++p;
          st = st->next;
          continue;
        }
        break;
      case K_ANYCHARNOTNL:
        if (*p != 0 && *p != '\n') {
          ++p;
          st = st->next;
          continue;
        }
        break;
      case K_ANYCHARUNTIL: {
        if (*p == 0) break;
        const unsigned char ch = st->op.ch[0];
        const unsigned char* q =
            ch == 0 ? end_()
                    : static_cast<const unsigned char*>(std::memchr(p + 1, ch, end_() - (p + 1)));
        if (q == nullptr) break;
        p = q;
        st = st->next;
        continue;
      }
      case K_CHARSET:
        if (st->op.set->has(*p)) {  // no set holds the byte 0
          ++p;
          st = st->next;
          continue;
        }
        break;
      case K_NOTCHARSETNL:
        if (*p == '\n') break;
        [[fallthrough]];
      case K_NOTCHARSET:
        if (*p != 0 && !st->op.set->has(*p)) {
          ++p;
          st = st->next;
          continue;
        }
        break;
      case K_CHAR:
        if (*p == st->op.ch[0]) {  // the operand is never NUL
          ++p;
          st = st->next;
          continue;
        }
        break;
      case K_CHAREITHERCASE:
        if (*p != 0 && (*p == st->op.ch[0] || *p == st->op.ch[1])) {
          ++p;
          st = st->next;
          continue;
        }
        break;
      case K_STRING:
        if (*p == static_cast<unsigned char>(st->op.text[0]) && stringat(p, st->op.text, st->len)) {
          p += st->len;
          st = st->next;
          continue;
        }
        break;
      case K_BRANCH:
        if (memo != nullptr) {
          const size_t bit = (st->len - 1u) * memowidth + static_cast<size_t>(p - s);
          const uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
          if (memo[bit >> 3] & mask) break;
          memo[bit >> 3] |= mask;
        } else if (++branchvisits == kMemoAfter && prog->branches != 0) {
          memowidth = static_cast<size_t>(end_() - s) + 1;
          if (memowidth <= kMemoMaxBits / prog->branches)
            memo = static_cast<uint8_t*>(std::calloc((prog->branches * memowidth + 7) / 8, 1));
        }
        RX_PUSH(st->next, p);
        st = st->op.target;
        continue;
      case K_RUN: {
        const RegexState* body = st->op.target;
        const SharedCharSet* cs = body->op.set;
        if (body->kind == K_CHARSET) {
          while (cs->has(*p)) ++p;  // no set holds the byte 0
        } else {
          while (*p != 0 && !cs->has(*p)) ++p;
        }
        st = st->next;
        continue;
      }
      case K_NOBRANCH:
        break;
      case K_EMPTY:
        st = st->next;
        continue;
      case K_WORDEDGE: {
        const bool before = p != s && isWordChar(p[-1]);
        const bool after = isWordChar(*p);
        if (st->op.n == 0 ? (!before && after) : (before && !after)) {
          st = st->next;
          continue;
        }
        break;
      }
      case K_GROUPOPEN:
        if (st->op.n < nr) regs[st->op.n].startpos = reinterpret_cast<const char*>(p);
        st = st->next;
        continue;
      case K_GROUPCLOSE:
        if (st->op.n < nr) regs[st->op.n].endpos = reinterpret_cast<const char*>(p);
        st = st->next;
        continue;
      case K_GROUPSAVE: {
        const unsigned n = st->op.n;
        if (n < nr)
          RX_PUSH(regs[n].startpos, regs[n].endpos);
        else
          RX_PUSH(nullptr, nullptr);
        RX_PUSH(st->next, p);  // GroupRestore, reached only by popping
        st = st->next->next;   // GroupOpen
        continue;
      }
      case K_GROUPRESTORE: {
        --top;  // the saved pair
        const unsigned n = st->op.n;
        if (n < nr) {
          regs[n].startpos = static_cast<const char*>(top->a);
          regs[n].endpos = static_cast<const char*>(top->b);
        }
        break;
      }
      case K_BACKREF: {
        const unsigned n = st->op.n;
        if (n >= nr || regs[n].startpos == nullptr || regs[n].endpos == nullptr ||
            regs[n].endpos < regs[n].startpos) {
          status = RX_INTERNAL;
          goto done;
        }
        const size_t len = static_cast<size_t>(regs[n].endpos - regs[n].startpos);
        if (static_cast<size_t>(end_() - p) >= len && std::memcmp(p, regs[n].startpos, len) == 0) {
          p += len;
          st = st->next;
          continue;
        }
        break;
      }
      case K_SEARCH:
        if (st->op.set != nullptr) {
          // Start-character filter (see firstSet in compile.cpp): positions
          // whose byte cannot start a match, and the end, are skipped.
          const SharedCharSet* cs = st->op.set;
          while (*p != 0 && !cs->has(*p)) ++p;
          if (*p == 0) break;
        }
        if (*p != 0) RX_PUSH(st, p + 1);
        st = st->next;
        continue;
      case K_SEARCHFOR: {
        const unsigned char ch = st->op.ch[0];
        const unsigned char* q =
            ch == 0 ? end_() : static_cast<const unsigned char*>(std::memchr(p, ch, end_() - p));
        if (q == nullptr) break;
        if (q != end_()) RX_PUSH(st, q + 1);
        p = q;
        st = st->next;
        continue;
      }
      default:
        status = RX_INTERNAL;
        goto done;
    }
    // Fail: resume at the newest retry point.
    --top;
    st = static_cast<const RegexState*>(top->a);
    p = static_cast<const unsigned char*>(top->b);
  }
#undef RX_PUSH

nomemory:
  status = RX_INTERNAL;
done:
  std::free(memo);
  prog->status = static_cast<uint16_t>(status);
  return status;
}

}  // namespace vane::rx
