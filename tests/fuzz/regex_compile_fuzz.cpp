// libFuzzer target: rxcompile on arbitrary pattern text and options.
// Input: byte 0 and 1 are the option word (RX_LITERAL is stripped by the
// compiler itself), the rest is the pattern (cut at its first NUL).
// Checks: the status is a known code, a failed program holds no blocks, a
// compiled program has an entry and every state kind is valid; nothing leaks
// (LeakSanitizer) and nothing is read out of bounds (AddressSanitizer).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "regex/regex.h"
#include "regex/states.h"

using namespace vane::rx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint16_t options = static_cast<uint16_t>(data[0] | (data[1] << 8));
  std::string pattern(reinterpret_cast<const char*>(data + 2), size - 2);
  RegexProgram p;
  int rc = rxcompile(&p, pattern.c_str(), options);
  if (rc < 0 || rc > RX_INTERNAL || p.status != rc) std::abort();
  if (rc != RX_OK) {
    if (p.blocks != nullptr || p.entry != nullptr) std::abort();
    return 0;
  }
  if (p.entry == nullptr || p.blocks == nullptr || p.groups < 1) std::abort();
  for (const StateBlock* b = p.blocks; b != nullptr; b = b->link)
    for (const RegexState& s : b->states)
      if (s.kind >= K_KINDCOUNT) std::abort();
  if ((p.options & RX_LITERAL) && p.literal == nullptr) std::abort();
  rxrelease(&p);
  if (p.blocks != nullptr) std::abort();
  return 0;
}
