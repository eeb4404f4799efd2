// Character classes and case partners for code page 437, indexed by the
// unsigned byte value. Used by the regex compiler and matcher, the case
// mapping built-ins and anything else that classifies bytes.
#pragma once
#include <cstdint>

namespace vane {

constexpr uint8_t CT_LOWER = 0x01;
constexpr uint8_t CT_UPPER = 0x02;
constexpr uint8_t CT_DIGIT = 0x04;
constexpr uint8_t CT_HEX = 0x08;
constexpr uint8_t CT_SPACE = 0x10;
constexpr uint8_t CT_PRINT = 0x20;
constexpr uint8_t CT_CNTRL = 0x40;
constexpr uint8_t CT_PUNCT = 0x80;

extern const uint8_t chartype[256];
extern const uint8_t casepartner[256];

}  // namespace vane
