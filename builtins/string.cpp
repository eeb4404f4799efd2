// The string built-ins: index, length, substr, toupper, tolower, ord,
// system and close. Texts are byte strings ending at their first NUL.
#include <cstdint>
#include <cstring>

#include "builtins/builtins.h"
#include "builtins/handlers.h"
#include "eval/run.h"
#include "io/field.h"
#include "io/pipe.h"
#include "io/record.h"
#include "io/stream.h"
#include "model/convert.h"
#include "model/diag.h"
#include "regex/chartab.h"

namespace vane {

// index(s, t): position of the first t in s counted from 1, or 0.
Node* bi_index(Node* args) {
  Node* sarg = nextarg(args);
  Node* targ = nextarg(args);
  KeptText s;
  s.keep(exprstring(sarg), maychange(targ));
  const char* t = exprstring(targ);
  // Both texts end at their first NUL; an empty t is found at position 1.
  const char* hit = std::strstr(s.text(), t);
  return intnode(hit ? static_cast<int32_t>(hit - s.text() + 1) : 0);
}

// length([s]): the length of s, or of the current record.
Node* bi_length(Node* args) {
  Node* a = nextarg(args);
  if (!a) return intnode(static_cast<int32_t>(reclen & 0xffff));
  return intnode(static_cast<int32_t>(std::strlen(exprstring(a)) & 0xffff));
}

// substr(s, m[, n]): n bytes from position m (counted from 1), cut to what
// the text holds. Without n, or with a negative n, the rest of the text.
Node* bi_substr(Node* args) {
  // The usual shape, LIST(s, LIST(m, n)), is taken apart in one walk;
  // anything else goes through the general count and its messages.
  Node* sarg;
  Node* marg;
  Node* narg = nullptr;
  Node* rest = args ? args->right : nullptr;
  if (args && args->type == LIST && args->left && rest && rest->type == LIST && rest->left &&
      rest->right && rest->right->type != LIST) {
    sarg = args->left;
    marg = rest->left;
    narg = rest->right;
  } else {
    int n = argcount(args);
    sarg = nextarg(args);
    marg = nextarg(args);
    narg = n == 3 ? nextarg(args) : nullptr;
  }
  KeptText s;
  size_t stored;
  const char* text;
  if (sarg->type == FIELD && plainvalue(sarg->left) && (sarg->left->flags & F_INT)) {
    curnode = sarg;  // as the general evaluation of $k does
    Node* field = getfield(sarg->left->value.ival);
    text = field->value.s.str;
    stored = field->textlen;
  } else {
    text = exprstringlen(sarg, &stored);
  }
  bool copy = maychange(marg) || maychange(narg);
  if (copy) {
    s.keep(text, true);
    text = s.text();
    stored = std::strlen(text);
  }
  // Positions and counts are taken whole (a real beyond 32 bits
  // saturates): a start past the text gives nothing, a start of 0 or
  // less begins at the first byte, and a negative count takes the rest.
  const int64_t m = exprint(marg);
  const int64_t startpos = m - 1 < 0 ? 0 : m - 1;
  const int64_t n = narg ? exprint(narg) : -1;
  const size_t start = startpos > 0xffff ? 0xffff : static_cast<size_t>(startpos);
  size_t count = n < 0 || n > 0xffff ? 0xffff : static_cast<size_t>(n);
  // The text ends at its first NUL: only the part up to the end of the
  // wanted range needs to be searched for one.
  size_t from = static_cast<size_t>(start);
  size_t len;
  if (text == recbuf && stored == reclen) {
    len = recordtextlen();
  } else {
    size_t window = from + count < stored ? from + count : stored;
    const void* nul = std::memchr(text, 0, window);
    len = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : stored;
  }
  if (from > len) from = len;
  if (count > len - from) count = len - from;
  if (count <= 1) return shorttext(text + from, count);
  return tempstring(text + from, count);
}

namespace {

// Byte maps for the case functions: every byte of class `from` to its case
// partner, every other byte to itself. Built once, then one lookup a byte.
// ASCII letters, the bulk of most texts, are mapped eight bytes at a time
// between `first` and `last`; words holding other bytes go through the map.
struct CaseMap {
  uint8_t to[256];
  uint64_t first, last;
  explicit CaseMap(uint8_t from) {
    for (int c = 0; c < 256; ++c) to[c] = (chartype[c] & from) ? casepartner[c] : static_cast<uint8_t>(c);
    first = from == CT_LOWER ? 'a' : 'A';
    last = from == CT_LOWER ? 'z' : 'Z';
  }
  // Eight bytes below 0x80 with the letters of the range flipped in case.
  // Each byte plus at most 0x7f stays below 0x100, so no sum carries into
  // its neighbour.
  uint64_t asciiword(uint64_t w) const {
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    uint64_t atleastfirst = (w + (0x80 - first) * ones) & highs;
    uint64_t beyondlast = (w + (0x80 - last - 1) * ones) & highs;
    return w ^ ((atleastfirst & ~beyondlast) >> 2);
  }
};

// A copy of the text with every byte mapped by `map`.
Node* mapcase(Node* args, const CaseMap& map) {
  Node* a = nextarg(args);
  const char* text = a ? exprstring(a) : recbuf;
  size_t len = std::strlen(text);
  // Short results live with the other temporaries' texts (no allocation).
  Node* out = tempspace(len);
  char* copy = out->value.s.str;
  const unsigned char* from = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  for (; i + 8 <= len; i += 8) {
    uint64_t w;
    std::memcpy(&w, from + i, 8);
    if (w & 0x8080808080808080ULL) {
      for (size_t k = i; k < i + 8; ++k) copy[k] = static_cast<char>(map.to[from[k]]);
    } else {
      w = map.asciiword(w);
      std::memcpy(copy + i, &w, 8);
    }
  }
  for (; i < len; ++i) copy[i] = static_cast<char>(map.to[from[i]]);
  copy[len] = 0;
  out->textlen = static_cast<uint16_t>(len);
  return out;
}

}  // namespace

Node* bi_toupper(Node* args) {
  static const CaseMap upper(CT_LOWER);
  return mapcase(args, upper);
}
Node* bi_tolower(Node* args) {
  static const CaseMap lower(CT_UPPER);
  return mapcase(args, lower);
}

// ord(s): the first byte as a signed 8-bit number.
Node* bi_ord(Node* args) {
  const char* s = exprstring(nextarg(args));
  return intnode(static_cast<int8_t>(static_cast<unsigned char>(s[0])));
}

// system(command): the command's exit code, 255 when no interpreter runs.
// Standard output is flushed after the argument is evaluated, so that
// everything printed so far comes before the command's own output.
Node* bi_system(Node* args) {
  const char* command = exprstring(nextarg(args));
  flushstdout();
  int status = shellrun(command);
  return intnode(static_cast<int32_t>((static_cast<uint32_t>(status) >> 8) & 255));
}

// fflush(): writes what standard output holds; fflush(name): what the
// open output stream of that name holds. 0, or -1 when no output stream
// of that name is open or the writing fails.
Node* bi_fflush(Node* args) {
  int n = argcount(args);
  if (n == 0) return intnode(std::fflush(stdout) == 0 ? 0 : -1);
  return intnode(flushbyname(exprstring(nextarg(args))));
}

// close(name): 0 when a stream of that name was closed, 1 when none was open.
Node* bi_close(Node* args) {
  return closebyname(exprstring(nextarg(args))) == 0 ? falsenode : truenode;
}

}  // namespace vane
