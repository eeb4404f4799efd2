// The three output formats: "gnu" (FILE:LINE: error: MESSAGE, for editors
// and build tools), "json" (JSON Lines, one object per problem) and
// "logvane" (the classic report layout). A writer gets every problem of
// every log in a run and writes it to its stream as it comes.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "texlog/lib/paths.h"
#include "texlog/lib/problem.h"

namespace texlog {

enum class Format { gnu, json, logvane };

// The log a problem came from.
struct LogInfo {
  std::string name;  // the log as printed ("<stdin>" for standard input)
  std::string root;  // folder source names are resolved against
};

// Where an editor should go: the source file and line, or, for a problem
// with no source line, the log and the log line.
struct Location {
  std::string_view file;  // valid as long as the problem, the log and paths
  long line = 0;
};
Location locate(const Problem& problem, const LogInfo& log, DisplayPaths& paths);

class Writer {
 public:
  virtual ~Writer() = default;
  virtual void begin() {}
  virtual void write(const Problem& problem, const LogInfo& log) = 0;
  virtual void end() {}
};

std::unique_ptr<Writer> makewriter(Format format, std::FILE* out);

}  // namespace texlog
