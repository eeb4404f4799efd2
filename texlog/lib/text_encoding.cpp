#include "texlog/lib/text_encoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace texlog {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendunicodeescape(std::string& out, unsigned value) {
  out += "\\u00";
  out += kHex[(value >> 4) & 0xf];
  out += kHex[value & 0xf];
}

// Length of the valid UTF-8 sequence at the start of s, 0 if there is none.
// Overlong forms, surrogates and values past U+10FFFF are not valid.
std::size_t utf8length(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  auto tail = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
  unsigned char b = byte(0);
  if (b >= 0xC2 && b <= 0xDF) return tail(1) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    if (!tail(1) || !tail(2)) return 0;
    unsigned char c = byte(1);
    if (b == 0xE0 && c < 0xA0) return 0;  // overlong
    if (b == 0xED && c >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (!tail(1) || !tail(2) || !tail(3)) return 0;
    unsigned char c = byte(1);
    if (b == 0xF0 && c < 0x90) return 0;
    if (b == 0xF4 && c >= 0x90) return 0;
    return 4;
  }
  return 0;
}

// How many bytes from `from` on a JSON string takes as they are: ASCII
// from the space up, other than '"' and '\\'. Sixteen at a time with SSE2.
std::size_t plainjsonrun(std::string_view bytes, std::size_t from) {
  std::size_t i = from;
#if defined(__SSE2__)
  // Compared as signed bytes, those from 0x80 up are below the space.
  const __m128i belowspace = _mm_set1_epi8(0x1F), quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  auto plainmask = [&](std::size_t at) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
    __m128i special = _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, _mm_cmpgt_epi8(block, belowspace))));
  };
  for (; i + 16 <= bytes.size(); i += 16) {
    unsigned mask = plainmask(i);
    if (mask != 0xFFFF) return i + static_cast<std::size_t>(__builtin_ctz(~mask)) - from;
  }
  // The last bytes: one more block that ends with the text, the bytes
  // before i shifted out.
  if (i < bytes.size() && bytes.size() >= 16) {
    std::size_t at = bytes.size() - 16;
    unsigned mask = (plainmask(at) >> (i - at)) | (~0u << (bytes.size() - i));
    return (~mask != 0 ? i + static_cast<std::size_t>(__builtin_ctz(~mask)) : bytes.size()) - from;
  }
#endif
  for (; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') break;
  }
  return i - from;
}

}  // namespace

void appendjsonstring(std::string& out, std::string_view bytes) {
  out += '"';
  for (std::size_t i = 0; i < bytes.size();) {
    // Most bytes go as they are, a run at a time; the others one by one.
    std::size_t run = plainjsonrun(bytes, i);
    out.append(bytes.data() + i, run);
    i += run;
    if (i == bytes.size()) break;
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
          if (b < 0x20)
            appendunicodeescape(out, b);
          else
            out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    std::size_t length = utf8length(bytes.substr(i));
    if (length > 0) {
      out.append(bytes.substr(i, length));
      i += length;
      continue;
    }
    if (b < 0xA0) {
      appendunicodeescape(out, b);
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
    ++i;
  }
  out += '"';
}

namespace {

// No control character (below 0x20, or DEL) among the bytes.
bool plainbytes(std::string_view bytes) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7F);
  auto plainblock = [&](std::size_t at) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
    // max(x, 0x20) == x holds for the unsigned bytes from 0x20 up.
    __m128i ok = _mm_cmpeq_epi8(_mm_max_epu8(block, space), block);
    __m128i bad = _mm_or_si128(_mm_andnot_si128(ok, _mm_set1_epi8(-1)), _mm_cmpeq_epi8(block, del));
    return _mm_movemask_epi8(bad) == 0;
  };
  for (; i + 16 <= bytes.size(); i += 16)
    if (!plainblock(i)) return false;
  // The last bytes: one more block that ends with the text.
  if (i < bytes.size() && bytes.size() >= 16) return plainblock(bytes.size() - 16);
#endif
  bool plain = true;
  for (; i < bytes.size(); ++i) plain &= static_cast<unsigned char>(bytes[i]) >= 0x20 && bytes[i] != 0x7F;
  return plain;
}

}  // namespace

void appendprintable(std::string& out, std::string_view bytes) {
  if (plainbytes(bytes)) {
    out.append(bytes);
    return;
  }
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if ((b >= 0x20 || b == '\t') && b != 0x7F) continue;
    out.append(bytes.substr(run, i - run));
    out += "^^";
    out += static_cast<char>(b < 0x40 ? b + 0x40 : b - 0x40);
    run = i + 1;
  }
  out.append(bytes.substr(run));
}

}  // namespace texlog
