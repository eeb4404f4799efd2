// libFuzzer target: compile a pattern, then match it and substitute with it.
// Input: byte 0 = compile options (low byte: RX_EXTENDED, RX_NOSUB, RX_ICASE,
// RX_NEWLINE, 0x40 RX_WHOLE), byte 1 = match options (bit 0 RX_NOTBOL, bit 1
// RX_NOTEOL), then the pattern, a NUL byte, and the subject.
// Subjects are cut to kMaxSubject bytes and patterns to kMaxPattern. The
// matcher remembers failed retries, which keeps loops polynomial, but not
// in programs with back-references (a retry's outcome then depends on the
// registers): those are searched in full, which can take exponential time,
// so they run only with short patterns and subjects.
// Checks: statuses are known codes; register 0 and every set group lie in
// the subject, start before end; rxsubstitute hands back a text that equals
// the subject when nothing was replaced, and replaces as many matches with
// a plain replacement as with one that names groups.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "regex/regex.h"
#include "regex/states.h"

using namespace vane::rx;

namespace {
constexpr size_t kMaxPattern = 96;
constexpr size_t kMaxSubject = 48;
constexpr size_t kMaxBackrefPattern = 16;
constexpr size_t kMaxBackrefSubject = 10;

bool hasBackref(const RegexProgram& p) {
  for (const StateBlock* b = p.blocks; b != nullptr; b = b->link)
    for (const RegexState& s : b->states)
      if (s.kind == K_BACKREF) return true;
  return false;
}

void checkRegister(const RegexRegister& r, const char* s, size_t len) {
  if (r.startpos == nullptr && r.endpos == nullptr) return;
  if (r.startpos == nullptr || r.endpos == nullptr) return;  // a group still open is possible
  if (r.startpos < s || r.endpos > s + len || r.startpos > r.endpos) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint16_t copts = data[0] & (RX_EXTENDED | RX_NOSUB | RX_ICASE | RX_NEWLINE | RX_WHOLE);
  const uint16_t mopts = static_cast<uint16_t>(((data[1] & 1) ? RX_NOTBOL : 0) |
                                               ((data[1] & 2) ? RX_NOTEOL : 0));
  const char* rest = reinterpret_cast<const char*>(data + 2);
  size_t restlen = size - 2;
  const void* nul = std::memchr(rest, 0, restlen);
  size_t plen = nul ? static_cast<size_t>(static_cast<const char*>(nul) - rest) : restlen;
  std::string pattern(rest, plen < kMaxPattern ? plen : kMaxPattern);
  std::string subject;
  if (nul) {
    const char* s = static_cast<const char*>(nul) + 1;
    size_t slen = restlen - plen - 1;
    subject.assign(s, slen < kMaxSubject ? slen : kMaxSubject);
    subject = subject.c_str();  // the subject ends at its first NUL
  }

  RegexProgram p;
  if (rxcompile(&p, pattern.c_str(), copts) != RX_OK) return 0;
  if (hasBackref(p)) {
    if (pattern.size() > kMaxBackrefPattern) {
      rxrelease(&p);
      return 0;
    }
    if (subject.size() > kMaxBackrefSubject) subject.resize(kMaxBackrefSubject);
  }
  RegexRegister regs[10];
  int st = rxmatch(&p, subject.c_str(), 10, regs, mopts);
  if (st != RX_OK && st != RX_NOMATCH && st != RX_INTERNAL) std::abort();
  if (p.status != st) std::abort();
  if (st == RX_OK) {
    if (regs[0].startpos == nullptr || regs[0].endpos == nullptr) std::abort();
    for (const RegexRegister& r : regs) checkRegister(r, subject.c_str(), subject.size());
  }
  // Fewer registers than groups, and none at all.
  RegexRegister two[2];
  int st2 = rxmatch(&p, subject.c_str(), 2, two, mopts);
  if (st2 != RX_OK && st2 != RX_NOMATCH && st2 != RX_INTERNAL) std::abort();
  rxmatch(&p, subject.c_str(), 0, nullptr, mopts);

  char* out = nullptr;
  int which = data[1] >> 4;
  int sst = rxsubstitute(&p, "[&\\1\\\\]", subject.c_str(), &out, 8, &which);
  if (sst != RX_OK && sst != RX_NOMATCH) std::abort();
  if (out == nullptr) std::abort();
  if (sst == RX_NOMATCH && (which != 0 || subject != out)) std::abort();
  if (sst == RX_OK && which < 1) std::abort();
  std::free(out);
  // A plain replacement asks the matcher for the whole match only: the
  // same matches must be found and replaced.
  char* plain = nullptr;
  int plainwhich = data[1] >> 4;
  int pst = rxsubstitute(&p, "-", subject.c_str(), &plain, 8, &plainwhich);
  if (pst != sst || plainwhich != which || plain == nullptr) std::abort();
  std::free(plain);
  rxrelease(&p);
  return 0;
}
