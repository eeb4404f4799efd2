#include "texlog/lib/event_scan.h"


#include "texlog/lib/byte_search.h"
#include "texlog/lib/text.h"

namespace texlog {

namespace {

// What may stand right before a ")" that TeX writes on closing a file.
bool closeneighbour(char c) {
  return c == ' ' || c == '\t' || c == ')' || c == ']' || c == '}' || c == '>' || c == '"';
}

}  // namespace

// A ")" right after a name, after a space or another event, or at the start
// of the line closes a file. One glued to a word ("1)") does so only when
// nothing but events or the end of the line follows it; otherwise it is
// text such as "Note 1) this closes a parenthesis".
bool EventScanner::closesfile(std::string_view text, std::size_t at, std::size_t nameend) const {
  if (at == 0 || at == nameend || closeneighbour(text[at - 1])) return true;
  std::string_view rest = text.substr(at + 1);
  if (rest.empty()) return true;
  if (rest[0] == ')' || rest[0] == '[') return true;
  if (rest[0] != ' ') return false;
  rest = trimleft(rest);
  return rest.empty() || rest[0] == '(' || rest[0] == '[' || rest[0] == ')';
}

PageMarks EventScanner::scan(std::string_view text) {
  PageMarks marks;
  int textparens = 0;
  std::size_t nameend = std::string_view::npos;  // just after the last file name
  const std::size_t n = text.size();
  for (std::size_t i = findany(text, 0, n, '(', ')', '['); i < n; i = findany(text, i + 1, n, '(', ')', '[')) {
    char c = text[i];
    if (c == '(') {
      std::string_view name;
      std::size_t length = names_.match(text.substr(i + 1), name);
      if (length > 0) {
        files_.push(name);
        i += length;
        nameend = i + 1;
      } else {
        ++textparens;
      }
    } else if (c == ')') {
      if (textparens > 0)
        --textparens;
      else if (files_.depth() > 0 && closesfile(text, i, nameend))
        files_.pop();
    } else if (i + 1 < n && (i == 0 || text[i - 1] == ' ')) {  // '['
      std::size_t j = i + 1;
      if (text[j] == '-') ++j;
      long page = 0;
      std::size_t digits = readnumber(text.substr(j), page);
      if (digits == 0) continue;
      std::size_t after = j + digits;
      char next = after < n ? text[after] : ' ';
      if (next != ']' && next != '{' && next != '<' && next != '.' && next != ' ') continue;
      if (text[i + 1] == '-') page = -page;
      if (!marks.any) marks.first = page;
      marks.any = true;
      marks.last = page;
    }
  }
  return marks;
}

}  // namespace texlog
