// The compiler's entry point: AWK source files to an Image, plus the initial
// values given on the command line (-v, -F) and the header choices.
#pragma once
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/compiler/source.h"
#include "tools/image/image.h"

namespace vane::awkc {

// When the image asks the runtime to split every record into fields at once.
// Lazy splitting is invisible to a program unless it reads NF before naming
// a field, so WhenNFNamed gives awk's behaviour at no cost to other programs.
enum class EagerSplit { Off, On, WhenNFNamed };

struct CompileOptions {
  EagerSplit eager_split = EagerSplit::Off;
  // Initial values of variables, already decoded (command_value.h), in order;
  // a later value for the same name wins.
  std::vector<std::pair<std::string, std::string>> assignments;
  // Whether the image carries a line table, so that run-time messages
  // name the source file and line of the statement that failed.
  bool linetable = true;
};

// A refused command-line assignment.
class AssignmentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws CompileError for faults in the program, AssignmentError for faults in
// the assignments.
img::Image compileprogram(const std::vector<SourceFile>& sources, const CompileOptions& options = {});

// True when the text is an AWK identifier that names no keyword or built-in
// function, so that it can name a variable.
bool isvariablename(const std::string& name);

}  // namespace vane::awkc
