// The output formats: JSON strings from any bytes, ^^ notation in the line
// formats, where each format points, and the classic layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "texlog/lib/paths.h"
#include "texlog/lib/text_encoding.h"
#include "texlog/lib/writers.h"

namespace texlog {
namespace {

TEST(Output, JsonStringsAreValidUtf8FromAnyBytes) {
  struct Row {
    const char* name;
    std::string bytes;
    std::string json;
  };
  // The controls row builds its string with an explicit length of 7, so the embedded NUL is kept
  // instead of ending the literal.
  const Row rows[] = {
      {"plain", "abc", "\"abc\""},
      {"quotes and backslashes", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"controls", std::string("\n\t\r\b\f\x01\0", 7), "\"\\n\\t\\r\\b\\f\\u0001\\u0000\""},
      {"valid UTF-8 stays", "caf\xc3\xa9 \xe2\x80\x99 \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x80\x99 \xf0\x9f\x98\x80\""},
      {"a Latin-1 byte becomes its character", "caf\xe9", "\"caf\xc3\xa9\""},
      {"a C1 byte becomes an escape", "\x85", "\"\\u0085\""},
      {"a cut sequence", "\xe2\x80", "\"\xc3\xa2\\u0080\""},
      {"an overlong form", "\xc0\xaf", "\"\xc3\x80\xc2\xaf\""},
      {"a surrogate", "\xed\xa0\x80", "\"\xc3\xad\xc2\xa0\\u0080\""},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"\xc3\xb4\\u0090\\u0080\\u0080\""},
      {"DEL", "\x7f", "\"\x7f\""},
  };
  for (const Row& row : rows) {
    // The trace labels any failure below with the row's name.
    SCOPED_TRACE(row.name);
    std::string out;
    appendjsonstring(out, row.bytes);
    EXPECT_EQ(out, row.json);
    // The same among plain text, at every place of a block of sixteen.
    std::string inner = row.json.substr(1, row.json.size() - 2);
    // The padding always totals twenty bytes, so before = 5 gives five 'a's and fifteen 'z's. The
    // row's bytes thus start at each offset from 0 to 17, and the output must be the row's JSON
    // without its quotes, framed by the unchanged padding.
    for (std::size_t before = 0; before <= 17; ++before) {
      std::string left(before, 'a'), right(20 - before, 'z');
      std::string padded;
      appendjsonstring(padded, left + row.bytes + right);
      EXPECT_EQ(padded, "\"" + left + inner + right + "\"") << before << " bytes before";
    }
  }
}

// Controls follow TeX's ^^ form: a code below 64 gets 64 added, so NUL becomes ^^@, CR (13)
// becomes ^^M and ESC (27) becomes ^^[; DEL becomes ^^?. Tab and the byte above 127 are expected
// to pass through unchanged; the length 9 keeps the NUL.
TEST(Output, LineFormatsShowControlsInTexNotation) {
  std::string out;
  appendprintable(out, std::string("a\0b\rc\x1b\x7f\t\xe9", 9));
  EXPECT_EQ(out, "a^^@b^^Mc^^[^^?\t\xe9");
}

TEST(Output, DisplayPaths) {
  // An empty root gives the bare name with its "./" removed.
  EXPECT_EQ(displaypath("", "./main.tex"), "main.tex");
  EXPECT_EQ(displaypath(".", "./a/../b.tex"), "b.tex");
  EXPECT_EQ(displaypath("docs/paper", "./chapters/ch1.tex"), "docs/paper/chapters/ch1.tex");
  // The root's trailing slash is ignored, and ".." takes away its last folder: "docs/paper" plus
  // "../common" gives "docs/common".
  EXPECT_EQ(displaypath("docs/paper/", "../common/macros.tex"), "docs/common/macros.tex");
  // Absolute names and drive-letter names ignore the root.
  EXPECT_EQ(displaypath("docs", "/usr/share/x.sty"), "/usr/share/x.sty");
  EXPECT_EQ(displaypath("docs", "C:/x.tex"), "C:/x.tex");
  EXPECT_EQ(displaypath("docs", "my chapter.tex"), "docs/my chapter.tex");
  // The kept answer is the one for the root and the name asked.
  DisplayPaths paths;
  // The pairs repeat and reuse one name under different roots, so a stored answer must match both
  // root and name to equal a fresh displaypath.
  const std::pair<const char*, const char*> asked[] = {
      {"docs", "./a.tex"}, {"docs", "./a.tex"}, {"docs", "./b.tex"}, {"other", "./b.tex"}, {"", "./b.tex"},
      {"docs", "./a.tex"}, {"docs", "/abs/a.tex"}, {"docs", "./a.tex"}};
  for (const auto& [root, name] : asked) EXPECT_EQ(paths.of(root, name), displaypath(root, name)) << root << " " << name;
  // The result is the text before the last slash. A name with no slash gives "", and a slash only
  // at the start gives "/".
  EXPECT_EQ(folderof("a/b/c.log"), "a/b");
  EXPECT_EQ(folderof("c.log"), "");
  EXPECT_EQ(folderof("/c.log"), "/");
}

// The sample is an error with a source line and two context lines, used by the Formats test.
Problem sample() {
  Problem p;
  p.kind = Kind::error;
  p.category = "tex";
  p.file = "./ch1.tex";
  p.line = 4;
  p.message = "Undefined control sequence";
  p.headline = "! Undefined control sequence.";
  p.context = {"l.4 Some text with an \\foo", "                      bar"};
  p.logline = 57;
  return p;
}

// open_memstream sets data and size only when the stream is flushed or closed. The string is
// therefore built after fclose, and the buffer is released with free. The writer is driven as
// begin, one write per problem, then end.
std::string written(Format format, const std::vector<Problem>& problems, const LogInfo& log) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  std::unique_ptr<Writer> writer = makewriter(format, out);
  writer->begin();
  for (const Problem& p : problems) writer->write(p, log);
  writer->end();
  std::fclose(out);
  std::string text(data, size);
  std::free(data);
  return text;
}

// The log's folder "paper" prefixes each source name. The box raised while \output is active has
// no source line, so it points at the log itself with its logline and page. JSON writes null for
// an absent line, page or package and doubles backslashes. In gnu, context lines are indented by
// two spaces, while logvane prints the headline and the first context line without its "l.4".
TEST(Output, Formats) {
  LogInfo log{"paper/paper.log", "paper"};
  Problem box;
  box.kind = Kind::box;
  box.category = "overfull";
  box.file = "./main.tex";
  box.output = true;
  box.page = 3;
  box.message = box.headline = "Overfull \\hbox (1.0pt too wide) has occurred while \\output is active";
  box.logline = 80;
  Problem warning;
  warning.kind = Kind::warning;
  warning.category = "package";
  warning.package = "hyperref";
  warning.file = "./main.tex";
  warning.line = 8;
  warning.message = "Token not allowed";
  warning.headline = "Package hyperref Warning: Token not allowed on input line 8.";
  warning.logline = 90;
  std::vector<Problem> problems = {sample(), box, warning};
  EXPECT_EQ(written(Format::gnu, problems, log),
            "paper/ch1.tex:4: error: Undefined control sequence\n"
            "  l.4 Some text with an \\foo\n"
            "                        bar\n"
            "paper/paper.log:80: warning: Overfull \\hbox (1.0pt too wide) has occurred while \\output is active "
            "(page 3)\n"
            "paper/main.tex:8: warning: Token not allowed [hyperref]\n");
  EXPECT_EQ(written(Format::json, problems, log),
            "{\"kind\":\"error\",\"category\":\"tex\",\"file\":\"paper/ch1.tex\",\"line\":4,\"page\":null,"
            "\"message\":\"Undefined control sequence\",\"context\":[\"l.4 Some text with an \\\\foo\","
            "\"                      bar\"],\"package\":null,\"log\":\"paper/paper.log\",\"logline\":57}\n"
            "{\"kind\":\"box\",\"category\":\"overfull\",\"file\":\"paper/main.tex\",\"line\":null,\"page\":3,"
            "\"message\":\"Overfull \\\\hbox (1.0pt too wide) has occurred while \\\\output is active\","
            "\"context\":[],\"package\":null,\"log\":\"paper/paper.log\",\"logline\":80}\n"
            "{\"kind\":\"warning\",\"category\":\"package\",\"file\":\"paper/main.tex\",\"line\":8,\"page\":null,"
            "\"message\":\"Token not allowed\",\"context\":[],\"package\":\"hyperref\",\"log\":\"paper/paper.log\","
            "\"logline\":90}\n");
  EXPECT_EQ(written(Format::logvane, problems, log),
            "\nLOGVANE version 1.0 (c) the logvane developers, free software\n\n"
            "Error paper/ch1.tex 4: ! Undefined control sequence.\n"
            " Some text with an \\foo \n\n"
            "Warning paper/paper.log 80:\n"
            "Overfull \\hbox (1.0pt too wide) has occurred while \\output is active\n\n"
            "Warning paper/main.tex 8:\n"
            "Package hyperref Warning: Token not allowed on input line 8.\n\n"
            "\nWarning and Error ------- LOGVANE Process Completed  ------- 999999999:");
}

}  // namespace
}  // namespace texlog
