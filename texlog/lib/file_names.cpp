#include "texlog/lib/file_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "texlog/lib/byte_search.h"
#include "texlog/lib/limits.h"
#include "texlog/lib/text.h"

namespace texlog {

namespace {

// An extension of up to eight bytes, lower-cased and packed into a number
// (first byte highest), so that the table is searched with integer compares.
constexpr std::uint64_t pack(std::string_view ext) {
  std::uint64_t v = 0;
  for (char c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    v = (v << 8) | static_cast<unsigned char>(c);
  }
  return v << (8 * (8 - ext.size()));
}

constexpr auto kExtensions = [] {
  constexpr std::string_view names[] = {
      "aux", "bbl", "bbx", "bib", "bst", "cbx", "cfg", "clo", "cls", "cnf", "code", "csv",
      "dat", "def", "dict", "dtx", "enc", "eps", "fd", "fdd", "glo", "gls", "idx", "ilg",
      "ind", "ini", "ins", "jpeg", "jpg", "lbx", "ldf", "lof", "log", "lot", "ltx", "lua",
      "map", "mkii", "mkiv", "mkvi", "mp", "nav", "out", "otf", "pdf", "pfb", "pgf", "png",
      "ps", "sty", "svg", "tex", "tfm", "tikz", "toc", "ttf", "txt", "vf", "vrb", "w18",
      "xdv", "xmpi"};
  std::array<std::uint64_t, std::size(names)> packed{};
  for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = pack(names[i]);
  std::sort(packed.begin(), packed.end());
  return packed;
}();

bool knownextension(std::string_view ext) {
  if (ext.empty() || ext.size() > 5) return false;  // pack() takes up to eight
  return std::binary_search(kExtensions.begin(), kExtensions.end(), pack(ext));
}

// A space followed by one of these ends a name: TeX writes " (" before the
// next file, " [" before a page, "{" and "<" around font and map files.
bool startsother(char c) { return c == '(' || c == '[' || c == '{' || c == '<' || c == ')'; }

}  // namespace

bool haspathprefix(std::string_view name) {
  if (name.empty()) return false;
  char c = name[0];
  if (c == '/') return true;
  if (name.size() < 2) return false;
  char d = name[1];
  if ((c == '.' || c == '~') && (d == '/' || d == '\\')) return true;  // "./", ".\", "~/"
  if (c == '.' && d == '.') return name.size() > 2 && (name[2] == '/' || name[2] == '\\');
  return name.size() >= 3 && isalpha(c) && d == ':' && (name[2] == '/' || name[2] == '\\');
}

bool hasknownextension(std::string_view name) {
  // The last dot, unless a folder separator comes after it.
  std::size_t i = name.size();
  while (i > 0) {
    char c = name[i - 1];
    if (c == '.') break;
    if (c == '/' || c == '\\' || name.size() - i > 5) return false;
    --i;
  }
  if (i <= 1) return false;  // no dot, or a name that is only ".ext"
  char before = name[i - 2];
  if (before == '/' || before == '\\') return false;  // "dir/.tex"
  return knownextension(name.substr(i));
}

NameMatcher::NameMatcher(std::string root, bool checkfiles) : root_(std::move(root)), checkfiles_(checkfiles) {
  if (!root_.empty() && root_.back() != '/') root_ += '/';
}

// TeX prints the names it found with their folder ("./paper.tex") or at
// least an extension, so match() looks no bare word ("(Font)", "(see") up.
bool NameMatcher::exists(std::string_view name) {
  if (!checkfiles_) return false;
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
    i = findany(text, i, limit, ' ', '(', ')');
    if (i == limit) break;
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
  // One candidate shaped like a path is the name whether or not it exists.
  if (count == 1 && ends[0] > 0 && ispathshaped(text.substr(0, ends[0]))) {
    name = text.substr(0, ends[0]);
    return ends[0];
  }
  if (count == 0) return 0;  // longer than any name kept
  // Every test below needs a "." or a folder separator among the
  // candidates: without one, this is text such as "(see" or "(HO)".
  if (findany(text, 0, ends[count - 1], '.', '/', '\\') == ends[count - 1]) return 0;
  // Candidates are looked up longest first. One without a "/" or "." is a
  // bare word (see exists), one with a NUL cannot be a file name.
  std::size_t lookups = 0, limitnul = ends[count - 1];
  for (std::size_t j = 0; j < ends[count - 1]; ++j) {
    char c = text[j];
    if (c == '\0') {
      limitnul = j;
      break;
    }
    if (lookups == 0 && (c == '/' || c == '.')) lookups = j + 1;
  }
  for (std::size_t k = count; k-- > 0;) {
    std::string_view candidate = text.substr(0, ends[k]);
    if (candidate.empty() || candidate.back() == ' ') continue;
    if (lookups == 0 || ends[k] < lookups || ends[k] > limitnul) continue;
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
