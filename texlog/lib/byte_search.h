// Finding the next of a few given bytes in a text, sixteen bytes at a time
// with SSE2 where the machine has it, eight at a time otherwise. The
// scanners of log lines spend most of their time here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace texlog {

// The position of the first of a, b or c in text[from, limit), or limit.
inline std::size_t findany(std::string_view text, std::size_t from, std::size_t limit, char a, char b, char c) {
  std::size_t i = from;
  const char* p = text.data();
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c);
  for (; i + 16 <= limit; i += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, va), _mm_cmpeq_epi8(block, vb)),
                               _mm_cmpeq_epi8(block, vc));
    int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
  // The last bytes: one more block that ends at limit, when the span has
  // sixteen bytes, with the bytes already searched masked off.
  if (i < limit && limit - from >= 16) {
    std::size_t at = limit - 16;
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, va), _mm_cmpeq_epi8(block, vb)),
                               _mm_cmpeq_epi8(block, vc));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit)) >> (i - at);
    return mask != 0 ? i + static_cast<std::size_t>(__builtin_ctz(mask)) : limit;
  }
#else
  // A byte equal to x leaves a zero byte in word ^ (x * 0x01..01).
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  auto haszero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const std::uint64_t wa = kOnes * static_cast<unsigned char>(a), wb = kOnes * static_cast<unsigned char>(b),
                      wc = kOnes * static_cast<unsigned char>(c);
  for (; i + 8 <= limit; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (haszero(word ^ wa) | haszero(word ^ wb) | haszero(word ^ wc)) break;
  }
#endif
  for (; i < limit; ++i)
    if (p[i] == a || p[i] == b || p[i] == c) return i;
  return limit;
}

}  // namespace texlog
