// Helpers for texlog's tests: analysing a log held in a string, reading the
// fixtures, running the built texlog as a child process, and writing the
// actual output beside the build when a comparison fails.
#pragma once
#include <string>
#include <vector>

#include "texlog/lib/analyser.h"
#include "texlog/lib/line_reader.h"
#include "texlog/lib/problem.h"

namespace texlog::test {

// The repository's folder and the texlog executable.
std::string sourcedir();
std::string fixturesdir();  // texlog/tests/fixtures
std::string executable();

// Every problem the analysis finds in log (shape-only file names unless a
// root is given), in the order reported.
std::vector<Problem> analysetext(const std::string& log, const std::string& root = "", bool checkfiles = false,
                                 int maxprintline = 79);

// "FILE:LINE", "log" (no source line) or "log page N": where a problem
// points, with file names as given in the log (leading "./" removed).
std::string where(const Problem& problem);

struct Outcome {
  std::string out, err;
  int status = -1;  // exit status, or 128 + signal number
};
// Runs texlog with args in cwd ("" = the test's own), feeding input on
// standard input; env entries NAME=value are added to the environment.
Outcome runtexlog(const std::vector<std::string>& args, const std::string& input = "", const std::string& cwd = "",
              const std::vector<std::string>& env = {});

// Every line a reader gives, as "NUMBER:TEXT" ("NUMBER+TEXT" for a piece
// that goes on in the next one).
std::vector<std::string> drain(LineReader& reader);

std::string readfile(const std::string& path);
void writefile(const std::string& path, const std::string& text);
std::string tempdir();  // a fresh folder; remove with removetree
void removetree(const std::string& path);

// The files of a folder (recursively) whose names end in suffix, sorted.
std::vector<std::string> filesunder(const std::string& dir, const std::string& suffix);

// Writes actual output to <build>/texlog-actual/<name> so a failed
// comparison is one diff away; returns that path.
std::string keepactual(const std::string& name, const std::string& text);

}  // namespace texlog::test
