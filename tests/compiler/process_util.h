// Runs an executable as a child process with standard input from a file (or
// /dev/null) and collects its standard output, standard error and exit
// status through files in a scratch directory.
#pragma once
#include <string>
#include <vector>

namespace testutil {

struct Outcome {
  std::string out, err;
  int status = -1;  // exit status, or 128 + the signal that ended it
};

// `scratch` is a directory the call may write its capture files into; `env`
// holds NAME=value settings added to the child's environment.
Outcome runprocess(const std::string& path, const std::vector<std::string>& args,
                   const std::string& scratch, const std::string& stdinfile = "/dev/null",
                   const std::vector<std::string>& env = {});

}  // namespace testutil
