// The substitution engine behind sub and gsub.
#include <cstdlib>
#include <cstring>

#include "regex/regex.h"

namespace vane::rx {

namespace {

// The result buffer: grows geometrically, keeps two bytes in reserve.
struct Buffer {
  char* data = nullptr;
  size_t size = 0;
  size_t used = 0;

  // Makes room for n more characters (and the final NUL); false when the
  // reallocation fails (the buffer is then freed).
  bool reserve(size_t n) {
    if (used + n < size - 2) return true;
    size_t newsize = size;
    while (used + n >= newsize - 2) {
      size_t grown = newsize * 2 + n;
      if (grown < newsize) {  // size_t overflow: give up like a failing allocation
        release();
        return false;
      }
      newsize = grown;
    }
    char* p = static_cast<char*>(std::realloc(data, newsize));
    if (p == nullptr) {
      release();
      return false;
    }
    data = p;
    size = newsize;
    return true;
  }
  bool append(const char* text, size_t n) {
    if (n == 0) return true;
    if (!reserve(n)) return false;
    std::memcpy(data + used, text, n);
    used += n;
    return true;
  }
  bool put(char c) {
    if (!reserve(1)) return false;
    data[used++] = c;
    return true;
  }
  void release() {
    std::free(data);
    data = nullptr;
    size = used = 0;
  }
};

bool appendRegister(Buffer& buf, const RegexRegister& r) {
  if (r.startpos == nullptr || r.endpos == nullptr || r.endpos < r.startpos) return true;
  return buf.append(r.startpos, static_cast<size_t>(r.endpos - r.startpos));
}

// Appends the expansion of the replacement for one match.
bool expand(Buffer& buf, const char* replacement, const RegexRegister regs[10]) {
  for (const char* r = replacement; *r != '\0'; ++r) {
    if (*r == '&') {
      if (!appendRegister(buf, regs[0])) return false;
    } else if (*r == '\\') {
      const char d = r[1];
      if (d == '\0') {
        if (!buf.put('\\')) return false;
      } else {
        ++r;
        if (d >= '0' && d <= '9') {
          if (!appendRegister(buf, regs[d - '0'])) return false;
        } else if (!buf.put(d)) {
          return false;
        }
      }
    } else if (!buf.put(*r)) {
      return false;
    }
  }
  return true;
}

// Registers a match needs for the replacement: all ten when it names a
// group (\0 to \9), else the whole match alone (a back-reference in the
// pattern gets its registers from rxmatch however few are asked for).
int registersfor(const char* replacement) {
  for (const char* r = std::strchr(replacement, '\\'); r; r = std::strchr(r + 2, '\\')) {
    if (r[1] >= '0' && r[1] <= '9') return 10;
    if (r[1] == '\0') break;
  }
  return 1;
}

// The substitution loop. `first` is the subject's first match when the
// caller has already found it (its registers, `nregs` of them), else null.
int substitutefrom(RegexProgram* prog, const char* replacement, const char* subject, char** result,
                   size_t initsize, int* which, int nregs, const RegexRegister* first) {
  const int wanted = which != nullptr ? *which : 0;

  Buffer buf;
  // The runtime passes 256; anything below a few bytes cannot hold the
  // reserve of two and is raised (invisible: the result is shrunk anyway).
  buf.size = initsize < 8 ? 8 : initsize;
  buf.data = static_cast<char*>(std::malloc(buf.size));
  if (buf.data == nullptr) {
    prog->status = RX_ESPACE;
    return RX_ESPACE;
  }

  // A replacement without '&' and '\\' is copied as it stands.
  const size_t replen = std::strlen(replacement);
  const bool plain = std::strpbrk(replacement, "&\\") == nullptr;

  const char* p = subject;
  uint16_t mopts = 0;
  int count = 0;
  int replaced = 0;
  bool ok = true;
  RegexRegister regs[10];
  if (first != nullptr) {
    for (int i = 0; i < nregs; ++i) regs[i] = first[i];
  }
  for (;;) {
    if (first != nullptr) {
      first = nullptr;  // found by the caller
    } else if (rxmatch(prog, p, nregs, regs, mopts) != RX_OK) {
      break;
    }
    mopts = RX_NOTBOL;
    const char* ms = regs[0].startpos;
    const char* me = regs[0].endpos;
    if (ms == nullptr || me == nullptr || ms < p || me < ms) break;  // cannot happen
    if (!(ok = buf.append(p, static_cast<size_t>(ms - p)))) break;
    ++count;
    if (wanted == 0 || wanted == count) {
      if (!(ok = plain ? buf.append(replacement, replen) : expand(buf, replacement, regs))) break;
      ++replaced;
    } else if (!(ok = buf.append(ms, static_cast<size_t>(me - ms)))) {
      break;
    }
    p = me;
    if (*p == '\0') break;
    if (ms == me) {
      // An empty match: copy one character and move on. Reaching the end
      // this way ends the loop too, so /x*/ in abc gives -a-b-c and not
      // -a-b-c-.
      if (!(ok = buf.put(*p))) break;
      ++p;
      if (*p == '\0') break;
    }
  }
  if (ok) ok = buf.append(p, std::strlen(p));
  if (!ok) {
    buf.release();
    prog->status = RX_ESPACE;
    return RX_ESPACE;
  }
  buf.data[buf.used] = '\0';
  *result = buf.data;  // the callers copy or adopt it for a moment: not worth shrinking
  if (which != nullptr) *which = replaced;
  const int status = replaced >= 1 ? RX_OK : RX_NOMATCH;
  prog->status = static_cast<uint16_t>(status);
  return status;
}

// The arguments both entry points need: RX_OK, or RX_INTERNAL (recorded in
// the program when there is one).
int checkarguments(RegexProgram* prog, const char* replacement, const char* subject, char** result) {
  if (prog == nullptr) return RX_INTERNAL;
  if (replacement == nullptr || subject == nullptr || result == nullptr) {
    prog->status = RX_INTERNAL;
    return RX_INTERNAL;
  }
  return RX_OK;
}

}  // namespace

int rxsubstitute(RegexProgram* prog, const char* replacement, const char* subject,
                 char** result, size_t initsize, int* which) {
  if (const int bad = checkarguments(prog, replacement, subject, result)) return bad;
  return substitutefrom(prog, replacement, subject, result, initsize, which, registersfor(replacement),
                        nullptr);
}

int rxsubstituteifmatch(RegexProgram* prog, const char* replacement, const char* subject,
                        char** result, size_t initsize, int* which) {
  if (const int bad = checkarguments(prog, replacement, subject, result)) return bad;
  const int nregs = registersfor(replacement);
  RegexRegister regs[10];
  if (rxmatch(prog, subject, nregs, regs, 0) != RX_OK) {
    // What the loop would give, a copy of the subject, is not made.
    *result = nullptr;
    if (which != nullptr) *which = 0;
    prog->status = RX_NOMATCH;
    return RX_NOMATCH;
  }
  return substitutefrom(prog, replacement, subject, result, initsize, which, nregs, regs);
}

}  // namespace vane::rx
