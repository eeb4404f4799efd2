// Reading program and listing files for the command-line tools.
#pragma once
#include <string>

namespace vane::cli {

// The whole file ("-" is standard input). On failure returns false and
// sets *error to a sentence naming the path and the reason.
bool readwholefile(const std::string& path, std::string* text, std::string* error);

}  // namespace vane::cli
