// The command line end to end: options and usage errors, operands and
// standard input, several logs in one run, the summary and the exit status.
#include <gtest/gtest.h>

#include <filesystem>

#include "texlog/tests/support.h"

namespace texlog::test {
namespace {

const std::string kErrorLog =
    "(./a.tex\n! Undefined control sequence.\nl.3 \\foo\n        \n\n"
    "LaTeX Warning: Reference `x' on page 1 undefined on input line 4.\n\n"
    "Overfull \\hbox (1.0pt too wide) detected at line 5\n []\n\n)\n";
// Only a citation warning: with no error the status is 0 unless --strict counts the warning.
const std::string kCleanLog = "(./b.tex\n\nLaTeX Warning: Citation `y' on page 1 undefined on input line 2.\n\n)\n";

// One run: its arguments and standard input, plus the expected standard output, error stream and
// exit status.
struct Row {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

// EXPECT rather than ASSERT lets a row report every mismatch, and SCOPED_TRACE names the row in
// each failure.
void check(const Row& row) {
  SCOPED_TRACE(row.name);
  Outcome run = runtexlog(row.args, row.input);
  EXPECT_EQ(run.out, row.out);
  EXPECT_EQ(run.err, row.err);
  EXPECT_EQ(run.status, row.status);
}

const std::string kTry = "Try 'texlog --help' for more information.\n";

TEST(CommandLine, OptionsAndStatus) {
  // Statuses are 0 with no counted problem, 1 with an error (or, under --strict, a shown warning),
  // and 2 for a usage error. Warnings hidden by --no-warnings do not count for --strict. Counts
  // are singular only at 1 ("1 error", "0 errors"), and an empty log still gets a summary. In the
  // json row the backslash of "\foo" is doubled, and logline is 2, the line of "!". In the logvane
  // row the box still shows as a Warning, since --no-warnings leaves boxes.
  const Row rows[] = {
      {"version", {"--version"}, "", "texlog 1.0\n", "", 0},
      {"gnu by default, summary on the error stream, 1 for errors",
       {},
       kErrorLog,
       "a.tex:3: error: Undefined control sequence\n  l.3 \\foo\n"
       "a.tex:4: warning: Reference `x' on page 1 undefined\n"
       "a.tex:5: warning: Overfull \\hbox (1.0pt too wide) detected at line 5\n",
       "texlog: <stdin>: 1 error, 1 warning, 1 bad box\n",
       1},
      {"- is standard input", {"-q", "-"}, kCleanLog, "b.tex:2: warning: Citation `y' on page 1 undefined\n", "", 0},
      {"no errors: 0", {"-q"}, kCleanLog, "b.tex:2: warning: Citation `y' on page 1 undefined\n", "", 0},
      {"--strict counts warnings", {"-q", "--strict"}, kCleanLog,
       "b.tex:2: warning: Citation `y' on page 1 undefined\n", "", 1},
      {"--strict without the warnings shown", {"-q", "--strict", "--no-warnings"}, kCleanLog, "", "", 0},
      {"--no-warnings and --no-boxes",
       {"--no-warnings", "--no-boxes"},
       kErrorLog,
       "a.tex:3: error: Undefined control sequence\n  l.3 \\foo\n",
       "texlog: <stdin>: 1 error, 0 warnings, 0 bad boxes\n",
       1},
      {"json", {"-q", "--format=json", "--no-warnings", "--no-boxes"}, kErrorLog,
       "{\"kind\":\"error\",\"category\":\"tex\",\"file\":\"a.tex\",\"line\":3,\"page\":null,\"message\":"
       "\"Undefined control sequence\",\"context\":[\"l.3 \\\\foo\"],\"package\":null,\"log\":\"<stdin>\","
       "\"logline\":2}\n",
       "", 1},
      {"the classic layout", {"-q", "--format=logvane", "--no-warnings"}, kErrorLog,
       "\nLOGVANE version 1.0 (c) the logvane developers, free software\n\n"
       "Error a.tex 3: ! Undefined control sequence.\n \\foo \n\n"
       "Warning a.tex 5:\nOverfull \\hbox (1.0pt too wide) detected at line 5\n\n"
       "\nWarning and Error ------- LOGVANE Process Completed  ------- 999999999:",
       "", 1},
      {"an empty log", {}, "", "", "texlog: <stdin>: 0 errors, 0 warnings, 0 bad boxes\n", 0},
      {"an unknown format", {"--format=xml"}, "", "", "texlog: invalid format 'xml' (choose gnu, json or logvane)\n" + kTry, 2},
      {"an unknown long option", {"--bogus"}, "", "", "texlog: unrecognized option '--bogus'\n" + kTry, 2},
      {"an unknown short option", {"-x"}, "", "", "texlog: invalid option -- 'x'\n" + kTry, 2},
      {"a missing argument", {"--format"}, "", "", "texlog: option '--format' requires an argument\n" + kTry, 2},
      {"a bad line length", {"--max-print-line=0"}, "", "",
       "texlog: invalid line length '0' for --max-print-line\n" + kTry, 2},
      {"a line length that is no number", {"--max-print-line=7x"}, "", "",
       "texlog: invalid line length '7x' for --max-print-line\n" + kTry, 2},
  };
  for (const Row& row : rows) check(row);
}

// rfind from position 0 matches only at the start, so the usage line must open the help text; each
// option string must then appear somewhere in it.
TEST(CommandLine, HelpNamesEveryOption) {
  Outcome run = runtexlog({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("Usage: texlog [OPTION]... [LOG]...\n", 0), 0u);
  for (const char* option : {"--format=FORMAT", "--no-warnings", "--no-boxes", "--max-print-line=N", "--root=DIR",
                             "--strict", "-q, --quiet", "--help", "--version", "Exit status"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

// Each test gets a new temporary folder that is removed afterwards; an empty name from tempdir()
// stops the test in SetUp.
class LogFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tempdir();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { removetree(dir_); }
  std::string dir_;
};

// With dir_ as the run's folder, all three operands reach paper.log. Given with a folder, the
// operand makes source names resolve against that folder, so a.tex prints as dir_ + "/a.tex" and
// the summary names the log's full path.
TEST_F(LogFolder, OperandsNameTheLogBesideTheDocument) {
  writefile(dir_ + "/paper.log", kErrorLog);
  for (const char* operand : {"paper", "paper.tex", "paper.log"}) {
    SCOPED_TRACE(operand);
    Outcome run = runtexlog({"-q", "--no-warnings", "--no-boxes", operand}, "", dir_);
    EXPECT_EQ(run.out, "a.tex:3: error: Undefined control sequence\n  l.3 \\foo\n");
    EXPECT_EQ(run.status, 1);
  }
  Outcome run = runtexlog({"--no-warnings", "--no-boxes", dir_ + "/paper"});
  EXPECT_EQ(run.out, dir_ + "/a.tex:3: error: Undefined control sequence\n  l.3 \\foo\n");
  EXPECT_EQ(run.err, "texlog: " + dir_ + "/paper.log: 1 error, 0 warnings, 0 bad boxes\n");
}

// A missing log and a folder each get a message and the run goes on. The folder, failing only at
// reading, still gets a zero summary. Status 2 wins over the 1 that good.log's error gives.
TEST_F(LogFolder, ALogThatCannotBeReadGivesTwoAndTheOthersAreRead) {
  writefile(dir_ + "/good.log", kErrorLog);
  std::filesystem::create_directories(dir_ + "/folder.log");
  Outcome run = runtexlog({"--no-warnings", "--no-boxes", "missing.log", "folder.log", "good.log"}, "", dir_);
  EXPECT_EQ(run.out, "a.tex:3: error: Undefined control sequence\n  l.3 \\foo\n");
  EXPECT_EQ(run.err,
            "texlog: missing.log: No such file or directory\n"
            "texlog: folder.log: read error: Is a directory\n"
            "texlog: folder.log: 0 errors, 0 warnings, 0 bad boxes\n"
            "texlog: good.log: 1 error, 0 warnings, 0 bad boxes\n");
  EXPECT_EQ(run.status, 2);
}

TEST_F(LogFolder, EachLogStartsAfresh) {
  // The first log ends inside an error, with files open and a box waiting
  // for its page; none of it may reach the second.
  writefile(dir_ + "/first.log",
            "(./a.tex (./b.tex\nOverfull \\vbox (1.0pt too high) has occurred while \\output is active []\n"
            "Runaway argument?\n{text\n! Undefined control sequence.\n<argument> \\foo");
  writefile(dir_ + "/second.log", "! Undefined control sequence.\nl.3 \\bar\n     \n\n(./c.tex [7]\n");
  // The first log's box is reported with that log as page 1, not with the 7 the second log ships.
  // Its error, lacking an "l.NN" line, is placed at its log line. The second log's error lands at
  // second.log:1 because no source file is open at that point.
  Outcome run = runtexlog({"-q", "first.log", "second.log"}, "", dir_);
  EXPECT_EQ(run.out,
            "first.log:2: warning: Overfull \\vbox (1.0pt too high) has occurred while \\output is active (page 1)\n"
            "first.log:5: error: Undefined control sequence\n  Runaway argument?\n  {text\n  <argument> \\foo\n"
            "second.log:1: error: Undefined control sequence\n  l.3 \\bar\n");
  EXPECT_EQ(run.status, 1);
}

TEST_F(LogFolder, RootAndExistingNames) {
  std::filesystem::create_directories(dir_ + "/src");
  std::filesystem::create_directories(dir_ + "/logs");
  writefile(dir_ + "/src/my notes", "x");
  writefile(dir_ + "/logs/paper.log", "(./my notes more\n! Undefined control sequence.\nl.2 \\x\n  \n\n");
  // Against the log's folder the name is judged by its shape (a path up to
  // the first space); against the root the longer name exists.
  Outcome beside = runtexlog({"-q", "logs/paper.log"}, "", dir_);
  EXPECT_EQ(beside.out, "logs/my:2: error: Undefined control sequence\n  l.2 \\x\n");
  Outcome rooted = runtexlog({"-q", "--root=src", "logs/paper.log"}, "", dir_);
  // With --root=src the printed path starts at src instead of at the log's folder.
  EXPECT_EQ(rooted.out, "src/my notes:2: error: Undefined control sequence\n  l.2 \\x\n");
}

TEST_F(LogFolder, MaxPrintLineFromTheEnvironmentAndTheOption) {
  // "Package p Warning: A package warning wra" is exactly 40 characters, so a line length of 40
  // joins it with the next line into "wrapped". At 79 the two lines are not joined.
  const std::string log = "(./a.tex\n\nPackage p Warning: A package warning wra\npped at forty on input line 7.\n\n";
  const std::string joined = "a.tex:7: warning: A package warning wrapped at forty [p]\n";
  EXPECT_EQ(runtexlog({"-q"}, log, "", {"max_print_line=40"}).out, joined);
  EXPECT_EQ(runtexlog({"-q", "--max-print-line=40"}, log).out, joined);
  // The option wins over the environment, and an environment value that is no number leaves the
  // lines unjoined as well.
  EXPECT_EQ(runtexlog({"-q", "--max-print-line=79"}, log, "", {"max_print_line=40"}).out.find("wrapped"),
            std::string::npos);
  EXPECT_EQ(runtexlog({"-q"}, log, "", {"max_print_line=junk"}).out.find("wrapped"), std::string::npos);
}

}  // namespace
}  // namespace texlog::test
