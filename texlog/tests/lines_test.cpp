// Reading physical lines (line ends, pieces of overlong lines) through the
// buffer and in place, and joining the lines TeX wrapped at max_print_line.
#include <gtest/gtest.h>

#include "texlog/lib/limits.h"
#include "texlog/lib/line_reader.h"
#include "texlog/lib/logical_lines.h"
#include "texlog/tests/support.h"

namespace texlog {
namespace {

using test::drain;

// The lines as the reader hands them out, read through its buffer and
// looked at in place: the two must agree.
std::vector<std::string> physical(const std::string& bytes) {
  // Reads the same bytes twice, through the buffered MemorySource and in place through MemoryView.
  // As the rows show, drain writes a whole line as "N:text" and a piece of an overlong line as
  // "N+text".
  MemorySource source(bytes);
  LineReader buffered(source);
  std::vector<std::string> lines = drain(buffered);
  MemoryView view(bytes);
  LineReader inplace(view);
  EXPECT_EQ(drain(inplace), lines) << "in place and through the buffer differ";
  return lines;
}

// CR LF and LF both end a line, but a lone CR inside a line is kept. NUL bytes are kept too. A
// last line without an end is still given, and a CR alone at the very end gives an empty last
// line.
TEST(LineReader, LineEnds) {
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"LF", "a\nb\n", {"1:a", "2:b"}},
      {"CR LF", "a\r\nb\r\n", {"1:a", "2:b"}},
      {"no end on the last line", "a\nb", {"1:a", "2:b"}},
      {"empty lines", "\n\na\n", {"1:", "2:", "3:a"}},
      {"a CR inside a line stays", "a\rb\n", {"1:a\rb"}},
      {"NUL bytes stay", std::string("a\0b\n", 4), {std::string("1:a\0b", 5)}},
      {"nothing", "", {}},
      {"a last line of CR only", "a\n\r", {"1:a", "2:"}},
      {"only a line end", "\n", {"1:"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(physical(row.bytes), row.lines);
  }
}

// A line of 2 × kMaxPhysicalPiece + 10 bytes gives two full "1+" pieces and a "1:" rest of 10
// bytes, all numbered 1. The next line is still number 2.
TEST(LineReader, OverlongLinesComeInPiecesWithOneNumber) {
  std::string longline(kMaxPhysicalPiece * 2 + 10, 'x');
  std::vector<std::string> lines = physical(longline + "\nnext\n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "1+" + std::string(kMaxPhysicalPiece, 'x'));
  EXPECT_EQ(lines[1], "1+" + std::string(kMaxPhysicalPiece, 'x'));
  EXPECT_EQ(lines[2], "1:" + std::string(10, 'x'));
  EXPECT_EQ(lines[3], "2:next");
}

// The CR LF ends the line even when its CR falls just past the piece's content. After a full
// piece, though, the CR LF gives an empty "1:" rest. A CR that ends a piece with no LF after it
// stays in the piece as content.
TEST(LineReader, PieceBoundaries) {
  const std::string piece(kMaxPhysicalPiece, 'x');
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"a line of exactly the longest piece", piece + "\nb\n", {"1:" + piece, "2:b"}},
      {"a CR LF right after the longest piece's content is not split", piece.substr(1) + "\r\nb\n",
       {"1:" + piece.substr(1), "2:b"}},
      {"a CR LF after a full piece ends an empty rest", piece + "\r\nb\n", {"1+" + piece, "1:", "2:b"}},
      {"one byte more is a piece and a rest", piece + "y\nb\n", {"1+" + piece, "1:y", "2:b"}},
      {"a CR ending a piece stays in it", piece.substr(1) + "\ry\n", {"1+" + piece.substr(1) + "\r", "1:y"}},
      {"a last line of exactly a piece, no end", piece, {"1:" + piece}},
      {"a last piece without an end", piece + "yz", {"1+" + piece, "1:yz"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(physical(row.bytes), row.lines);
  }
}

// Short lines run up to just under kViewStep minus half a piece. Then one line of one and a half
// pieces lies across kViewStep, and CR LF lines continue past 2 × kViewStep + kReadBlock. The long
// line gives two entries, which is where count + 2 + more comes from.
TEST(LineReader, ReadsAcrossItsBufferAndItsView) {
  // More than the buffer and two steps of the view, with a long line lying
  // across the first step's end.
  std::string bytes;
  std::size_t count = 0;
  for (; bytes.size() < kViewStep - kMaxPhysicalPiece / 2; ++count) bytes += "line " + std::to_string(count) + "\n";
  bytes += std::string(kMaxPhysicalPiece + kMaxPhysicalPiece / 2, 'z') + "\n";
  ASSERT_GT(bytes.size(), kViewStep);
  std::size_t more = 0;
  for (; bytes.size() < 2 * kViewStep + kReadBlock; ++more) bytes += "more " + std::to_string(more) + "\r\n";
  std::vector<std::string> lines = physical(bytes);
  ASSERT_EQ(lines.size(), count + 2 + more);
  EXPECT_EQ(lines[54321], "54322:line 54321");
  EXPECT_EQ(lines[count - 1], std::to_string(count) + ":line " + std::to_string(count - 1));
  EXPECT_EQ(lines[count], std::to_string(count + 1) + "+" + std::string(kMaxPhysicalPiece, 'z'));
  EXPECT_EQ(lines[count + 1], std::to_string(count + 1) + ":" + std::string(kMaxPhysicalPiece / 2, 'z'));
  EXPECT_EQ(lines[count + 2], std::to_string(count + 2) + ":more 0");
  EXPECT_EQ(lines.back(), std::to_string(count + 1 + more) + ":more " + std::to_string(more - 1));
}

// Joins wrapped lines at width maxprintline, counting by the given method, and writes each as
// "number:text". The number is that of the first physical line in the join, so later numbers skip
// the lines it swallowed.
std::vector<std::string> logical(const std::string& bytes, int maxprintline, bool join = true,
                                 LineCounting counting = LineCounting::bytes) {
  MemorySource source(bytes);
  LineReader reader(source);
  LogicalLines lines(reader, maxprintline);
  lines.setengine(counting);
  LogicalLine line;
  std::vector<std::string> out;
  while (lines.next(line, join)) out.push_back(std::to_string(line.number) + ":" + std::string(line.text));
  return out;
}

// Width 10 throughout except where noted. In byte counting, "é123456789" is 11 bytes, not exactly
// 10, so it is not full. Counted as characters it is 10, so it is full and "abc" is joined. LuaTeX
// counting also takes 11 characters as full. The empty line ending a full line is consumed even
// when join is false, which is why the next number is 3.
TEST(LogicalLines, Unwrapping) {
  const std::string ten = "0123456789";
  struct Row {
    const char* name;
    std::string bytes;
    bool join;
    LineCounting counting;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"a full line is joined", ten + "\nabc\nnext\n", true, LineCounting::bytes, {"1:" + ten + "abc", "3:next"}},
      {"a chain of full lines", ten + "\n" + ten + "\nab\n", true, LineCounting::bytes, {"1:" + ten + ten + "ab"}},
      {"the empty line after a full line is its end", ten + "\n\nnext\n", true, LineCounting::bytes,
       {"1:" + ten, "3:next"}},
      {"a real blank line after that stays", ten + "\n\n\nnext\n", true, LineCounting::bytes,
       {"1:" + ten, "3:", "4:next"}},
      {"an error after a full line is not joined", ten + "\n! Bad.\n", true, LineCounting::bytes,
       {"1:" + ten, "2:! Bad."}},
      {"a short line is not joined", "012345678\nabc\n", true, LineCounting::bytes, {"1:012345678", "2:abc"}},
      {"as it stands: not joined", ten + "\nabc\n", false, LineCounting::bytes, {"1:" + ten, "2:abc"}},
      {"as it stands: the empty end is still taken", ten + "\n\nabc\n", false, LineCounting::bytes,
       {"1:" + ten, "3:abc"}},
      {"a full last line", ten, true, LineCounting::bytes, {"1:" + ten}},
      {"characters: multibyte line of ten characters is full", "\xc3\xa9" "123456789\nabc\n", true,
       LineCounting::characters, {"1:\xc3\xa9" "123456789abc"}},
      {"bytes: the same line is not full", "\xc3\xa9" "123456789\nabc\n", true, LineCounting::bytes,
       {"1:\xc3\xa9" "123456789", "2:abc"}},
      {"LuaTeX: one more character is full too", ten + "x\nabc\n", true, LineCounting::luatex,
       {"1:" + ten + "xabc"}},
      {"a whole missing-character line", "Missing character: There is no x in f!\nab\n", true, LineCounting::bytes,
       {"1:Missing character: There is no x in f!", "2:ab"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Rows whose name contains "missing" run at width 39; all the others run at 10, the width the
    // ten-character rows are built around.
    int width = std::string(row.name).find("missing") != std::string::npos ? 39 : 10;
    EXPECT_EQ(logical(row.bytes, width, row.join, row.counting), row.lines);
  }
}

// Each 79-byte line is full at width 79, so every line would join the next without end. The output
// must still come in at least two lines of bounded size. The 16 extra bytes leave room for the
// "number:" prefix that logical() adds.
TEST(LogicalLines, AnEndlessWrappedLineIsCutIntoBoundedLines) {
  std::string bytes;
  std::string chunk(79, 'y');
  std::size_t total = kMaxLogicalLine + kMaxLogicalLine / 2;
  while (bytes.size() < total) bytes += chunk + "\n";
  std::vector<std::string> lines = logical(bytes, 79);
  ASSERT_GE(lines.size(), 2u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), kMaxLogicalLine + 16);
}

}  // namespace
}  // namespace texlog
