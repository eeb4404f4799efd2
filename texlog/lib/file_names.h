// Deciding whether the text after "(" in a log names a file TeX opened,
// and how long that name is. Names may hold spaces and parentheses; the
// sound test is whether a candidate exists (relative to the folder TeX ran
// in, or absolute), with the shape of a path as the fallback when the files
// are not at hand.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

namespace texlog {

// "./", "../", "/", "~/" or a drive letter ("C:/", "c:\").
bool haspathprefix(std::string_view name);
// The name ends in an extension TeX input files commonly have (.tex, .sty,
// .cls, .aux, .bbl, .fd, ...), compared without regard to case.
bool hasknownextension(std::string_view name);
// Either of the two: the name looks like a path.
inline bool ispathshaped(std::string_view name) {
  return haspathprefix(name) || hasknownextension(name);
}

class NameMatcher {
 public:
  // root: the folder TeX ran in ("" = the current directory). With
  // checkfiles false, only the shape of the names is used.
  NameMatcher(std::string root, bool checkfiles);

  // text is what follows "(" on the line. Returns how many bytes of it the
  // file name takes (counting quotes around it), 0 when it names no file;
  // name is set to the name without quotes.
  std::size_t match(std::string_view text, std::string_view& name);

 private:
  bool exists(std::string_view name);

  std::string root_;
  bool checkfiles_;
  std::unordered_map<std::string, bool> cache_;
  std::string scratch_;
};

}  // namespace texlog
