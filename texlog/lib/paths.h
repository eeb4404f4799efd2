// How a source file named in a log is printed: resolved against the folder
// TeX ran in, so that an editor started in the current directory opens it.
#pragma once
#include <string>
#include <string_view>

namespace texlog {

// root "" or "." leaves relative names relative to the current directory;
// absolute names (and drive-letter names) stay as they are.
std::string displaypath(std::string_view root, std::string_view name);

// displaypath() with its last answer kept: a log's problems come in runs
// from one file.
class DisplayPaths {
 public:
  const std::string& of(std::string_view root, std::string_view name);

 private:
  bool known_ = false;
  std::string root_, name_, path_;
};

// The folder of a path, "" for a bare name.
std::string folderof(std::string_view path);

}  // namespace texlog
