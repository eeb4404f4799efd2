// Reads the events out of a line of ordinary log text: "(name" opens an
// input file, ")" closes the innermost one, "[n" starts shipping page n.
// Parentheses that belong to text are told apart from file events here: a
// "(" counts only before a file name, a ")" first matches a text "(" on the
// same line, and a ")" glued to a word with more words after it ("Note 1)
// this") is text too.
#pragma once
#include <string_view>

#include "texlog/lib/file_names.h"
#include "texlog/lib/file_stack.h"

namespace texlog {

struct PageMarks {
  bool any = false;  // a page was started on the line
  long first = 0;    // the first page started on it
  long last = 0;     // the last one
};

class EventScanner {
 public:
  EventScanner(NameMatcher& names, FileStack& files) : names_(names), files_(files) {}
  PageMarks scan(std::string_view text);

 private:
  bool closesfile(std::string_view text, std::size_t at, std::size_t nameend) const;

  NameMatcher& names_;
  FileStack& files_;
};

}  // namespace texlog
