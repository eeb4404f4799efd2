/*
 * Stores the loaded program's source file names and maps a 1-based file index to its name.
 */
#include "model/sourcefiles.h"

#include <utility>

namespace vane {

namespace {

std::vector<std::string> sourcenames;

}  // namespace

void setsourcefiles(std::vector<std::string> names) { sourcenames = std::move(names); }

const char* sourcefile(uint16_t index) {
  // Index 0, an index past the list, or an empty name all yield nullptr.
  if (index == 0 || index > sourcenames.size() || sourcenames[index - 1].empty()) return nullptr;
  return sourcenames[index - 1].c_str();
}

}  // namespace vane
