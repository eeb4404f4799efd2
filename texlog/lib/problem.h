// One problem found in a log, as the analysis hands it to the writers: what
// kind, where in the sources (as TeX named the file) and where in the log,
// the message and its context.
#pragma once
#include <string>
#include <vector>

namespace texlog {

enum class Kind { error, warning, box };

struct Problem {
  Kind kind = Kind::error;
  // error: "tex", "latex", "package", "class"; warning: "latex", "package",
  // "class", "font", "reference", "citation", "label", "rerun", "engine";
  // box: "overfull", "underfull", "tight", "loose".
  std::string category;
  std::string package;  // "LaTeX", a package or class name, or ""
  std::string file;     // as the log names it; "" when unknown
  long line = 0;        // source line; 0 when unknown
  bool output = false;  // a box TeX found while \output was active
  long page = 0;        // the page it was on (output boxes only)
  std::string message;  // one line: continuation lines joined, tails removed
  std::string headline; // the first line as TeX wrote it (the classic report's)
  std::vector<std::string> context;
  long logline = 0;     // log line where the problem starts

  // Back to a fresh problem, as Problem{} is, with the memory of the
  // strings and the context list kept for the next one: the analysis
  // starts one per message. A new member is reset here too.
  void clear() {
    kind = Kind::error;
    category.clear();
    package.clear();
    file.clear();
    line = 0;
    output = false;
    page = 0;
    message.clear();
    headline.clear();
    context.clear();
    logline = 0;
  }

  bool operator==(const Problem&) const = default;
};

}  // namespace texlog
