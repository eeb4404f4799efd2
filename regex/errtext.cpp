// Texts of the regex status codes.
#include <cstring>

#include "regex/regex.h"

namespace vane::rx {

namespace {
// Indexed by status code, so entry i must be the text for code i, with no gaps, up to the entry
// for RX_INTERNAL.
const char* const kTexts[] = {
    "success",                                               // 0
    "failed to match",                                       // 1
    "invalid collation element",                             // 2
    "trailing \\ in pattern",                                // 3
    "newline found before end of pattern",                   // 4
    "more than 9 \\( \\) pairs",                             // 5
    "number in \\[0-9] invalid",                             // 6
    "[ ] inbalance or syntax error",                         // 7
    "( ) or \\( \\) inbalance",                              // 8
    "{ } or \\{ \\} inbalance",                              // 9
    "invalid endpoint in range",                             // 10
    "out of memory",                                         // 11
    "?, *, or + not preceded by valid regular expression",  // 12
    "invalid character class type",                          // 13
    "syntax error",                                          // 14
    "contents of { } or \\{ \\} invalid",                    // 15
    "internal error",                                        // 16
};
// Used for negative codes and for any code above RX_INTERNAL.
const char kUnknown[] = "unknown regex error";
}  // namespace

// Returns the full text length plus one, whatever was copied, so a result larger than size means
// the copy was cut short. The caller can also pass a null buf or size 0 to learn the buffer size
// needed.
size_t rxerrtext(int code, char* buf, size_t size) {
  const char* text = (code >= 0 && code <= RX_INTERNAL) ? kTexts[code] : kUnknown;
  size_t len = std::strlen(text);
  if (size != 0 && buf != nullptr) {
    // Copies at most size - 1 bytes to leave room for the NUL. For example, "syntax error" with
    // size 5 gives "synt" and returns 13.
    size_t n = len < size - 1 ? len : size - 1;
    std::memcpy(buf, text, n);
    buf[n] = '\0';
  }
  return len + 1;
}

}  // namespace vane::rx
