// texlog's command line: options in the GNU style (getopt_long) and the
// rule that turns an operand ("paper", "paper.tex") into the log to read.
#pragma once
#include <string>
#include <vector>

#include "texlog/lib/writers.h"

namespace texlog {

struct Options {
  Format format = Format::gnu;
  bool warnings = true;
  bool boxes = true;
  bool quiet = false;   // -q: no summary
  bool strict = false;  // warnings and boxes count as errors for the exit status
  int maxprintline = 79;
  bool hasroot = false;
  std::string root;
  bool help = false;
  bool version = false;
  std::vector<std::string> operands;
};

// maxprintline is the environment's max_print_line (nullptr if unset); an
// option overrides it. Returns false with a message on a usage error.
bool parseoptions(int argc, char** argv, const char* maxprintline, Options& out, std::string& error);

// "paper.tex" and "paper" mean "paper.log" beside them; "-" is standard
// input; a name of an existing file or one ending in ".log" stays as it is.
std::string logpathfor(const std::string& operand);

extern const char kUsage[];
extern const char kVersion[];

}  // namespace texlog
