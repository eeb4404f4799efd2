// Finding the next of a few given bytes in a text, sixteen bytes at a time
// with SSE2 where the machine has it, eight at a time otherwise; and the
// occurrences of one byte in turn (line ends), sixty-four at a time. The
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
[[gnu::always_inline]] inline std::size_t findany(std::string_view text, std::size_t from, std::size_t limit, char a, char b, char c) {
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
  // The last bytes: one more block that ends at limit, when the text up to
  // there has sixteen bytes, with the bytes before i masked off.
  if (i < limit && limit >= 16) {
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

// The occurrences of one byte in a text, in order: each block of 64 bytes is
// searched once into a bit mask, and the occurrences in it are then taken
// from the mask. Cheaper than a search per occurrence when they lie close
// together, as line ends do. The text may not change while it is searched;
// after it moved or grew, reset() it.
class ByteFinder {
 public:
  explicit ByteFinder(char byte) : byte_(byte) {}

  void reset(const char* data, std::size_t size) {
    data_ = data;
    size_ = size;
    base_ = kNoBlock;
  }

  // The position of the first occurrence in [from, limit), or limit; limit
  // is at most the size given to reset().
  std::size_t find(std::size_t from, std::size_t limit) {
    if (from >= limit) return limit;
    std::size_t base = from & ~std::size_t{63};
    if (base != base_) {
      base_ = base;
      mask_ = blockmask(base);
    }
    std::uint64_t bits = mask_ & (~std::uint64_t{0} << (from - base));
    while (bits == 0) {
      if (base_ + 64 >= limit) return limit;
      base_ += 64;
      mask_ = bits = blockmask(base_);
    }
    std::size_t at = base_ + static_cast<std::size_t>(__builtin_ctzll(bits));
    return at < limit ? at : limit;
  }

 private:
  static constexpr std::size_t kNoBlock = ~std::size_t{0};

  // Bit i set: data_[base + i] is the byte; bits past the text's end clear.
  std::uint64_t blockmask(std::size_t base) const {
    const char* p = data_ + base;
    std::size_t n = size_ - base;
    if (n >= 64) return fullmask(p);
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (p[i] == byte_) mask |= std::uint64_t{1} << i;
    return mask;
  }

  std::uint64_t fullmask(const char* p) const {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte_);
    for (std::size_t i = 0; i < 64; i += 16) {
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      auto bits = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
      mask |= std::uint64_t{bits} << i;
    }
#else
    for (std::size_t i = 0; i < 64; ++i)
      if (p[i] == byte_) mask |= std::uint64_t{1} << i;
#endif
    return mask;
  }

  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t base_ = kNoBlock;  // the block mask_ describes
  std::uint64_t mask_ = 0;
  char byte_;
};

}  // namespace texlog
