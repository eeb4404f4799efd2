// Program source texts and compile errors. A program may come from several
// files (or a command-line text); every position is a file, line and column.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace vane::awkc {

struct SourceFile {
  std::string name;  // as shown in messages
  std::string text;
  // False for program text given on the command line: run-time messages
  // then give its line without a file name.
  bool isfile = true;
};

struct Location {
  int file = 0;  // index into the source list
  int line = 1;
  int column = 1;
};

class CompileError : public std::runtime_error {
 public:
  CompileError(const std::string& file, int line, int column, const std::string& message)
      : std::runtime_error(message), file_(file), line_(line), column_(column) {}
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  int column() const { return column_; }
  // "file:line:column: message"
  std::string where() const;

 private:
  std::string file_;
  int line_;
  int column_;
};

[[noreturn]] void compilefail(const std::vector<SourceFile>& sources, const Location& at,
                              const std::string& message);

}  // namespace vane::awkc
