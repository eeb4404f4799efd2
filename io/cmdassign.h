// Command-line assignments (var=value operands): escape decoding of the
// value by scanstring and the assignment through setstring.
#pragma once
#include <string>

namespace vane {

// Decodes an escaped value text (fatal "Newline in string"/"EOF in string").
std::string scanstring(const char* text);
// Applies an operand containing '='.
void cmdassign(const char* operand);

}  // namespace vane
