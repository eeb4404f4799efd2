// Character classes and case partners for code page 437.
#include "regex/chartab.h"

#include <array>

namespace vane {
namespace {

struct Range {
  int lo, hi;
  uint8_t bit;
};

// The class table, row by row.
constexpr Range kClassRanges[] = {
    // CT_LOWER: 61-7A, 81-8D, 91, 93-98, A0-A4, A6-A7
    {0x61, 0x7A, CT_LOWER}, {0x81, 0x8D, CT_LOWER}, {0x91, 0x91, CT_LOWER},
    {0x93, 0x98, CT_LOWER}, {0xA0, 0xA4, CT_LOWER}, {0xA6, 0xA7, CT_LOWER},
    // CT_UPPER: 41-5A, 80, 8E-90, 92, 99-9A, A5
    {0x41, 0x5A, CT_UPPER}, {0x80, 0x80, CT_UPPER}, {0x8E, 0x90, CT_UPPER},
    {0x92, 0x92, CT_UPPER}, {0x99, 0x9A, CT_UPPER}, {0xA5, 0xA5, CT_UPPER},
    // CT_DIGIT: 30-39
    {0x30, 0x39, CT_DIGIT},
    // CT_HEX: 41-46, 61-66
    {0x41, 0x46, CT_HEX}, {0x61, 0x66, CT_HEX},
    // CT_SPACE: 09-0D, 20
    {0x09, 0x0D, CT_SPACE}, {0x20, 0x20, CT_SPACE},
    // CT_PRINT: 20-7E, 80-AF
    {0x20, 0x7E, CT_PRINT}, {0x80, 0xAF, CT_PRINT},
    // CT_CNTRL: 00-1F, 7F, B0-FF
    {0x00, 0x1F, CT_CNTRL}, {0x7F, 0x7F, CT_CNTRL}, {0xB0, 0xFF, CT_CNTRL},
    // CT_PUNCT: 21-2F, 3A-40, 5B-60, 7B-7E, 9B-9F, A8-AF
    {0x21, 0x2F, CT_PUNCT}, {0x3A, 0x40, CT_PUNCT}, {0x5B, 0x60, CT_PUNCT},
    {0x7B, 0x7E, CT_PUNCT}, {0x9B, 0x9F, CT_PUNCT}, {0xA8, 0xAF, CT_PUNCT},
};

constexpr std::array<uint8_t, 256> buildTypes() {
  std::array<uint8_t, 256> t{};
  for (const Range& r : kClassRanges)
    for (int c = r.lo; c <= r.hi; ++c) t[c] |= r.bit;
  return t;
}

// Pairs of code page 437 letters that are each other's other case.
constexpr int kCasePairs[][2] = {
    {0x80, 0x87}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
    {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},
};

constexpr std::array<uint8_t, 256> buildPartners() {
  std::array<uint8_t, 256> p{};
  constexpr std::array<uint8_t, 256> types = buildTypes();
  // Every letter maps to itself unless it belongs to a pair below.
  for (int c = 0; c < 256; ++c)
    if (types[c] & (CT_LOWER | CT_UPPER)) p[c] = static_cast<uint8_t>(c);
  for (int c = 'A'; c <= 'Z'; ++c) {
    p[c] = static_cast<uint8_t>(c - 'A' + 'a');
    p[c - 'A' + 'a'] = static_cast<uint8_t>(c);
  }
  for (const auto& pr : kCasePairs) {
    p[pr[0]] = static_cast<uint8_t>(pr[1]);
    p[pr[1]] = static_cast<uint8_t>(pr[0]);
  }
  return p;
}

constexpr std::array<uint8_t, 256> kTypes = buildTypes();
constexpr std::array<uint8_t, 256> kPartners = buildPartners();

}  // namespace

#define VANE_T16(t, b)                                                                   \
  t[b + 0], t[b + 1], t[b + 2], t[b + 3], t[b + 4], t[b + 5], t[b + 6], t[b + 7], t[b + 8], \
      t[b + 9], t[b + 10], t[b + 11], t[b + 12], t[b + 13], t[b + 14], t[b + 15]
#define VANE_T256(t)                                                                       \
  VANE_T16(t, 0), VANE_T16(t, 16), VANE_T16(t, 32), VANE_T16(t, 48), VANE_T16(t, 64),      \
      VANE_T16(t, 80), VANE_T16(t, 96), VANE_T16(t, 112), VANE_T16(t, 128),                \
      VANE_T16(t, 144), VANE_T16(t, 160), VANE_T16(t, 176), VANE_T16(t, 192),              \
      VANE_T16(t, 208), VANE_T16(t, 224), VANE_T16(t, 240)

const uint8_t chartype[256] = {VANE_T256(kTypes)};
const uint8_t casepartner[256] = {VANE_T256(kPartners)};

#undef VANE_T256
#undef VANE_T16

}  // namespace vane
