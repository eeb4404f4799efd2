// Values given on the command line of vawk and vanec (-v var=value, -F fs):
// the escape processing that command-line assignments get, the numeric-string
// classification of the result, and the flags its initial value carries.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vane::awkc {

// Decodes the escapes of a command-line value. Returns the error text
// ("Newline in string", "EOF in string") in `error` when the value is refused.
std::optional<std::string> decodevalue(std::string_view value, std::string* error);

// Whether a string looks numeric: 0x0100 (no), 0x0500 (an integer), 0x0900 (a
// real number), by the rules the runtime applies to input text.
uint16_t classifytext(std::string_view text);

// The flags word of an initial value given on the command line: FS and RS
// 0x0105; any other variable the classification plus F_OWNED.
uint16_t assignedflags(std::string_view name, std::string_view value);

// The value of -F: a lone "t" is a tab, anything else is decoded like -v.
std::optional<std::string> decodefs(std::string_view value, std::string* error);

}  // namespace vane::awkc
