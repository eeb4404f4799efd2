// The names of the loaded program's source files, from its line table: the
// file part of the position that diagnostics give.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vane {

// Replaces the names (index 1 is names[0]); an empty list forgets them.
void setsourcefiles(std::vector<std::string> names);
// The name of source file `index` (1-based), or nullptr when there is none
// or it is unnamed.
const char* sourcefile(uint16_t index);

}  // namespace vane
