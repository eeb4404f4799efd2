/*
 * Reads a whole file, or all of standard input when the path is "-", into *text. A directory gets
 * its own error message, and an open failure is reported with the system's reason.
 */
#include "tools/cli/readfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vane::cli {

bool readwholefile(const std::string& path, std::string* text, std::string* error) {
  std::ostringstream buf;
  if (path == "-") {
    buf << std::cin.rdbuf();
    *text = buf.str();
    return true;
  }
  struct stat st;
  // The stat check runs before the open so that a directory gets its own message instead of the
  // generic open-failure text.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    *error = "cannot read " + path + ": it is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  buf << in.rdbuf();
  *text = buf.str();
  return true;
}

}  // namespace vane::cli
