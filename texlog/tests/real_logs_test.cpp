// texlog over the real logs other projects collected (tests/fixtures/texlogs)
// and over the documents' logs: it ends normally, its JSON is valid, the
// exit status follows the errors, every log with a TeX error line gets an
// error report, and every report points at a file or into the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "texlog/tests/json_check.h"
#include "texlog/tests/support.h"

namespace texlog::test {
namespace {

std::vector<std::string> alllogs() {
  std::vector<std::string> logs = filesunder(sourcedir() + "/tests/fixtures/texlogs", ".log");
  for (const std::string& log : filesunder(fixturesdir() + "/docs", ".log")) logs.push_back(log);
  return logs;
}

TEST(RealLogs, JsonIsValidAndStatusFollowsErrors) {
  std::size_t logs = 0, objects = 0;
  for (const std::string& log : alllogs()) {
    SCOPED_TRACE(log);
    Outcome run = runtexlog({"--format=json", log});
    ASSERT_LT(run.status, 2) << run.err;
    std::istringstream in(run.out);
    std::string line;
    bool errors = false;
    while (std::getline(in, line)) {
      EXPECT_TRUE(isvalidjson(line)) << line;
      errors = errors || line.rfind("{\"kind\":\"error\"", 0) == 0;
      ++objects;
    }
    EXPECT_EQ(run.status, errors ? 1 : 0);
    EXPECT_EQ(run.err.rfind("texlog: " + log + ": ", 0), 0u) << run.err;
    // A log in which TeX reported an error has an error report.
    std::string text = readfile(log);
    bool texerror = text.find("\n! ") != std::string::npos || text.find(": Undefined control sequence") != std::string::npos;
    if (texerror) {
      EXPECT_TRUE(errors);
    }
    ++logs;
  }
  EXPECT_GE(logs, 40u);
  EXPECT_GT(objects, 200u);
}

TEST(RealLogs, ReportsNameARealPlace) {
  for (const std::string& log : filesunder(sourcedir() + "/tests/fixtures/texlogs", ".log")) {
    SCOPED_TRACE(log);
    std::string text = readfile(log);
    long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
    std::string unwrapped = text;  // names may be wrapped across lines
    unwrapped.erase(std::remove(unwrapped.begin(), unwrapped.end(), '\n'), unwrapped.end());
    for (const Problem& p : analysetext(text)) {
      EXPECT_FALSE(p.message.empty()) << p.headline;
      EXPECT_GE(p.logline, 1);
      EXPECT_LE(p.logline, lines);
      if (p.line > 0 && !p.file.empty()) {
        // The file was named in the log.
        EXPECT_NE(unwrapped.find(p.file), std::string::npos) << p.file;
      }
    }
  }
}

}  // namespace
}  // namespace texlog::test
