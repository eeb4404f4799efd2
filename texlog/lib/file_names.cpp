#include "texlog/lib/file_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "texlog/lib/limits.h"
#include "texlog/lib/text.h"

namespace texlog {

namespace {

// Lower-case, sorted for binary search.
constexpr std::array<std::string_view, 62> kExtensions = {
    "aux", "bbl", "bbx", "bib", "bst", "cbx", "cfg", "clo", "cls", "cnf", "code", "csv",
    "dat", "def", "dict", "dtx", "enc", "eps", "fd", "fdd", "glo", "gls", "idx", "ilg",
    "ind", "ini", "ins", "jpeg", "jpg", "lbx", "ldf", "lof", "log", "lot", "ltx", "lua",
    "map", "mkii", "mkiv", "mkvi", "mp", "nav", "out", "otf", "pdf", "pfb", "pgf", "png",
    "ps", "sty", "svg", "tex", "tfm", "tikz", "toc", "ttf", "txt", "vf", "vrb", "w18",
    "xdv", "xmpi"};

bool knownextension(std::string_view ext) {
  if (ext.empty() || ext.size() > 5) return false;
  char lower[5];
  for (std::size_t i = 0; i < ext.size(); ++i) {
    char c = ext[i];
    lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return std::binary_search(kExtensions.begin(), kExtensions.end(), std::string_view(lower, ext.size()));
}

// A space followed by one of these ends a name: TeX writes " (" before the
// next file, " [" before a page, "{" and "<" around font and map files.
bool startsother(char c) { return c == '(' || c == '[' || c == '{' || c == '<' || c == ')'; }

}  // namespace

bool haspathprefix(std::string_view name) {
  if (startswith(name, "./") || startswith(name, "../") || startswith(name, "/") ||
      startswith(name, "~/") || startswith(name, ".\\") || startswith(name, "..\\"))
    return true;
  return name.size() >= 3 && isalpha(name[0]) && name[1] == ':' && (name[2] == '/' || name[2] == '\\');
}

bool hasknownextension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos && slash > dot) return false;
  if (slash != std::string_view::npos && slash + 1 == dot) return false;  // "dir/.tex"
  return knownextension(name.substr(dot + 1));
}

NameMatcher::NameMatcher(std::string root, bool checkfiles) : root_(std::move(root)), checkfiles_(checkfiles) {
  if (!root_.empty() && root_.back() != '/') root_ += '/';
}

bool NameMatcher::exists(std::string_view name) {
  if (!checkfiles_ || name.empty() || name.find('\0') != std::string_view::npos) return false;
  scratch_.clear();
  if (name.front() != '/') scratch_ = root_;
  scratch_.append(name);
  auto found = cache_.find(scratch_);
  if (found != cache_.end()) return found->second;
  if (cache_.size() >= kNameCacheEntries) cache_.clear();
  struct stat info;
  bool present = ::stat(scratch_.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  cache_.emplace(scratch_, present);
  return present;
}

std::size_t NameMatcher::match(std::string_view text, std::string_view& name) {
  // A quoted name: TeX quotes names with spaces in some places.
  if (!text.empty() && text.front() == '"') {
    std::size_t close = text.find('"', 1);
    if (close == std::string_view::npos || close == 1 || close > kMaxNameLength) return 0;
    name = text.substr(1, close - 1);
    return close + 1;
  }
  if (text.empty() || text.front() == ' ' || text.front() == ')' || text.front() == '(') return 0;
  // Candidate ends: before each space or ")" and at the end of the line, up
  // to an unbalanced ")" or a space that starts other log text.
  std::array<std::size_t, kMaxNameCandidates> ends;
  std::size_t count = 0;
  int depth = 0;
  std::size_t i = 0, limit = std::min(text.size(), kMaxNameLength);
  for (; i < limit && count < ends.size(); ++i) {
    char c = text[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      ends[count++] = i;
      if (depth == 0) break;
      --depth;
    } else if (c == ' ') {
      ends[count++] = i;
      if (i + 1 < text.size() && (startsother(text[i + 1]) || text[i + 1] == ' ')) break;
    }
  }
  if (i == text.size() && count < ends.size()) ends[count++] = i;
  // Drop the ends that leave a trailing space or an unbalanced name.
  for (std::size_t k = count; k-- > 0;) {
    std::string_view candidate = text.substr(0, ends[k]);
    if (candidate.empty() || candidate.back() == ' ') continue;
    if (exists(candidate)) {
      name = candidate;
      return ends[k];
    }
  }
  for (std::size_t k = count; k-- > 0;) {
    std::string_view candidate = text.substr(0, ends[k]);
    if (!candidate.empty() && candidate.back() != ' ' && hasknownextension(candidate) &&
        std::count(candidate.begin(), candidate.end(), '(') == std::count(candidate.begin(), candidate.end(), ')')) {
      name = candidate;
      return ends[k];
    }
  }
  if (count > 0 && ends[0] > 0 && haspathprefix(text.substr(0, ends[0]))) {
    name = text.substr(0, ends[0]);
    return ends[0];
  }
  return 0;
}

}  // namespace texlog
