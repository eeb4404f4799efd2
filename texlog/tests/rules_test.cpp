// The analysis rules, one table of log snippets per rule: each row gives a
// piece of log and every problem it must yield, as
// "kind|category|where|message" lines (where: FILE:LINE, "log" for no
// source line, "log page N" for a box from the output routine). File names
// are judged by their shape here; names checked against real files are in
// file_names_test.cpp.
#include <gtest/gtest.h>

#include <utility>

#include "texlog/lib/line_forms.h"
#include "texlog/tests/support.h"

namespace texlog::test {
namespace {

// Rows that do not set maxprintline use 79, TeX's usual width; one unwrapping row sets 40.
struct Row {
  const char* name;
  std::string log;
  std::string expected;
  int maxprintline = 79;
};

std::string kindname(Kind kind) {
  // Every kind other than error and warning is named "box".
  return kind == Kind::error ? "error" : kind == Kind::warning ? "warning" : "box";
}

// Problems render one per line. No problems render as "", which is what rows expecting nothing
// give.
std::string render(const std::vector<Problem>& problems) {
  std::string text;
  for (const Problem& p : problems) text += kindname(p.kind) + "|" + p.category + "|" + where(p) + "|" + p.message + "\n";
  return text;
}

void check(const Row& row) {
  SCOPED_TRACE(row.name);
  // The row's max_print_line is passed as the fourth argument, so wrapping is judged at that
  // width.
  EXPECT_EQ(render(analysetext(row.log, "", false, row.maxprintline)), row.expected);
}

// A line of exactly n characters: text padded with dots.
std::string full(std::string text, std::size_t n = 79) {
  // resize pads with dots or truncates. For example, "text " (5 characters) becomes 5 characters
  // plus 74 dots, and full("", 58) is 58 dots.
  text.resize(n, '.');
  return text;
}

// Rows follow this with "l.N \x", a continuation line and a blank line, which together close an
// error's report.
const std::string kUndefined = "! Undefined control sequence.\n";

// Each row checks that a parenthesis in ordinary text neither opens nor closes a file. In the
// "never closes" row, the ")" on the next line balances the typeout's "(", so b.tex is open at the
// error. In the glued row, "Step 1)" closes b.tex, so the error lands in a.tex. A ")" with nothing
// open, and the "**" command line, change nothing.
TEST(Rules, ParenthesesInTextAreNotFiles) {
  const Row rows[] = {
      {"parentheses in an error's context line",
       "(./a.tex\n" + kUndefined + "l.3 Text with (parentheses) and an error (\\eg\n" +
           "                                             {} here).\n\n" + kUndefined + "l.4 \\x\n     \n\n",
       "error|tex|a.tex:3|Undefined control sequence\nerror|tex|a.tex:4|Undefined control sequence\n"},
      {"a typeout line closing a parenthesis it never opened",
       "(./a.tex\nNote 1) this closes a parenthesis\n" + kUndefined + "l.5 \\x\n \n\n",
       "error|tex|a.tex:5|Undefined control sequence\n"},
      {"a typeout line opening a parenthesis it never closes",
       "(./a.tex\n(see the notes\n) (./b.tex\n" + kUndefined + "l.2 \\x\n \n\n",
       "error|tex|b.tex:2|Undefined control sequence\n"},
      {"a text pair on one line",
       "(./a.tex\n(see the transcript file for additional information)\n" + kUndefined + "l.2 \\x\n \n\n",
       "error|tex|a.tex:2|Undefined control sequence\n"},
      {"a message glued to the end of a file closes it",
       "(./a.tex (./b.tex\nStep 1)\n" + kUndefined + "l.7 \\x\n \n\n",
       "error|tex|a.tex:7|Undefined control sequence\n"},
      {"a lone parenthesis in box text",
       "(./a.tex\nOverfull \\hbox (1.0pt too wide) detected at line 8\n"
       "\\OT1/cmr/m/n/10 Step 1) makes a box\n []\n\n" + kUndefined + "l.9 \\x\n \n\n",
       "box|overfull|a.tex:8|Overfull \\hbox (1.0pt too wide) detected at line 8\n"
       "error|tex|a.tex:9|Undefined control sequence\n"},
      {"parentheses in help text",
       "(./a.tex (./b.tex\n" + kUndefined + "l.1 \\x\n \nmisspelled it (e.g., `\\hobx'), type `I' and the correct\n"
       "and a lone ) here\n\n" + kUndefined + "l.2 \\y\n \n\n",
       "error|tex|b.tex:1|Undefined control sequence\nerror|tex|b.tex:2|Undefined control sequence\n"},
      {"parentheses in a warning and its continuation",
       "(./a.tex\n\nPackage p Warning: Text (with one) and ) more\n(p)                on input line 3.\n\n"
       "Overfull \\hbox (2.0pt too wide) detected at line 4\n []\n\n",
       "warning|package|a.tex:3|Text (with one) and ) more\nbox|overfull|a.tex:4|Overfull \\hbox (2.0pt too wide) "
       "detected at line 4\n"},
      {"a close with no file open is text",
       ") (./a.tex\n" + kUndefined + "l.2 \\x\n \n\n", "error|tex|a.tex:2|Undefined control sequence\n"},
      {"the terminal's command line",
       "**(weird).tex\n(./a.tex\n" + kUndefined + "l.2 \\x\n \n\n",
       "error|tex|a.tex:2|Undefined control sequence\n"},
  };
  for (const Row& row : rows) check(row);
}

// Names keep spaces and parentheses, and quotes and a leading "./" are dropped. In the
// several-events row, ") )" closes c.tex and a.tex, so the second error has no open file and
// points at the log. The wrapped name's first line is exactly 79 characters (3 + 28 + 1 + 33 + 1 +
// 13), so the next line is joined to it. "(preloaded ..." and "(Default extension ..." have no
// path shape and open nothing.
TEST(Rules, FileNames) {
  const Row rows[] = {
      {"a name with a space", "(./my chapter.tex\n" + kUndefined + "l.3 \\x\n \n\n",
       "error|tex|my chapter.tex:3|Undefined control sequence\n"},
      {"a name with parentheses", "(./fig(1).tex\n" + kUndefined + "l.4 \\x\n \n\n",
       "error|tex|fig(1).tex:4|Undefined control sequence\n"},
      {"a closed name with parentheses", "(./a.tex (./fig(1).tex)\n" + kUndefined + "l.5 \\x\n \n\n",
       "error|tex|a.tex:5|Undefined control sequence\n"},
      {"a subfolder with a space", "(./sub dir/part.tex\n" + kUndefined + "l.2 \\x\n \n\n",
       "error|tex|sub dir/part.tex:2|Undefined control sequence\n"},
      {"a quoted name", "(\"./file with spaces.tex\"\n" + kUndefined + "l.6 \\x\n \n\n",
       "error|tex|file with spaces.tex:6|Undefined control sequence\n"},
      {"several events on one line", "(./a.tex (./b.tex) [1] (./c.tex\n" + kUndefined + "l.2 \\x\n \n\n) )\n" +
                                         kUndefined + "l.9 \\y\n \n\n",
       "error|tex|c.tex:2|Undefined control sequence\n"
       "error|tex|log|Undefined control sequence\n"},
      {"a name before a page", "(./a.tex [1] (./b.tex)\n" + kUndefined + "l.3 \\x\n \n\n",
       "error|tex|a.tex:3|Undefined control sequence\n"},
      {"an absolute name", "(/usr/share/texlive/texmf-dist/tex/latex/base/article.cls\n" + kUndefined + "l.8 \\x\n \n\n",
       "error|tex|/usr/share/texlive/texmf-dist/tex/latex/base/article.cls:8|Undefined control sequence\n"},
      {"a banner on the name's line", "(./main.tex LaTeX2e <2022-11-01>\n" + kUndefined + "l.1 \\x\n \n\n",
       "error|tex|main.tex:1|Undefined control sequence\n"},
      {"a name TeX wrapped",
       "(./a-rather-long-directory-name/another-quite-long-directory-name/yet-another-l\nevel/chapter.tex\n" +
           kUndefined + "l.2 \\x\n \n\n",
       "error|tex|a-rather-long-directory-name/another-quite-long-directory-name/yet-another-level/chapter.tex:2|"
       "Undefined control sequence\n"},
      {"a Windows name", "(C:/Users/me/paper.tex\n" + kUndefined + "l.4 \\x\n \n\n",
       "error|tex|C:/Users/me/paper.tex:4|Undefined control sequence\n"},
      {"not a name: no path shape", "(./a.tex\n(preloaded format=pdflatex 2022.12.13)\n(Default extension: tex\n" +
                                        kUndefined + "l.4 \\x\n \n\n",
       "error|tex|a.tex:4|Undefined control sequence\n"},
  };
  for (const Row& row : rows) check(row);
}

TEST(Rules, Unwrapping) {
  const Row rows[] = {
      {"a warning wrapped with its input line",
       "(./a.tex\n\nPackage natbib Warning: Citation `nobody99' on page 1 undefined on input line 5\n.\n\n",
       "warning|citation|a.tex:5|Citation `nobody99' on page 1 undefined\n"},
      {"a message wrapped in the middle of a word",
       "(./a.tex\n\nPackage longpkg Warning: A package warning whose text is long enough to be wrap\n"
       "ped by TeX at the seventy-nine column limit on input line 6.\n\n",
       "warning|package|a.tex:6|A package warning whose text is long enough to be wrapped by TeX at the "
       "seventy-nine column limit\n"},
      {"a full line's own end is the empty line after it",
       "(./a.tex\n" + full("Overfull \\hbox (9.0pt too wide) detected at line 3 ") + "\n\n" + kUndefined +
           "l.4 \\x\n \n\n",
       "box|overfull|a.tex:3|" + full("Overfull \\hbox (9.0pt too wide) detected at line 3 ") +
           "\nerror|tex|a.tex:4|Undefined control sequence\n"},
      {"a full line is not joined to an error after it",
       "(./a.tex\n" + full("A typeout line of exactly the length ") + "\n" + kUndefined + "l.4 \\x\n \n\n",
       "error|tex|a.tex:4|Undefined control sequence\n"},
      {"a full line is not joined to a box after it",
       "(./a.tex\n" + full("text ") + "\nUnderfull \\hbox (badness 10000) detected at line 2\n []\n\n",
       "box|underfull|a.tex:2|Underfull \\hbox (badness 10000) detected at line 2\n"},
      {"another max_print_line",
       "(./a.tex\n\nPackage p Warning: A package warning wra\npped at forty characters on input line 7.\n\n",
       "warning|package|a.tex:7|A package warning wrapped at forty characters\n", 40},
      {"LuaTeX counts characters, not bytes: 79 characters are full",
       "This is LuaHBTeX, Version 1.15.0\n(./a.tex\n\nPackage p Warning: \xc3\xa9\xc3\xa9" + full("", 58) +
           "\nz on input line 2.\n\n",
       "warning|package|a.tex:2|\xc3\xa9\xc3\xa9" + full("", 58) + "z\n"},
      {"LuaTeX counts characters, not bytes: 79 bytes are not full",
       "This is LuaHBTeX, Version 1.15.0\n(./a.tex\n\nPackage p Warning: \xc3\xa9\xc3\xa9" + full("", 56) +
           "\nz on input line 2.\n\n",
       "warning|package|log|\xc3\xa9\xc3\xa9" + full("", 56) + "\n"},
      {"LuaTeX breaks some lines one character later",
       "This is LuaHBTeX, Version 1.15.0\n(./a.tex\n\nPackage p Warning: " + full("x", 61) +
           "\ny on input line 3.\n\n",
       "warning|package|a.tex:3|" + full("x", 61) + "y\n"},
      {"pdfTeX's line of 79 bytes is full",
       "(./a.tex\n\nPackage p Warning: \xc3\xa9" + full("", 58) + "\nz on input line 4.\n\n",
       "warning|package|a.tex:4|\xc3\xa9" + full("", 58) + "z\n"},
  };
  for (const Row& row : rows) check(row);
}

// A file-line-error prefix names the file directly, even with no open files. In the runaway row,
// main.tex is already closed, so both errors go to the log. The "***" remark is appended to the
// emergency stop. An l.N line that comes after an emergency stop gives the line to the error
// before it too. Package, LaTeX and expl3 continuation lines are joined, and the expl3 frame
// yields its text line under category package. The "==> Fatal error" lines yield nothing. An error
// without l.N ends at the blank line after its help, so b.tex opens afterwards.
TEST(Rules, Errors) {
  const Row rows[] = {
      {"file-line-error form",
       "(./main.tex (./chapters/ch1.tex\n./chapters/ch1.tex:4: Undefined control sequence.\nl.4 \\foo\n     \n\n",
       "error|tex|chapters/ch1.tex:4|Undefined control sequence\n"},
      {"file-line-error names the file even when the stack is lost",
       "./chapters/ch1.tex:4: Undefined control sequence.\nl.4 \\foo\n     \n\n",
       "error|tex|chapters/ch1.tex:4|Undefined control sequence\n"},
      {"runaway argument and file end, then emergency stop",
       "(./main.tex\n)\nRunaway argument?\n{Bold text never closed \\par and (more) here\n"
       "! File ended while scanning use of \\textbf .\n<inserted text> \n                \\par \n<*> main.tex\n"
       "            \nI suspect you have forgotten a `}', causing me\n\n! Emergency stop.\n<*> main.tex\n"
       "            \n*** (job aborted, no legal \\end found)\n\n \nHere is how much of TeX's memory you used:\n",
       "error|tex|log|File ended while scanning use of \\textbf\n"
       "error|tex|log|Emergency stop (job aborted, no legal \\end found)\n"},
      {"the cause before an emergency stop keeps its own report and gets the line",
       "(./main.tex\n\n! LaTeX Error: File `chapters/nothere.tex' not found.\n\nType X to quit or <RETURN> to proceed,\n"
       "or enter new name. (Default extension: tex)\n\nEnter file name: \n! Emergency stop.\n<read *> \n         \n"
       "l.5 \\input{chapters/nothere}\n                            ^^M\n"
       "*** (cannot \\read from terminal in nonstop modes)\n\n",
       "error|latex|main.tex:5|File `chapters/nothere.tex' not found\n"
       "error|tex|main.tex:5|Emergency stop (cannot \\read from terminal in nonstop modes)\n"},
      {"error-stop mode without a terminal",
       "(./main.tex\n" + kUndefined + "l.3 Text with \\undefined\n                   {} more.\n? \n"
       "! Emergency stop.\nl.3 \n    \nEnd of file on the terminal!\n\n",
       "error|tex|main.tex:3|Undefined control sequence\nerror|tex|main.tex:3|Emergency stop\n"},
      {"each error its own report", "(./a.tex\n" + kUndefined + "l.1 \\x\n \n" + kUndefined + "l.2 \\y\n \n\n",
       "error|tex|a.tex:1|Undefined control sequence\nerror|tex|a.tex:2|Undefined control sequence\n"},
      {"a package error with continuation lines",
       "(./main.tex\n! Package inputenc Error: Keyboard character used is undefined\n"
       "(inputenc)                in inputencoding `latin1'.\n\nSee the inputenc package documentation for "
       "explanation.\nType  H <return>  for immediate help.\n ...                     \n                   \n"
       "l.9 An invalid character ^^01\n                              here.\nYou need to provide a definition\n\n",
       "error|package|main.tex:9|Keyboard character used is undefined in inputencoding `latin1'\n"},
      {"a LaTeX error with an indented continuation",
       "(./main.tex\n! LaTeX Error: Something is wrong\n               in two lines.\n\nSee the LaTeX manual.\n"
       "Type  H <return>  for immediate help.\n ...     \n         \nl.7 \\foo\n         \n\n",
       "error|latex|main.tex:7|Something is wrong in two lines\n"},
      {"a class error", "(./main.tex\n! Class mycls Error: Bad option.\n\nSee the mycls class documentation.\n ...\n \n"
                        "l.1 \\documentclass\n \n\n",
       "error|class|main.tex:1|Bad option\n"},
      {"TeX's closing remark is no problem",
       "(./main.tex\n)\n! Emergency stop.\n<*> main.tex\n\n!  ==> Fatal error occurred, no output PDF file produced!\n"
       "./main.tex:5:  ==> Fatal error occurred, no output PDF file produced!\n",
       "error|tex|log|Emergency stop\n"},
      {"expl3's error block",
       "(./plain.tex\n!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n!\n! fontspec error: \"font-not-found\"\n! \n"
       "! The font \"NoSuchFont\" cannot be found.\n! \n! See the fontspec documentation for further "
       "information.\n! \n! For immediate help type H <return>.\n!................................  \n"
       "                                   \nl.5 \\setmainfont{NoSuchFont}\n         \n|''''''''''''\n"
       "| A font might not be found (for many reasons).\n|............\n\n",
       "error|package|plain.tex:5|The font \"NoSuchFont\" cannot be found\n"},
      {"expl3's error block with -file-line-error",
       "(./plain.tex\n!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n!\n./plain.tex:5: fontspec error: \"font-not-found\"\n! \n"
       "! The font \"NoSuchFont\" cannot be found.\n! \n!................................  \n"
       "                                   \nl.5 \\setmainfont{NoSuchFont}\n         \n\n",
       "error|package|plain.tex:5|The font \"NoSuchFont\" cannot be found\n"},
      {"a log cut in the middle of an error", "(./a.tex\n" + kUndefined + "<argument> \\foo",
       "error|tex|log|Undefined control sequence\n"},
      {"an empty runaway text before a file-line error",
       "(./f.tex\nRunaway argument?\n./f.tex:16: Paragraph ended before \\date  was complete.\n"
       "<to be read again> \n                   \\par \nl.16 \n     \n\n",
       "error|tex|f.tex:16|Paragraph ended before \\date  was complete\n"},
      {"an error with no l.NN ends at the blank line after its help",
       "(./a.tex\n" + kUndefined + "<*> \\foo\n       \nThe control sequence at the end\n\n(./b.tex\n" +
           kUndefined + "l.3 \\x\n \n\n",
       "error|tex|log|Undefined control sequence\nerror|tex|b.tex:3|Undefined control sequence\n"},
  };
  for (const Row& row : rows) check(row);
}

// The existing rows each expect exactly one problem for the message as it stands.
TEST(Rules, ALineStartingLikeOrdinaryTextStartsNoMessage) {
  // Each message line found as it stands, and not found behind a byte that
  // ordinary log text starts with.
  const std::pair<std::string, std::string> messages[] = {
      {"! Undefined control sequence.", "\nl.3 \\x\n \n\n"},
      {"./a.tex:3: Undefined control sequence.", "\nl.3 \\x\n \n\n"},
      {"Overfull \\hbox (1.0pt too wide) in paragraph at lines 1--2", "\n []\n\n"},
      {"LaTeX Warning: Reference `x' on page 1 undefined on input line 3.", "\n\n"},
      {"Package p Warning: Something on input line 3.", "\n\n"},
      {"pdfTeX warning (ext4): destination with the same identifier", "\n\n"},
      {"Missing character: There is no x in font cmr10!", "\n\n"},
  };
  for (const auto& [message, rest] : messages) {
    SCOPED_TRACE(message);
    EXPECT_EQ(analysetext("(./a.tex\n" + message + rest).size(), 1u);
    // The nine bytes are asserted to start ordinary text. A message behind any of them must then
    // yield no problem at all.
    for (char c : std::string(" ()[]\\<{}")) {
      ASSERT_TRUE(startsordinarytext(c));
      EXPECT_TRUE(analysetext("(./a.tex\n" + (c + message) + rest).empty()) << "behind '" << c << "'";
    }
  }
}

TEST(Rules, FileEndedBelongsToTheFileJustClosed) {
  std::vector<Problem> problems =
      analysetext("(./main.tex (./ch.tex\n)\nRunaway argument?\n{x\n! File ended while scanning use of \\foo.\n"
                  "<*> main.tex\n\n");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].file, "./ch.tex");
  // A line of 0 means the error has no source line.
  EXPECT_EQ(problems[0].line, 0);
  EXPECT_EQ(problems[0].logline, 5);
  ASSERT_GE(problems[0].context.size(), 2u);
  // The runaway lines before the error lead its context.
  EXPECT_EQ(problems[0].context[0], "Runaway argument?");
  EXPECT_EQ(problems[0].context[1], "{x");
}

TEST(Rules, Boxes) {
  const std::string para = "Overfull \\hbox (12.3pt too wide) in paragraph at lines ";
  // A paragraph box takes the first number of its line range. In "6--4", ch1.tex closed on the
  // line before the box, and the box still goes to ch1.tex:6. A box raised during output waits for
  // the page shipped next: after [1] it gets page 2. At the log's end, after [4], it gets page 5
  // with no [5] shown. The last row's "Overfull" inside ordinary text yields nothing.
  const Row rows[] = {
      {"a paragraph in the current file", "(./a.tex\n" + para + "6--8\n[]\\OT1/cmr/m/n/10 text\n []\n\n",
       "box|overfull|a.tex:6|Overfull \\hbox (12.3pt too wide) in paragraph at lines 6--8\n"},
      {"a paragraph that ended after its file closed",
       "(./main.tex (./ch1.tex)\n" + para + "6--4\n[]\\OT1/cmr/m/n/10 text\n []\n\n",
       "box|overfull|ch1.tex:6|Overfull \\hbox (12.3pt too wide) in paragraph at lines 6--4\n"},
      {"detected at a line",
       "(./a.tex\nUnderfull \\vbox (badness 10000) detected at line 46\n []\n\n",
       "box|underfull|a.tex:46|Underfull \\vbox (badness 10000) detected at line 46\n"},
      {"in an alignment", "(./a.tex\nOverfull \\hbox (157.15044pt too wide) in alignment at lines 9--11\n[] \n []\n\n",
       "box|overfull|a.tex:9|Overfull \\hbox (157.15044pt too wide) in alignment at lines 9--11\n"},
      {"tight and loose boxes",
       "(./a.tex\nTight \\hbox (badness 3) in paragraph at lines 2--3\n []\n\nLoose \\vbox (badness 200) "
       "detected at line 5\n []\n\n",
       "box|tight|a.tex:2|Tight \\hbox (badness 3) in paragraph at lines 2--3\n"
       "box|loose|a.tex:5|Loose \\vbox (badness 200) detected at line 5\n"},
      {"during page output: the page shipped next",
       "(./a.tex [1]\nOverfull \\hbox (15.9pt too wide) has occurred while \\output is active\n\\OT1/cmr/m/sl/10 "
       "head\n []\n\n" + kUndefined + "l.7 \\x\n \n\n[2] [3]\n",
       "box|overfull|log page 2|Overfull \\hbox (15.9pt too wide) has occurred while \\output is active\n"
       "error|tex|a.tex:7|Undefined control sequence\n"},
      {"during page output with the text on the header line, at the log's end",
       "(./a.tex [4]\nOverfull \\vbox (303.66812pt too high) has occurred while \\output is active []\n\n",
       "box|overfull|log page 5|Overfull \\vbox (303.66812pt too high) has occurred while \\output is active\n"},
      {"box text with a lone parenthesis and a page-like bracket",
       "(./a.tex\n" + para + "3--3\n[]\\OT1/cmr/m/n/10 Step 1) see [2] here\n []\n\n" + kUndefined + "l.4 \\x\n \n\n",
       "box|overfull|a.tex:3|Overfull \\hbox (12.3pt too wide) in paragraph at lines 3--3\n"
       "error|tex|a.tex:4|Undefined control sequence\n"},
      {"box text ended by an error", "(./a.tex\nUnderfull \\hbox (badness 10000) in paragraph at lines 9--10\n\n" +
                                         kUndefined + "\\zzz ->\\zz \n           \nl.12 \\zzzz\n          \n\n",
       "box|underfull|a.tex:9|Underfull \\hbox (badness 10000) in paragraph at lines 9--10\n"
       "error|tex|a.tex:12|Undefined control sequence\n"},
      {"\"erfull\" elsewhere is no box",
       "(./a.tex\nPackage foo Info: Overfull boxes are counted (2) on input line 3.\nThis is wonderfull.\n"
       "Overfull is a word\n",
       ""},
  };
  for (const Row& row : rows) check(row);
}

TEST(Rules, Warnings) {
  // "on input line N." is cut from the message and gives the line, and without it the warning
  // points at the log. The category follows the text (reference, citation, label, rerun, font).
  // Continuation lines lose their "(pkg)" or indent prefix and are joined with a space. The pdfTeX
  // warning takes its line from l.10, and "(./b.tex" on the next line still opens b.tex. Missing
  // characters for one font in a run merge as "I, n", and a blank line starts a new run.
  const Row rows[] = {
      {"undefined reference and citation",
       "(./a.tex\n\nLaTeX Warning: Reference `sec:x' on page 1 undefined on input line 4.\n\n\n"
       "LaTeX Warning: Citation `knuth84' on page 1 undefined on input line 5.\n\n",
       "warning|reference|a.tex:4|Reference `sec:x' on page 1 undefined\n"
       "warning|citation|a.tex:5|Citation `knuth84' on page 1 undefined\n"},
      {"labels and reruns at the end",
       "(./a.tex (./a.aux\n\nLaTeX Warning: Label `a' multiply defined.\n\n)\n\nLaTeX Warning: There were "
       "undefined references.\n\n\nLaTeX Warning: There were multiply-defined labels.\n\n\nLaTeX Warning: "
       "Label(s) may have changed. Rerun to get cross-references right.\n\n",
       "warning|label|log|Label `a' multiply defined\nwarning|reference|log|There were undefined references\n"
       "warning|label|log|There were multiply-defined labels\n"
       "warning|rerun|log|Label(s) may have changed. Rerun to get cross-references right\n"},
      {"a package warning with continuation lines",
       "(./a.tex\n\nPackage hyperref Warning: Token not allowed in a PDF string (Unicode):\n"
       "(hyperref)                removing `math shift' on input line 8.\n\n",
       "warning|package|a.tex:8|Token not allowed in a PDF string (Unicode): removing `math shift'\n"},
      {"a class warning", "(./c.cls\n\nClass mycls Warning: A class warning with a continuation\n(mycls)         "
                          "     line on input line 4.\n\n",
       "warning|class|c.cls:4|A class warning with a continuation line\n"},
      {"a LaTeX warning continued by indented lines",
       "(./a.tex\n\nLaTeX Warning: You have requested package `x',\n               but the package provides "
       "`y'.\n\n",
       "warning|latex|log|You have requested package `x', but the package provides `y'\n"},
      {"a font warning",
       "(./a.tex\n\nLaTeX Font Warning: Font shape `OT1/cmr/bx/sc' undefined\n(Font)              using "
       "`OT1/cmr/bx/n' instead on input line 8.\n\n",
       "warning|font|a.tex:8|Font shape `OT1/cmr/bx/sc' undefined using `OT1/cmr/bx/n' instead\n"},
      {"a rerun request of a package",
       "(./a.tex\n\nPackage rerunfilecheck Warning: File `a.out' has changed.\n(rerunfilecheck)                "
       "Rerun to get outlines right\n(rerunfilecheck)                or use package `bookmark'.\n\n",
       "warning|rerun|log|File `a.out' has changed. Rerun to get outlines right or use package `bookmark'\n"},
      {"bibliography tools",
       "(./a.tex\n\nPackage natbib Warning: Citation `x' on page 1 undefined on input line 6.\n\n\n"
       "Package biblatex Warning: Please (re)run Biber on the file:\n(biblatex)                main\n"
       "(biblatex)                and rerun LaTeX afterwards.\n\n\nPackage biblatex Warning: The following "
       "entry could not be found\n(biblatex)                in the database:\n(biblatex)                "
       "Missing3\n(biblatex)                Please verify the spelling and rerun\n(biblatex)                "
       "LaTeX afterwards.\n\n",
       "warning|citation|a.tex:6|Citation `x' on page 1 undefined\n"
       "warning|rerun|log|Please (re)run Biber on the file: main and rerun LaTeX afterwards\n"
       "warning|citation|log|The following entry could not be found in the database: Missing3 Please verify "
       "the spelling and rerun LaTeX afterwards\n"},
      {"a pdfTeX warning with context is no error",
       "(./a.tex\npdfTeX warning (ext4): destination with the same identifier (name{page.1}) has \nbeen already "
       "used, duplicate ignored\n<to be read again> \n                   \\relax \nl.10 \\end{document}\n"
       "                    [1] (./b.tex\n" + kUndefined + "l.2 \\x\n \n\n",
       "warning|engine|a.tex:10|destination with the same identifier (name{page.1}) has been already used, "
       "duplicate ignored\nerror|tex|b.tex:2|Undefined control sequence\n"},
      {"a pdfTeX warning without context",
       "(./a.tex\npdfTeX warning (dest): name{x} has been referenced but does not exist, replaced by a fixed "
       "one\n\n",
       "warning|engine|log|name{x} has been referenced but does not exist, replaced by a fixed one\n"},
      {"a LuaTeX warning",
       "(./a.tex\nwarning  (pdf backend): ignoring duplicate destination with the name 'page.1'\n[1] (./a.aux)\n",
       "warning|engine|log|ignoring duplicate destination with the name 'page.1'\n"},
      {"missing characters: one warning per run and font",
       "(./a.tex\nMissing character: There is no I in font nullfont!\nMissing character: There is no n in font "
       "nullfont!\nMissing character: There is no ^^e9 in font cmr10!\n\nMissing character: There is no x in "
       "font cmr10!\n",
       "warning|font|log|Missing character: There is no I, n in font nullfont!\n"
       "warning|font|log|Missing character: There is no ^^e9 in font cmr10!\n"
       "warning|font|log|Missing character: There is no x in font cmr10!\n"},
      {"expl3's warning block",
       "(./a.tex\n*************************************************\n* widows-and-orphans warning: "
       "\"orphan-widow\"\n* \n* Orphan on page 1 (second column) and widow on page 2 (first column)\n"
       "*************************************************\n[1]\n",
       "warning|package|log|Orphan on page 1 (second column) and widow on page 2 (first column)\n"},
      {"a warning word in lower case",
       "(./a.tex\nPackage biblatex warning: No \"backend\" specified.\n",
       "warning|package|log|No \"backend\" specified\n"},
  };
  for (const Row& row : rows) check(row);
}

TEST(Rules, WarningsKeepTheirPackage) {
  // The package field holds the package's own name, "LaTeX" for LaTeX warnings and "pdfTeX" for
  // the engine's warning.
  std::vector<Problem> problems = analysetext(
      "(./a.tex\n\nPackage hyperref Warning: Token not allowed on input line 8.\n\n"
      "LaTeX Warning: Reference `x' on page 1 undefined on input line 4.\n\npdfTeX warning: x\n\n");
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].package, "hyperref");
  EXPECT_EQ(problems[1].package, "LaTeX");
  EXPECT_EQ(problems[2].package, "pdfTeX");
}

TEST(Rules, EachRunStartsAfresh) {
  // A new banner drops the open files, so both errors point at the log. A box held from the output
  // routine after [3] is given page 4 when the next banner arrives, not a page from the new run's
  // [1].
  const Row rows[] = {
      {"a second run's banner closes the first run's files",
       "This is pdfTeX, Version 3.14\n(./a.tex (./b.tex\n! Undefined control sequence.\n<*> x\n"
       "This is pdfTeX, Version 3.14\n" + kUndefined + "l.3 \\x\n \n\n",
       "error|tex|log|Undefined control sequence\nerror|tex|log|Undefined control sequence\n"},
      {"a second run's banner gives a held box the first run's next page",
       "This is pdfTeX, Version 3.14\n(./a.tex [3]\nOverfull \\vbox (1.0pt too high) has occurred while \\output "
       "is active []\nThis is pdfTeX, Version 3.14\n(./a.tex [1]\n",
       "box|overfull|log page 4|Overfull \\vbox (1.0pt too high) has occurred while \\output is active\n"},
  };
  for (const Row& row : rows) check(row);
}

}  // namespace
}  // namespace texlog::test
