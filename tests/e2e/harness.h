// Runs the built executables (vawk, vane, logvane) as child processes with a
// given standard input, environment and working directory, and captures
// standard output, standard error and the exit status. Failing comparisons
// write the actual output beside the build so a failure is one diff away.
#pragma once
#include <string>
#include <vector>

namespace e2e {

struct Result {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal
};

struct Options {
  std::string input;                     // standard input
  std::vector<std::string> env;          // extra NAME=value entries
  std::vector<std::string> unsetenv;     // names removed from the environment
  std::string cwd;                       // working directory (empty: inherit)
  std::string argv0;                     // argv[0] (empty: the executable path)
};

// Path of an executable in the build's bin directory.
std::string bin(const std::string& name);
Result run(const std::string& exe, const std::vector<std::string>& args, const Options& opt = {});
// vawk 'program' operands...
Result awk(const std::string& program, const std::string& input,
           const std::vector<std::string>& operands = {}, const Options& opt = {});
// A fresh temporary directory, removed by the caller with removetree.
std::string tempdir();
void removetree(const std::string& dir);
void writefile(const std::string& path, const std::string& text);
std::string readfile(const std::string& path);

// One row of a behaviour table.
struct Case {
  const char* name;
  const char* program;
  const char* input;
  const char* out;
  const char* err;   // expected standard error (exact)
  int status;
  std::vector<std::string> operands = {};
};
// Runs a row through vawk and checks out, err and status with gtest.
void check(const Case& c);

}  // namespace e2e
