// Recognisers of the lines TeX, LaTeX and the engines write: error lines in
// both forms, "l.NN" context lines, over/underfull box headers, warning
// headers with their continuation prefix, engine warnings, runaway
// arguments, the "on input line N." tail, and the rules around expl3
// message blocks. Each looks at one logical (unwrapped) line and keeps no
// state.
#pragma once
#include <string_view>

namespace texlog {

// Bytes that ordinary log text starts with and no line form below does:
// " ", "(", ")", "[", "]", "\\", "<", "{", "}". A line starting with one
// needs no recogniser tried on it.
inline bool startsordinarytext(char c) {
  switch (c) {
    case ' ': case '(': case ')': case '[': case ']': case '\\': case '<': case '{': case '}':
      return true;
    default:
      return false;
  }
}

// "! message" (also a lone "!"): message is the text after "! ".
bool parseerrorline(std::string_view line, std::string_view& message);

// "./path/file.tex:12: message", as -file-line-error writes it.
struct FileLineError {
  std::string_view file;
  long line = 0;
  std::string_view message;
};
bool parsefilelineerror(std::string_view line, FileLineError& out);

// " ==> Fatal error occurred, no output PDF file produced!": TeX's closing
// remark after a fatal error, which names no problem of its own.
bool isfatalremark(std::string_view message);

// "l.12 text before the error point": number is 12.
bool parselinecontext(std::string_view line, long& number);

// A top line of TeX's error context other than "l.NN": "<argument> ...",
// "<*> main.tex", "\macro #1->...", "...".
bool iscontexttop(std::string_view line);

struct BoxHeader {
  std::string_view category;  // "overfull", "underfull", "tight", "loose"
  long first = 0, last = 0;   // source lines; 0 when not given
  bool range = false;         // "at lines first--last"
  bool output = false;        // "while \output is active"
  bool textinline = false;    // the box text " []" is on the header line
  std::string_view header;    // the header without a trailing " []"
};
bool parseboxheader(std::string_view line, BoxHeader& out);

// "LaTeX Warning: ", "LaTeX Font Warning: ", "Package NAME Warning: ",
// "Class NAME Warning: ", "LaTeX NAME Warning: ".
struct WarningHeader {
  std::string_view category;      // "latex", "font", "package", "class"
  std::string_view package;       // NAME, "LaTeX" for the kernel's own
  std::string_view text;          // after "Warning: "
  std::string_view continuation;  // lines starting "(continuation)" continue
                                  // it; "" = indented lines do
};
bool parsewarningheader(std::string_view line, WarningHeader& out);

// "LaTeX Error: ", "Package NAME Error: ", "Class NAME Error: " at the
// start of an error message.
struct ErrorOrigin {
  std::string_view category;      // "latex", "package", "class"; "tex" otherwise
  std::string_view package;       // NAME, "LaTeX", or "" for TeX's own errors
  std::string_view text;          // after "Error: ", or the whole message
  std::string_view continuation;  // as for warnings: NAME, or "" for indented lines
};
ErrorOrigin classifyerror(std::string_view message);

// Engine warnings: "pdfTeX warning ...", "warning  (pdf backend): ...",
// "LuaTeX warning: ...".
struct EngineWarning {
  std::string_view category;  // "engine"
  std::string_view text;
  bool contextmayfollow = false;  // pdfTeX prints TeX's context after some
};
bool parseenginewarning(std::string_view line, EngineWarning& out);

// "Runaway argument?", "Runaway definition?", "Runaway preamble?", "Runaway text?".
bool isrunaway(std::string_view line);

// Rules of expl3's older message blocks: "!!!!..." opens an error, "....."
// opens and closes an info block, "*****" a warning.
bool iserrorrule(std::string_view line);
bool isinforule(std::string_view line);
bool iswarningrule(std::string_view line);

// "This is pdfTeX, Version ..." and the other engines' first lines.
bool isbanner(std::string_view line);
bool isluatexbanner(std::string_view line);

// Removes an "on input line N." tail (the final period optional) and
// returns N, or 0 when there is none.
long takeinputline(std::string_view& text);

// Categories a LaTeX or package warning's text puts it in: "reference",
// "citation", "label", "rerun", or the given fallback.
std::string_view refinecategory(std::string_view text, std::string_view fallback);

// A line that starts a message of its own: the unwrapper does not join it
// to a full line before it, and blocks (help text, box text) end there.
bool startsmessage(std::string_view line);

}  // namespace texlog
