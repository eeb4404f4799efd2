// Editors read the gnu output unchanged: every problem line matches VS
// Code's $gcc problem matcher, Vim's default 'errorformat' and Emacs's gnu
// rule of compilation-mode (transcribed below) with the right file, line
// and kind, and no context line is taken for a problem. Where vim or emacs
// is installed, it reads the output itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "texlog/tests/support.h"

namespace texlog::test {
namespace {

namespace fs = std::filesystem;

// VS Code's $gcc problem matcher.
const std::regex kGcc(R"(^(.*?):(\d+):(\d*):?\s+(?:fatal\s+)?(warning|error):\s+(.*)$)");
// Vim's default 'errorformat' entries before "%f:%l:%m" that a line could
// meet first, and "%f:%l:%m" itself (Vim makes "%f:" a shortest match).
const std::regex kVimQuoted(R"re(^[^"]*"(.+?)"\D*(\d+): (.*)$)re");
const std::regex kVimColumn(R"(^(.+?):(\d+):(\d+):(.*)$)");
const std::regex kVimParen(R"(^(.+?)\((\d+)\):(.*)$)");
const std::regex kVimPlain(R"(^(.+?):(\d+):(.*)$)");
// Emacs's gnu rule: optional program name, file, line, optional column
// and end, then the kind.
const std::regex kEmacsGnu(
    R"re(^(?:[A-Za-z][.\-A-Za-z0-9]+: ?|\s+\|)?([0-9]*[^0-9\n](?:[^\n :]| [^\-/\n]|:[^ \n])*?): ?([0-9]+))re"
    R"re((?:-([0-9]+)(?:\.([0-9]+))?|[.:]([0-9]+)(?:-(?:([0-9]+)\.)?([0-9]+))?)?:)re"
    R"re((?: *(FutureWarning|RuntimeWarning|Warning|warning|W:)| *([Ii]nfo(?:\b|rmationa?l?)|I:|instantiated from|required from|[Nn]ote)| *[Ee]rror|[0-9]?(?:[^0-9\n]|$)|[0-9][0-9][0-9]))re");

struct Expected {
  std::string file;
  std::string line;
  std::string kind;  // "error" or "warning"
};

// What each problem line should say, from the same run's JSON.
std::vector<Expected> expectedfromjson(const std::string& json) {
  std::vector<Expected> all;
  std::istringstream in(json);
  std::string object;
  auto field = [](const std::string& o, const std::string& name) {
    std::size_t at = o.find("\"" + name + "\":");
    std::size_t start = at + name.size() + 3;
    if (o[start] == '"') return o.substr(start + 1, o.find('"', start + 1) - start - 1);
    return o.substr(start, o.find_first_of(",}", start) - start);
  };
  while (std::getline(in, object)) {
    Expected e;
    std::string line = field(object, "line"), file = field(object, "file");
    if (line != "null" && file != "null") {
      e.file = file;
      e.line = line;
    } else {
      e.file = field(object, "log");
      e.line = field(object, "logline");
    }
    e.kind = field(object, "kind") == "error" ? "error" : "warning";
    all.push_back(e);
  }
  return all;
}

struct Report {
  std::string dir, log, gnu;
  std::vector<Expected> expected;
};

// The gnu output of every document log and every collected real log whose
// file names hold no backslash or quote (JSON escapes would need decoding).
std::vector<Report> reports() {
  std::vector<Report> all;
  std::vector<std::string> logs = filesunder(fixturesdir() + "/docs", ".log");
  for (const std::string& log : filesunder(sourcedir() + "/tests/fixtures/texlogs", ".log")) logs.push_back(log);
  for (const std::string& path : logs) {
    Report r;
    r.dir = fs::path(path).parent_path().string();
    r.log = fs::path(path).filename().string();
    r.gnu = runtexlog({"-q", r.log}, "", r.dir).out;
    r.expected = expectedfromjson(runtexlog({"-q", "--format=json", r.log}, "", r.dir).out);
    all.push_back(r);
  }
  return all;
}

std::vector<std::string> problemlines(const std::string& gnu) {
  std::vector<std::string> lines;
  std::istringstream in(gnu);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("  ", 0) != 0) lines.push_back(line);
  return lines;
}

TEST(Editors, RegexesOfVsCodeVimAndEmacsReadEveryLine) {
  std::size_t checked = 0;
  for (const Report& r : reports()) {
    SCOPED_TRACE(r.dir + "/" + r.log);
    std::vector<std::string> lines = problemlines(r.gnu);
    ASSERT_EQ(lines.size(), r.expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      const Expected& e = r.expected[i];
      SCOPED_TRACE(line);
      std::smatch m;
      ASSERT_TRUE(std::regex_match(line, m, kGcc));
      EXPECT_EQ(m[1], e.file);
      EXPECT_EQ(m[2], e.line);
      EXPECT_EQ(m[4], e.kind);
      EXPECT_FALSE(std::regex_match(line, kVimQuoted));
      EXPECT_FALSE(std::regex_match(line, kVimColumn));
      EXPECT_FALSE(std::regex_match(line, kVimParen));
      ASSERT_TRUE(std::regex_match(line, m, kVimPlain));
      EXPECT_EQ(m[1], e.file);
      EXPECT_EQ(m[2], e.line);
      ASSERT_TRUE(std::regex_search(line, m, kEmacsGnu));
      EXPECT_EQ(m[1], e.file);
      EXPECT_EQ(m[2], e.line);
      EXPECT_EQ(m[8].matched ? "warning" : "error", e.kind);
      ++checked;
    }
    // No context line reads as a problem.
    std::istringstream in(r.gnu);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("  ", 0) != 0) continue;
      EXPECT_FALSE(std::regex_match(line, kGcc)) << line;
      EXPECT_FALSE(std::regex_match(line, kVimPlain)) << line;
      EXPECT_FALSE(std::regex_search(line, kEmacsGnu)) << line;
    }
  }
  EXPECT_GT(checked, 100u);
}

bool installed(const char* program) {
  std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Vim itself, with its default 'errorformat', reads one report per document.
TEST(Editors, VimQuickfixList) {
  if (!installed("vim")) GTEST_SKIP() << "vim is not installed";
  std::string tmp = tempdir();
  for (const Report& r : reports()) {
    if (r.dir.find("/docs/") == std::string::npos) continue;
    SCOPED_TRACE(r.dir + "/" + r.log);
    writefile(tmp + "/report", r.gnu);
    std::string command = "cd '" + r.dir + "' && vim -es -u NONE -i NONE -N -c 'set efm&vim' -c 'cgetfile " + tmp +
                          "/report' -c \"call writefile(map(filter(getqflist(), 'v:val.valid'), "
                          "'bufname(v:val.bufnr) . \\\"|\\\" . v:val.lnum'), '" + tmp + "/list')\" -c 'qa!' </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::istringstream in(readfile(tmp + "/list"));
    std::string entry;
    std::size_t i = 0;
    while (std::getline(in, entry)) {
      ASSERT_LT(i, r.expected.size());
      EXPECT_EQ(entry, r.expected[i].file + "|" + r.expected[i].line);
      ++i;
    }
    EXPECT_EQ(i, r.expected.size());
  }
  removetree(tmp);
}

// Emacs itself, in compilation-mode, finds each problem with its file,
// line and kind (2 error, 1 warning).
TEST(Editors, EmacsCompilationMode) {
  if (!installed("emacs")) GTEST_SKIP() << "emacs is not installed";
  std::string tmp = tempdir();
  // Lists, for each line compilation-mode marks as a message, its file,
  // line and type; the report and the list are the two arguments.
  const std::string lisp =
      "(let ((report (car command-line-args-left)) (list (cadr command-line-args-left)) out)"
      " (require 'compile) (find-file report) (compilation-mode) (font-lock-ensure)"
      " (goto-char (point-min))"
      " (while (not (eobp))"
      "  (let ((msg (get-text-property (point) 'compilation-message)))"
      "   (when msg (let ((loc (compilation--message->loc msg)))"
      "    (push (format \"%s|%s|%s\" (car (compilation--file-struct->file-spec (compilation--loc->file-struct loc)))"
      "     (compilation--loc->line loc) (compilation--message->type msg)) out))))"
      "  (forward-line 1))"
      " (with-temp-file list (insert (mapconcat 'identity (nreverse out) \"\\n\") \"\\n\")))";
  writefile(tmp + "/load.el", lisp);
  for (const Report& r : reports()) {
    if (r.dir.find("/docs/") == std::string::npos) continue;
    SCOPED_TRACE(r.dir + "/" + r.log);
    writefile(tmp + "/report", r.gnu);
    std::string command = "cd '" + r.dir + "' && emacs -Q --batch -l " + tmp + "/load.el " + tmp + "/report " + tmp +
                          "/list >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::istringstream in(readfile(tmp + "/list"));
    std::string entry;
    std::size_t i = 0;
    while (std::getline(in, entry)) {
      if (entry.empty()) continue;
      ASSERT_LT(i, r.expected.size());
      std::string type = r.expected[i].kind == "error" ? "2" : "1";
      EXPECT_EQ(entry, r.expected[i].file + "|" + r.expected[i].line + "|" + type);
      ++i;
    }
    EXPECT_EQ(i, r.expected.size());
  }
  removetree(tmp);
}

}  // namespace
}  // namespace texlog::test
