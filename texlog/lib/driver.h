// One texlog run: every log named on the command line (or standard input)
// analysed on its own, the problems written in the chosen format, a summary
// per log on the error stream, and the exit status.
#pragma once
#include <cstdio>

#include "texlog/lib/options.h"

namespace texlog {

// Exit status: 0 no error found, 1 errors found (with --strict also
// warnings and boxes), 2 a log could not be read.
int runlogs(const Options& options, std::FILE* out, std::FILE* err);

}  // namespace texlog
