// Helpers shared by the regex tests.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "regex/regex.h"
#include "regex/states.h"

namespace rxtest {

using namespace vane::rx;

// A compiled program that releases itself.
struct Prog {
  RegexProgram p;
  int rc;
  Prog(const char* pattern, uint16_t options = RX_EXTENDED) { rc = rxcompile(&p, pattern, options); }
  Prog(const std::string& pattern, uint16_t options = RX_EXTENDED)
      : Prog(pattern.c_str(), options) {}
  ~Prog() {
    if (rc == RX_OK) rxrelease(&p);
  }
  Prog(const Prog&) = delete;
  Prog& operator=(const Prog&) = delete;
};

using Span = std::pair<int, int>;  // (-1, -1) for an unset register
constexpr Span kUnset{-1, -1};

inline Span spanOf(const RegexRegister& r, const char* subject) {
  if (r.startpos == nullptr || r.endpos == nullptr) return kUnset;
  return {static_cast<int>(r.startpos - subject), static_cast<int>(r.endpos - subject)};
}

// The states reachable from the entry along next links only.
inline std::vector<const RegexState*> mainChain(const RegexProgram& p) {
  std::vector<const RegexState*> v;
  for (const RegexState* s = p.entry; s != nullptr; s = s->next) v.push_back(s);
  return v;
}

inline int countBlocks(const RegexProgram& p) {
  int n = 0;
  for (const StateBlock* b = p.blocks; b != nullptr; b = b->link) ++n;
  return n;
}

// Printable form of a pattern or subject for failure messages.
inline std::string show(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

// A small deterministic generator (xorshift), independent of the standard
// library's distributions. `offset` keeps each test's sequence of its own.
struct Rng {
  uint64_t s;
  Rng(uint64_t seed, uint64_t offset) : s(seed * 0x9E3779B97F4A7C15ull + offset) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s >> 16);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

}  // namespace rxtest
