/*
 * Builds the path printed for a source file that a log names. The name is joined to the root
 * folder and loses any leading "./". std::filesystem lexical normalisation runs only when a dot
 * segment, a doubled slash or a leading "../" is left. DisplayPaths remembers the last root, name
 * and answer; folderof gives the folder part of a path.
 */
#include "texlog/lib/paths.h"

#include <filesystem>

#include "texlog/lib/file_names.h"
#include "texlog/lib/text.h"

namespace texlog {

std::string displaypath(std::string_view root, std::string_view name) {
  if (name.empty()) return {};
  if (name.front() == '/' || (haspathprefix(name) && name.size() > 1 && name[1] == ':')) return std::string(name);
  std::string joined;
  if (!root.empty() && root != ".") {
    joined.assign(root);
    if (joined.back() != '/') joined += '/';
  }
  // "./" at the start goes; other dot segments need the general rule.
  while (startswith(name, "./")) name.remove_prefix(2);
  joined.append(name);
  // Example: root "logs" and name "../x.tex" join to "logs/../x.tex", which holds "/../" and
  // normalises to "x.tex". Root "src" and name "./a.tex" give "src/a.tex" with no normalising.
  bool plain = joined.find("/./") == std::string::npos && joined.find("/../") == std::string::npos &&
               joined.find("//") == std::string::npos && !startswith(joined, "../") && !startswith(joined, "./") &&
               !endswith(joined, "/.") && !endswith(joined, "/..");
  if (plain) return joined;
  std::string normal = std::filesystem::path(joined).lexically_normal().string();
  return normal.empty() ? std::string(name) : normal;
}

const std::string& DisplayPaths::of(std::string_view root, std::string_view name) {
  // A cache hit needs both root and name equal to the last call; the returned reference lasts only
  // until a call with another pair.
  if (!known_ || name != name_ || root != root_) {
    root_.assign(root);
    name_.assign(name);
    path_ = displaypath(root, name);
    known_ = true;
  }
  return path_;
}

std::string folderof(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace texlog
