// The LOGVANE filter end to end: real TeX logs (generated with pdflatex, and
// collected from other projects) against their expected reports, DEBUG
// dumps, several logs and standard input in one run, bad input, and real
// logs mangled at random, whose reports must equal those of the filter's
// AWK source run by gawk.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

// A line of thousands of characters is one record: a file name at its end
// is read whole, and "!" inside it starts no error message.
TEST(Filter, LongLinesAreOneRecord) {
  const std::string pad(5000 - std::string(" (./chapter.tex").size(), 'x');
  e2e::Result r = logvane({}, "(./paper.tex\n" + pad + " (./chapter.tex\n! Undefined control sequence.\nl.7 \\foo\n");
  EXPECT_EQ(r.out, banner + "Error ./chapter.tex 7: ! Undefined control sequence.\n \\foo \n\n" + done);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  // Cut into records, the line's last piece would be the message.
  r = logvane({}, "(./paper.tex\n" + std::string(4988, 'y') + "! Fake error\nl.9 nothing\n");
  EXPECT_EQ(r.out, banner + "Error ./paper.tex 9: \n nothing \n\n" + done);
  EXPECT_EQ(r.status, 0);
}

// Line numbers beyond 32 bits are reported as they stand.
TEST(Filter, LargeLineNumbers) {
  e2e::Result r = logvane({}, "(./a.tex\n! Oops.\nl.3000000000 x\n! Again.\nl.4294967297 y\n");
  EXPECT_EQ(r.out, banner + "Error ./a.tex 3000000000: ! Oops.\n x \n\nError ./a.tex 4294967297: ! Again.\n y \n\n" + done);
  EXPECT_EQ(r.status, 0);
}

// An input that cannot be read ends the run with a message and status 1,
// without the completion line that would present the report as complete.
TEST(Filter, UnreadableInputIsNoCompleteReport) {
  std::string dir = e2e::tempdir();
  std::filesystem::create_directory(dir + "/somedir");
  for (const char* redirect : {"< somedir", "<&-"}) {
    SCOPED_TRACE(redirect);
    e2e::Options o;
    o.cwd = dir;
    o.env = {"LOGVANE=" + e2e::bin("logvane")};
    e2e::Result r = e2e::run("/bin/sh", {"-c", std::string("\"$LOGVANE\" ") + redirect}, o);
    EXPECT_EQ(r.out, banner);
    EXPECT_NE(r.err.find(": input file \"-\": "), std::string::npos) << r.err;
    EXPECT_EQ(r.status, 1);
  }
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

// Real logs cut, joined, reordered and salted with the text the filter
// looks for (file names in parentheses, errors, context lines, box
// warnings): the runtime must report what gawk running the filter's source
// reports, with status 0 and the completion line. The mangling keeps what
// the two may legitimately treat differently out: no CR or NUL bytes,
// lines far below the record limit, numbers that fit in 32 bits.
TEST(Filter, MangledLogsReportLikeTheSourceUnderGawk) {
  const std::string gawk = "/usr/bin/gawk";
  if (!fs::exists(gawk)) GTEST_SKIP() << "gawk is not installed";
  std::vector<std::vector<std::string>> logs;
  for (const auto& dir : {fixtures + "/tex", fixtures + "/texlogs"}) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.path().extension() != ".log") continue;
      std::string text = e2e::readfile(entry.path().string()), line;
      std::vector<std::string> lines;
      std::istringstream in(text);
      while (std::getline(in, line)) {
        std::string clean;
        for (char c : line)
          if (c != '\r' && c != '\0') clean += c;
        if (clean.size() > 400) clean.resize(400);
        lines.push_back(clean);
      }
      logs.push_back(lines);
    }
  }
  ASSERT_GE(logs.size(), 20u);

  const char* const salt[] = {"(./chap.tex", "(./sub/part.tex [1]", ")", "))", "(", "((",
                              "! Undefined control sequence.", "! LaTeX Error: File `x.sty' not found.",
                              "l.42 \\foo", "l.7", "l.123456 text (",
                              "Overfull \\hbox (12.5pt too wide) in paragraph at lines 3--9",
                              "Underfull \\vbox (badness 10000) has occurred while \\output is active",
                              "Overfull \\hbox (1.0pt too wide) detected at line 77", "", " ", "[2] (./a.tex)"};
  const std::string marks = "()!.l0123456789 \\{}[]-";
  std::mt19937 rng(20261213);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  const std::string dir = e2e::tempdir();
  const std::string source = std::string(VANE_SOURCE_DIR) + "/filter/logvane.awk";
  e2e::Options env;
  env.env = {"LC_ALL=C"};
  int errors = 0, warnings = 0;
  for (int round = 0; round < 60; ++round) {
    std::vector<std::string> lines = logs[pick(logs.size())];
    int edits = 1 + static_cast<int>(pick(25));
    for (int e = 0; e < edits; ++e) {
      if (lines.empty()) lines.push_back("");
      size_t at = pick(lines.size());
      switch (pick(6)) {
        case 0: lines.erase(lines.begin() + static_cast<long>(at)); break;
        case 1: lines.insert(lines.begin() + static_cast<long>(at), lines[pick(lines.size())]); break;
        case 2: lines[at].resize(pick(lines[at].size() + 1)); break;
        case 3: lines[at].insert(pick(lines[at].size() + 1), 1, marks[pick(marks.size())]); break;
        case 4: lines.insert(lines.begin() + static_cast<long>(at), salt[pick(std::size(salt))]); break;
        default:
          if (at + 1 < lines.size() && lines[at].size() + lines[at + 1].size() < 800) {
            lines[at] += lines[at + 1];
            lines.erase(lines.begin() + static_cast<long>(at) + 1);
          }
      }
    }
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    const std::string path = dir + "/mangled.log";
    e2e::writefile(path, text);
    SCOPED_TRACE("round " + std::to_string(round) + ", log kept as " + path);
    e2e::Result ours = logvane({path});
    e2e::Result theirs = e2e::run(gawk, {"-f", source, path}, env);
    ASSERT_EQ(ours.status, 0) << ours.err;
    ASSERT_EQ(ours.err, "");
    ASSERT_GE(ours.out.size(), banner.size() + done.size());
    ASSERT_EQ(ours.out.substr(ours.out.size() - done.size()), done);
    ASSERT_EQ(ours.out, theirs.out);
    for (size_t p = ours.out.find("\nError "); p != std::string::npos; p = ours.out.find("\nError ", p + 1)) ++errors;
    for (size_t p = ours.out.find("\nWarning "); p != std::string::npos; p = ours.out.find("\nWarning ", p + 1))
      ++warnings;
  }
  e2e::removetree(dir);
  // The comparison covered both kinds of report (the completion line
  // itself starts with "Warning and Error").
  EXPECT_GE(errors, 60) << warnings;
  EXPECT_GE(warnings, 60 + 60) << errors;
}

TEST(Filter, CrLfLogReportsLikeLfLog) {
  std::string lf = "(./a.tex\n! Oops.\nl.5 text\n";
  std::string crlf = "(./a.tex\r\n! Oops.\r\nl.5 text\r\n";
  EXPECT_EQ(logvane({}, lf).out, logvane({}, crlf).out);
  EXPECT_EQ(logvane({}, lf).out, banner + "Error ./a.tex 5: ! Oops.\n text \n\n" + done);
}

}  // namespace
