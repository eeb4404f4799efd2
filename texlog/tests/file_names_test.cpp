// File names after "(": candidates checked against real files (the longest
// that exists wins), and the shape of a path when the files are absent.
#include <gtest/gtest.h>

#include <filesystem>

#include "texlog/lib/file_names.h"
#include "texlog/tests/support.h"

namespace texlog {
namespace {

// Turns one match into "name|length", where length is the number of bytes of text the match used,
// or "-" when it used none. For "\"quoted name.tex\" rest" the name drops the quotes but the
// length, 17, counts them.
std::string matched(NameMatcher& names, const std::string& text) {
  std::string_view name;
  std::size_t length = names.match(text, name);
  return length == 0 ? "-" : std::string(name) + "|" + std::to_string(length);
}

TEST(FileNames, LongestExistingCandidateWins) {
  std::string root = test::tempdir();
  ASSERT_FALSE(root.empty());
  std::filesystem::create_directories(root + "/sub dir");
  for (const char* file : {"my chapter.tex", "my", "fig(1).tex", "sub dir/part.tex", "notes", "a.tex", "a.tex b"})
    test::writefile(root + "/" + file, "x");
  std::filesystem::create_directories(root + "/chapters");
  // Built on the temporary folder with true, so that, as the rows expect, candidates are looked up
  // among the files written above.
  NameMatcher names(root, true);
  struct Row {
    const char* text;
    const char* expected;
  };
  const Row rows[] = {
      {"./my chapter.tex", "./my chapter.tex|16"},
      {"my chapter.tex)", "my chapter.tex|14"},
      {"./fig(1).tex) (./a.tex", "./fig(1).tex|12"},
      {"./sub dir/part.tex [1]", "./sub dir/part.tex|18"},
      {"./notes and more", "./notes|7"},           // exists, though shorter than other candidates
      {"notes and more", "-"},                     // a bare word is not looked up
      {"a.tex b (./x.tex", "a.tex b|7"},            // a longer name that exists
      {"./chapters", "./chapters|10"},              // a folder does not exist as a file; the shape decides
      {"see the notes", "-"},
      {"", "-"},
      {" ./a.tex", "-"},
  };
  // SCOPED_TRACE puts each row's text on its failures, so one failing row does not hide which
  // input it was.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(matched(names, row.text), row.expected);
  }
  test::removetree(root);
}

// With no folder and false, only the shape of the text decides. The rows show the rules: a path
// prefix or a known extension is needed, and the name stops at ")" or " [". Quotes are stripped.
// Text like "e.g.," or a format line is refused. In "./a-rather-long.tex and more text" the match
// ends after the extension, at 19.
TEST(FileNames, ShapeWhenTheFilesAreAbsent) {
  NameMatcher names("", false);
  struct Row {
    const char* text;
    const char* expected;
  };
  const Row rows[] = {
      {"./main.tex", "./main.tex|10"},
      {"./main.aux) )", "./main.aux|10"},
      {"./my chapter.tex", "./my chapter.tex|16"},
      {"./file with errors.tex", "./file with errors.tex|22"},
      {"./fig(1).tex", "./fig(1).tex|12"},
      {"./a.tex [1] (./b.tex)", "./a.tex|7"},
      {"/usr/share/texmf/tex/latex/base/size10.clo", "/usr/share/texmf/tex/latex/base/size10.clo|42"},
      {"size10.clo)", "size10.clo|10"},
      {"./noext", "./noext|7"},
      {"C:\\Users\\me\\a.tex", "C:\\Users\\me\\a.tex|17"},
      {"\"quoted name.tex\" rest", "quoted name.tex|17"},
      {"\"unclosed", "-"},
      {"see the notes", "-"},
      {"preloaded format=pdflatex 2022.12.13)", "-"},
      {"Default extension: tex)", "-"},
      {"e.g., `\\hobx')", "-"},
      {"re)run", "-"},
      {"name{page.1}) has", "-"},
      {"1 page, 16635 bytes).", "-"},
      {"TeX Live 2022/Debian)", "-"},
      {"./a-rather-long.tex and more text", "./a-rather-long.tex|19"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(matched(names, row.text), row.expected);
  }
}

// A path prefix is "./", "../", "/" or a drive letter; "a/b" has none. An extension is recognised
// in any case, only in the last part of a path, and never as a bare ".tex" with no name before it.
TEST(FileNames, PathShapes) {
  EXPECT_TRUE(haspathprefix("./a"));
  EXPECT_TRUE(haspathprefix("../a"));
  EXPECT_TRUE(haspathprefix("/a"));
  EXPECT_TRUE(haspathprefix("c:\\a"));
  EXPECT_FALSE(haspathprefix("a/b"));
  EXPECT_TRUE(hasknownextension("x.TEX"));
  EXPECT_TRUE(hasknownextension("dir/x.sty"));
  EXPECT_FALSE(hasknownextension("e.g."));
  EXPECT_FALSE(hasknownextension("v1.4n"));
  EXPECT_FALSE(hasknownextension("dir.tex/x"));
  EXPECT_FALSE(hasknownextension(".tex"));
}

}  // namespace
}  // namespace texlog
