// The LOGVANE filter end to end: real TeX logs (generated with pdflatex, and
// collected from other projects) against their expected reports, DEBUG
// dumps, several logs and standard input in one run, and bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

const std::string fixtures = std::string(VANE_SOURCE_DIR) + "/tests/fixtures";
const std::string banner = "\nLOGVANE version 1.0 (c) the logvane developers, free software\n\n";
const std::string done =
    "\nWarning and Error ------- LOGVANE Process Completed  ------- 999999999:";

e2e::Result logvane(const std::vector<std::string>& args, const std::string& input = "",
                    const std::string& cwd = "") {
  e2e::Options o;
  o.input = input;
  o.cwd = cwd;
  o.argv0 = "logvane";
  return e2e::run(e2e::bin("logvane"), args, o);
}

TEST(Filter, RealLogsMatchTheirExpectedReports) {
  int checked = 0;
  for (const auto& dir : {fixtures + "/tex", fixtures + "/texlogs"}) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.path().extension() != ".log") continue;
      fs::path expected = entry.path();
      expected.replace_extension(".expected");
      SCOPED_TRACE(entry.path().string());
      e2e::Result r = logvane({entry.path().string()});
      EXPECT_EQ(r.out, e2e::readfile(expected.string()));
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.status, 0);
      ++checked;
    }
  }
  EXPECT_GE(checked, 20);
}

TEST(Filter, ReportsErrorWithFileAndContextLine) {
  e2e::Result r = logvane({}, "(./paper.tex\n! Undefined control sequence.\nl.12 \\foo bar\n");
  EXPECT_EQ(r.out, banner +
                       "Error ./paper.tex 12: ! Undefined control sequence.\n"
                       " \\foo bar \n\n" + done);
  EXPECT_EQ(r.status, 0);
}

TEST(Filter, BoxWarningUsesFirstLineOfRange) {
  e2e::Result r = logvane(
      {}, "(./a.tex\nOverfull \\hbox (12.0pt too wide) in paragraph at lines 12--13\n");
  EXPECT_EQ(r.out, banner +
                       "Warning ./a.tex 12:\n"
                       "Overfull \\hbox (12.0pt too wide) in paragraph at lines 12--13\n\n" +
                       done);
}

// The file-name stack over "(" and ")" on one record.
TEST(Filter, FileStackRules) {
  struct Row {
    const char* name;
    const char* log;
    const char* file;  // reported by a following box warning
  };
  const Row rows[] = {
      {"name ends at end of record", "(./paper.tex\n", "./paper.tex"},
      {"opened and closed on one record", "(./a.tex [1] (./b.tex)\n", "./a.tex"},
      {"closed during the skip", "(./a.tex [1] )\n", ""},
      {"pop on a later record", "(./a.tex\n(./b.tex\n)\n", "./a.tex"},
      {"empty stack", "no parens here\n", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string log = std::string(row.log) + "Underfull \\vbox (badness 10000) detected at line 7\n";
    e2e::Result r = logvane({}, log);
    EXPECT_EQ(r.out, banner + "Warning " + row.file + " 7:\n" +
                         "Underfull \\vbox (badness 10000) detected at line 7\n\n" + done);
  }
}

TEST(Filter, DebugOperandDumpsStackButNoBanner) {
  std::string dir = e2e::tempdir();
  e2e::writefile(dir + "/x.log", "(./a.tex (./b.tex\n");
  e2e::Result r = logvane({"DEBUG=1", "x.log"}, "", dir);
  // The assignment takes effect when the input reaches it: after BEGIN.
  EXPECT_EQ(r.out, banner + done +
                       " \nstack1 should be empty for a successful run\n"
                       "i = 2  stack1[i] = ./b.tex\n"
                       "i = 1  stack1[i] = ./a.tex\n");
  e2e::removetree(dir);
}

TEST(Filter, SeveralLogsShareOneStackAndMissingFileSetsStatus) {
  std::string dir = e2e::tempdir();
  e2e::writefile(dir + "/one.log", "(./one.tex\n");
  e2e::writefile(dir + "/two.log", "! Missing $ inserted.\nl.3 x\n");
  e2e::Result r = logvane({"one.log", "missing.log", "two.log"}, "", dir);
  EXPECT_EQ(r.out, banner + "Error ./one.tex 3: ! Missing $ inserted.\n x \n\n" + done);
  EXPECT_EQ(r.err, "logvane: input file \"missing.log\": no such file or directory\n");
  EXPECT_EQ(r.status, 1);
  e2e::removetree(dir);
}

TEST(Filter, BadInputRunsToCompletion) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37) & 0xff);
  std::string longline(5000, 'x');
  struct Row {
    const char* name;
    std::string input;
  };
  const Row rows[] = {
      {"empty", ""},
      {"binary", binary},
      {"no final newline", "(./a.tex\n! Oops.\nl.5 text"},
      {"CR LF", "(./a.tex\r\n! Oops.\r\nl.5 text\r\n"},
      {"unbalanced parens", ")))(((\n)\n(\n"},
      {"long line with parens", "(" + longline + " (" + longline + ")\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    e2e::Result r = logvane({}, row.input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_GE(r.out.size(), banner.size() + done.size());
    EXPECT_EQ(r.out.substr(0, banner.size()), banner);
    EXPECT_EQ(r.out.substr(r.out.size() - done.size()), done);
  }
}

TEST(Filter, CrLfLogReportsLikeLfLog) {
  std::string lf = "(./a.tex\n! Oops.\nl.5 text\n";
  std::string crlf = "(./a.tex\r\n! Oops.\r\nl.5 text\r\n";
  EXPECT_EQ(logvane({}, lf).out, logvane({}, crlf).out);
  EXPECT_EQ(logvane({}, lf).out, banner + "Error ./a.tex 5: ! Oops.\n text \n\n" + done);
}

}  // namespace
