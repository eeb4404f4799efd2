// The code page 437 tables, checked byte by byte against the ranges of
// the class table.
#include "regex/chartab.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

using namespace vane;

// Parses "61-7A, 81-8D, 91" into a membership table.
std::array<bool, 256> ranges(const std::string& rangetext) {
  std::array<bool, 256> in{};
  size_t i = 0;
  while (i < rangetext.size()) {
    unsigned lo = 0, hi = 0;
    int used = 0;
    // The range form is tried first. On "91" or "80," it stops at the missing '-' and returns 1,
    // so the single-byte form rereads it. %n records how many characters were consumed.
    if (std::sscanf(rangetext.c_str() + i, "%x-%x%n", &lo, &hi, &used) == 2) {
    } else if (std::sscanf(rangetext.c_str() + i, "%x%n", &lo, &used) == 1) {
      hi = lo;
    } else {
      ADD_FAILURE() << "bad range text " << rangetext;
      break;
    }
    // The range is inclusive, so "61-7A" marks 26 bytes.
    for (unsigned c = lo; c <= hi; ++c) in[c] = true;
    i += used;
    while (i < rangetext.size() && (rangetext[i] == ',' || rangetext[i] == ' ')) ++i;
  }
  return in;
}

// One class bit and the text naming exactly the bytes that must carry it.
struct ClassRow {
  uint8_t bit;
  const char* bytes;
};

// Control covers B0 to FF and print stops at AF, so the high bytes past the letters and symbols
// count as controls.
const ClassRow kRows[] = {
    {CT_LOWER, "61-7A, 81-8D, 91, 93-98, A0-A4, A6-A7"},
    {CT_UPPER, "41-5A, 80, 8E-90, 92, 99-9A, A5"},
    {CT_DIGIT, "30-39"},
    {CT_HEX, "41-46, 61-66"},
    {CT_SPACE, "09-0D, 20"},
    {CT_PRINT, "20-7E, 80-AF"},
    {CT_CNTRL, "00-1F, 7F, B0-FF"},
    {CT_PUNCT, "21-2F, 3A-40, 5B-60, 7B-7E, 9B-9F, A8-AF"},
};

TEST(CharTab, EveryClassBitAsInTheTable) {
  for (const ClassRow& row : kRows) {
    auto in = ranges(row.bytes);
    for (int c = 0; c < 256; ++c)
      EXPECT_EQ((chartype[c] & row.bit) != 0, in[c]) << "byte " << c << " bit " << int(row.bit);
  }
}

TEST(CharTab, CasePartners) {
  // Letters are exactly the bytes that carry the lower or upper bit. Every other byte must have
  // partner 0.
  auto letters = ranges("41-5A, 61-7A, 80-9A, A0-A7");
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(letters[c], (chartype[c] & (CT_LOWER | CT_UPPER)) != 0) << c;
    if (!letters[c]) {
      EXPECT_EQ(casepartner[c], 0) << c;
    }
  }
  for (int c = 'A'; c <= 'Z'; ++c) {
    // ASCII letters pair with the byte 32 above, for example 'A' (65) with 'a' (97).
    EXPECT_EQ(casepartner[c], c + 32);
    EXPECT_EQ(casepartner[c + 32], c);
  }
  // Code page letter pairs, each checked in both directions.
  const int pairs[][2] = {{0x80, 0x87}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
                          {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};
  for (const auto& pr : pairs) {
    EXPECT_EQ(casepartner[pr[0]], pr[1]);
    EXPECT_EQ(casepartner[pr[1]], pr[0]);
  }
  // Letters that have no other-case form are their own partner.
  auto selves = ranges("83, 85, 88-8D, 93, 95-98, A0-A3, A6, A7");
  for (int c = 0; c < 256; ++c) {
    if (selves[c]) {
      EXPECT_EQ(casepartner[c], c) << c;
    }
  }
  // The partner relation is an involution on the letters.
  for (int c = 0; c < 256; ++c) {
    if (letters[c]) {
      EXPECT_EQ(casepartner[casepartner[c]], c) << c;
    }
  }
}

}  // namespace
