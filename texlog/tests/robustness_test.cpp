// Any bytes in, a defined result out: CR LF logs read as LF logs, NUL
// bytes, Latin-1 and ^^ notation pass through, lines of any length, logs
// cut at any point, and real logs mangled at random (fixed seed).
#include <gtest/gtest.h>

#include <random>

#include "texlog/tests/support.h"

namespace texlog::test {
namespace {

using namespace std::string_literals;

// Each problem becomes its location and message on one line, so two analyses can be compared
// without kind or category.
std::string summary(const std::vector<Problem>& problems) {
  std::string text;
  for (const Problem& p : problems) text += where(p) + "|" + p.message + "\n";
  return text;
}

std::string docslog(const char* name) { return readfile(fixturesdir() + "/docs/" + name); }

TEST(Robustness, CrLfLogsReadAsLfLogs) {
  for (const char* name : {"names/pdftex.log", "missing-input/pdftex-fle.log", "output-box/luatex.log",
                           "pdfwarn/pdftex.log"}) {
    SCOPED_TRACE(name);
    // Putting '\r' before every '\n' turns the LF log into its CR LF twin.
    std::string log = docslog(name), crlf;
    for (char c : log) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    std::string expected = summary(analysetext(log));
    // A non-empty expected summary keeps the comparison from passing on two empty results.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(summary(analysetext(crlf)), expected);
  }
}

TEST(Robustness, BytesOfAnyKindPassThrough) {
  // The s suffix makes the first piece a std::string, so + '\0' appends a NUL byte. Without it,
  // the + would be pointer arithmetic on the literal.
  std::string log = "(./caf\xe9.tex\n! Undefined control sequence.\nl.3 a"s + '\0' + "b ^^e9 \xff\n  \n\n";
  std::vector<Problem> problems = analysetext(log);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].file, "./caf\xe9.tex");
  EXPECT_EQ(problems[0].line, 3);
  ASSERT_FALSE(problems[0].context.empty());
  // The analysis keeps raw bytes: the NUL, the literal ^^e9 and the 0xff all stay as they were.
  EXPECT_EQ(problems[0].context[0], "l.3 a"s + '\0' + "b ^^e9 \xff");
  Outcome json = runtexlog({"-q", "--format=json"}, log);
  EXPECT_NE(json.out.find("\"file\":\"caf\xc3\xa9.tex\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("a\\u0000b ^^e9 \xc3\xbf"), std::string::npos) << json.out;
  Outcome gnu = runtexlog({"-q"}, log);
  // The gnu line form writes the NUL as ^^@ but leaves the high bytes raw and drops "./" from the
  // name.
  EXPECT_EQ(gnu.out, std::string("caf\xe9.tex:3: error: Undefined control sequence\n  l.3 a^^@b ^^e9 \xff\n"));
}

TEST(Robustness, LinesOfAnyLength) {
  // Twenty megabytes on one line, with file events and an error after it.
  std::string log = "(./a.tex\n" + std::string(20 * 1024 * 1024, '(') + "\n)\n(./b.tex\n! Undefined control sequence.\n"
                    "l.4 \\x\n \n\n";
  std::vector<Problem> problems = analysetext(log);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(where(problems[0]), "b.tex:4");
  // A long run of opens is counted, not kept; closes match them again.
  std::string deep;
  // Five thousand nested opens, then as many closes, must return the stack to top.tex.
  for (int i = 0; i < 5000; ++i) deep += "(./d" + std::to_string(i) + ".tex\n";
  for (int i = 0; i < 5000; ++i) deep += ")\n";
  deep += "! Undefined control sequence.\nl.9 \\x\n \n\n";
  problems = analysetext("(./top.tex\n" + deep);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(where(problems[0]), "top.tex:9");
}

TEST(Robustness, LogsCutAtAnyPoint) {
  for (const char* name : {"fatal-eof/pdftex.log", "missing-input/luatex.log", "output-box/pdftex-fle.log"}) {
    SCOPED_TRACE(name);
    std::string log = docslog(name);
    std::size_t full = analysetext(log).size();
    // Every seventh cut from 0 up to the full size is tried, and cut 0 is the empty log. The line
    // count adds one because an unfinished last line still counts.
    for (std::size_t cut = 0; cut <= log.size(); cut += 7) {
      std::string part = log.substr(0, cut);
      long lines = static_cast<long>(std::count(part.begin(), part.end(), '\n')) + 1;
      std::vector<Problem> problems = analysetext(part);
      // A cut log may yield at most one problem more than the whole log.
      EXPECT_LE(problems.size(), full + 1);
      for (const Problem& p : problems) EXPECT_LE(p.logline, lines);
    }
  }
}

TEST(Robustness, MangledRealLogs) {
  // A fixed seed makes each round, and so any failure, repeatable.
  std::mt19937 random(20240613);
  std::vector<std::string> logs;
  for (const std::string& path : filesunder(fixturesdir() + "/docs", ".log")) logs.push_back(readfile(path));
  // The salt pieces are fragments of the forms the analysis looks for: brackets, message starts,
  // box and warning headers, expl3 frames and a run banner.
  const std::string salt[] = {"(", ")", "[", "]", "\n", "! ", "l.", "\0", "\r", "\xff", "(./x y.tex", " []",
                              "Overfull \\hbox (1pt too wide) in paragraph at lines 9--2\n", "!!!!!!!!!!!!\n",
                              "*************************\n", "......................\n", "Runaway argument?\n",
                              "LaTeX Warning: ", "(p)   ", "pdfTeX warning: x\n<*> a\nl.3 x\n", "This is pdfTeX, Version 1\n"};
  for (int round = 0; round < 300; ++round) {
    std::string log = logs[random() % logs.size()];
    int edits = 1 + static_cast<int>(random() % 40);
    // The empty check matters because random() % log.size() would divide by zero on an empty log.
    for (int e = 0; e < edits && !log.empty(); ++e) {
      std::size_t at = random() % log.size();
      switch (random() % 3) {
        case 0: log.insert(at, salt[random() % std::size(salt)]); break;
        // An erase removes 0 to 199 bytes and stops at the log's end.
        case 1: log.erase(at, random() % 200); break;
        default: log[at] = static_cast<char>(random()); break;
      }
    }
    long lines = static_cast<long>(std::count(log.begin(), log.end(), '\n')) + 1;
    // Each round also uses a random max_print_line from 1 to 100, and every report must still
    // point at a line that exists.
    for (const Problem& p : analysetext(log, "", false, 1 + static_cast<int>(random() % 100))) {
      EXPECT_GE(p.logline, 1);
      EXPECT_LE(p.logline, lines);
    }
  }
}

}  // namespace
}  // namespace texlog::test
