// The analysis of one TeX log: reads its logical lines to the end and
// reports every error, warning and bad box with the source file and line it
// belongs to. All state (open files, pages, a message being read) starts
// afresh for each log, and again where a second run's banner follows the
// first run in the same input.
#pragma once
#include <string>

#include "texlog/lib/logical_lines.h"
#include "texlog/lib/problem.h"

namespace texlog {

struct AnalysisOptions {
  std::string root;        // folder TeX ran in; "" = the current directory
  bool checkfiles = true;  // ask the file system which names exist
};

class ProblemSink {
 public:
  virtual ~ProblemSink() = default;
  virtual void report(const Problem& problem) = 0;
};

// Problems are reported in log order, except that a box from the output
// routine waits (with what follows it) until the page it was on is shipped.
void analyse(LogicalLines& lines, const AnalysisOptions& options, ProblemSink& sink);

}  // namespace texlog
