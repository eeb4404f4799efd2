/*
 * Recognises what single log lines are: "!" error lines, file:line:message errors, "l.N" context
 * lines, bad box headers, LaTeX, package and class warning and error headers, engine warnings,
 * runaway notices, rules of repeated characters and engine banners. Each parser tests the first
 * bytes cheaply before the full match and answers with a bool. What it fills in are string views
 * into the given line or string literals, so they last only as long as the line's storage.
 * startsmessage combines these parsers, dispatching on the first byte to tell whether a line
 * begins a new message.
 */
#include "texlog/lib/line_forms.h"

#include "texlog/lib/file_names.h"
#include "texlog/lib/text.h"

namespace texlog {

namespace {

// "NAME Warning: " / "NAME Error: " after a prefix such as "Package ":
// NAME has no spaces. Returns the position after the marker's ": ".
std::size_t namedmarker(std::string_view rest, std::string_view marker, std::string_view& name) {
  // NAME runs up to the first space; a rest with no space, or one starting with a space, gives 0,
  // which callers take as no marker.
  std::size_t space = 0;
  while (space < rest.size() && rest[space] != ' ') ++space;
  if (space == 0 || space == rest.size()) return 0;
  std::string_view after = rest.substr(space + 1);
  // "Warning: " and "Error: " differ in their first letter: a quick test.
  if (after.empty() || (after[0] | 0x20) != (marker[0] | 0x20)) return 0;
  if (after.size() < marker.size() || !equalsnocase(after.substr(0, marker.size()), marker)) return 0;
  name = rest.substr(0, space);
  return space + 1 + marker.size();
}

// True when the line, trailing blanks dropped, is at least minimum bytes long and holds nothing
// but c; eight "!" make an error rule.
bool allof(std::string_view line, char c, std::size_t minimum) {
  std::string_view t = trimright(line);
  if (t.size() < minimum) return false;
  for (char x : t)
    if (x != c) return false;
  return true;
}

}  // namespace

bool parseerrorline(std::string_view line, std::string_view& message) {
  if (line.empty() || line[0] != '!') return false;
  // A lone "!" is an error with an empty message, while "!x" without a space is no error line.
  if (line.size() == 1) {
    message = {};
    return true;
  }
  if (line[1] != ' ') return false;
  message = line.substr(2);
  return true;
}

// The file name ends at the first colon (a drive letter's aside): a name
// holding a colon of its own is not read in this form.
bool parsefilelineerror(std::string_view line, FileLineError& out) {
  // Example: "./a.tex:12: Undefined" has its colon at 7, digits "12" and a second colon at 10, so
  // file is "./a.tex", line is 12 and the message starts at 12.
  if (line.size() < 5) return false;
  // Characters no file name starts with.
  if (startsordinarytext(line[0]) || line[0] == '!' || line[0] == '*') return false;
  std::size_t colon = line.find(':');
  // In "C:/x.tex:3: msg" the colon at 1 belongs to the drive letter, so the search starts again
  // after it.
  if (colon == 1 && isalpha(line[0])) colon = line.find(':', 2);
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= line.size() || !isdigit(line[colon + 1]))
    return false;
  long number = 0;
  std::size_t digits = readnumber(line.substr(colon + 1), number);
  std::size_t after = colon + 1 + digits;
  if (after >= line.size() || line[after] != ':') return false;
  if (after + 1 < line.size() && line[after + 1] != ' ') return false;
  std::string_view file = line.substr(0, colon);
  if (!ispathshaped(file)) return false;
  out.file = file;
  out.line = number;
  // A line ending right after the second colon gives an empty message.
  out.message = after + 2 <= line.size() ? line.substr(after + 2) : std::string_view();
  return true;
}

bool isfatalremark(std::string_view message) {
  return startswith(trimleft(message), "==> Fatal error occurred");
}

// "l.42 \foo" and a bare "l.42" give 42, while "l.42x" is rejected because a byte other than a
// space follows the digits.
bool parselinecontext(std::string_view line, long& number) {
  if (line.size() < 3 || line[0] != 'l' || line[1] != '.') return false;
  long n = 0;
  std::size_t digits = readnumber(line.substr(2), n);
  if (digits == 0) return false;
  if (2 + digits < line.size() && line[2 + digits] != ' ') return false;
  number = n;
  return true;
}

// A context line's first part: "<...>" with its closing ">" on the line, a backslash followed
// directly by a name byte, or a line starting with "...".
bool iscontexttop(std::string_view line) {
  if (line.empty()) return false;
  if (line[0] == '<') return line.find('>') != std::string_view::npos;
  if (line[0] == '\\') return line.size() > 1 && line[1] != ' ';
  return startswith(line, "...");
}

bool parseboxheader(std::string_view line, BoxHeader& out) {
  if (line.empty()) return false;
  // The first letter tells which of the four it can be.
  std::string_view rest;
  // Sets category and rest only when the prefix matches, so rest is filled exactly when known is
  // true.
  auto is = [&](std::string_view prefix, std::string_view category) {
    if (!startswith(line, prefix)) return false;
    out.category = category;
    rest = line.substr(prefix.size());
    return true;
  };
  bool known = false;
  switch (line[0]) {
    case 'O': known = is("Overfull \\", "overfull"); break;
    case 'U': known = is("Underfull \\", "underfull"); break;
    case 'T': known = is("Tight \\", "tight"); break;
    case 'L': known = is("Loose \\", "loose"); break;
    default: break;
  }
  if (!known) return false;
  if (!startswith(rest, "hbox (") && !startswith(rest, "vbox (")) return false;
  // An empty box text is printed on the header line: "... active []".
  std::string_view head = trimright(line);
  out.textinline = endswith(head, " []");
  if (out.textinline) head = trimright(head.substr(0, head.size() - 3));
  out.header = head;
  std::size_t close = head.find(") ", line.size() - rest.size());
  if (close == std::string_view::npos) return false;
  std::string_view tail = head.substr(close + 2);
  out.first = out.last = 0;
  out.range = out.output = false;
  std::size_t at = tail.find("at lines ");
  if (at != std::string_view::npos) {
    std::string_view nums = tail.substr(at + 9);
    std::size_t d1 = readnumber(nums, out.first);
    if (d1 == 0 || !startswith(nums.substr(d1), "--")) return false;
    if (readnumber(nums.substr(d1 + 2), out.last) == 0) return false;
    out.range = true;
    return true;
  }
  at = tail.find("at line ");
  if (at != std::string_view::npos) {
    if (readnumber(tail.substr(at + 8), out.first) == 0) return false;
    out.last = out.first;
    return true;
  }
  if (tail.find("while \\output is active") != std::string_view::npos) {
    out.output = true;
    return true;
  }
  // A header with none of the three endings is rejected, even though out was partly filled.
  return false;
}

bool parsewarningheader(std::string_view line, WarningHeader& out) {
  std::string_view rest;
  std::string_view category;
  // "LaTeX Warning: " and "LaTeX Font Warning: " are matched whole; any other "LaTeX NAME Warning:
  // " goes through namedmarker with category "latex". The last entry is empty for plain LaTeX
  // warnings, "Font" for font warnings and the package or class name otherwise.
  if (startswith(line, "LaTeX ")) {
    rest = line.substr(6);
    if (startswith(rest, "Warning: ")) {
      out = {"latex", "LaTeX", rest.substr(9), ""};
      return true;
    }
    if (startswith(rest, "Font Warning: ")) {
      out = {"font", "LaTeX", rest.substr(14), "Font"};
      return true;
    }
    category = "latex";
  } else if (startswith(line, "Package ")) {
    rest = line.substr(8);
    category = "package";
  } else if (startswith(line, "Class ")) {
    rest = line.substr(6);
    category = "class";
  } else {
    return false;
  }
  std::string_view name;
  std::size_t after = namedmarker(rest, "Warning: ", name);
  if (after == 0) return false;
  out = {category, name, rest.substr(after), name};
  return true;
}

ErrorOrigin classifyerror(std::string_view message) {
  std::string_view name;
  if (startswith(message, "LaTeX Error: ")) return {"latex", "LaTeX", message.substr(13), ""};
  struct Prefix {
    std::string_view prefix, category;
  };
  static constexpr Prefix kPrefixes[] = {{"Package ", "package"}, {"Class ", "class"}, {"LaTeX ", "latex"}};
  // A prefix that matches but lacks "NAME Error: " ends the search instead of trying later
  // prefixes. The message then falls back to category "tex" whole, while "Package foo Error: x"
  // gives "package", "foo", "x".
  for (const Prefix& p : kPrefixes) {
    if (!startswith(message, p.prefix)) continue;
    std::string_view rest = message.substr(p.prefix.size());
    std::size_t after = namedmarker(rest, "Error: ", name);
    if (after == 0) break;
    return {p.category, name, rest.substr(after), name};
  }
  return {"tex", "", message, {}};
}

// Only pdfTeX warnings set the flag; backend, LuaTeX and XeTeX warnings leave it false.
bool parseenginewarning(std::string_view line, EngineWarning& out) {
  if (startswith(line, "pdfTeX warning")) {
    out = {"engine", line, true};
    return true;
  }
  if (startswith(line, "warning  (pdf backend)") || startswith(line, "warning (pdf backend)") ||
      startswith(line, "LuaTeX warning") || startswith(line, "luatex warning") ||
      startswith(line, "XeTeX warning")) {
    out = {"engine", line, false};
    return true;
  }
  return false;
}

bool isrunaway(std::string_view line) {
  line = trimright(line);
  return line == "Runaway argument?" || line == "Runaway definition?" || line == "Runaway preamble?" ||
         line == "Runaway text?";
}

bool iserrorrule(std::string_view line) { return allof(line, '!', 8); }
bool isinforule(std::string_view line) { return allof(line, '.', 20); }
bool iswarningrule(std::string_view line) { return allof(line, '*', 20); }

// ", Version " must start within 24 bytes of "This is ", so a sentence that merely begins "This is
// " is no banner.
bool isbanner(std::string_view line) {
  if (!startswith(line, "This is ")) return false;
  std::string_view rest = line.substr(8);
  std::size_t comma = rest.find(", Version ");
  return comma != std::string_view::npos && comma < 24;
}

bool isluatexbanner(std::string_view line) {
  return startswith(line, "This is LuaTeX") || startswith(line, "This is LuaHBTeX") ||
         startswith(line, "This is LuaMetaTeX");
}

long takeinputline(std::string_view& text) {
  std::string_view t = trimright(text);
  if (endswith(t, ".")) t.remove_suffix(1);
  std::size_t digits = 0;
  while (digits < t.size() && isdigit(t[t.size() - 1 - digits])) ++digits;
  if (digits == 0) return 0;
  std::string_view head = t.substr(0, t.size() - digits);
  static constexpr std::string_view kTail = " on input line ";
  if (!endswith(head, kTail) && head != kTail.substr(1)) return 0;
  long number = 0;
  readnumber(t.substr(t.size() - digits), number);
  text = trimright(head.substr(0, head.size() >= kTail.size() ? head.size() - kTail.size() : 0));
  return number;
}

// The order decides between matches: "There were undefined references. Rerun" is a reference,
// since the rerun test comes last.
std::string_view refinecategory(std::string_view text, std::string_view fallback) {
  auto has = [&](std::string_view s) { return text.find(s) != std::string_view::npos; };
  if (startswith(text, "Reference `") || has("undefined references")) return "reference";
  if (startswith(text, "Citation `") || has("undefined citations") || has("entry could not be found"))
    return "citation";
  if ((startswith(text, "Label `") && has("multiply defined")) || has("multiply-defined labels")) return "label";
  if (has("Rerun") || has("rerun") || has("(re)run")) return "rerun";
  return fallback;
}

// Only the parsers that can match the first byte are run, which keeps this test cheap on ordinary
// text.
bool startsmessage(std::string_view line) {
  if (line.empty()) return false;
  switch (line[0]) {
    case '(': {
      // "(hyperref)    text": a continuation line of a package's message.
      std::size_t close = line.find(')');
      // The parenthesised name must hold at least one byte, all letters, digits, "@", "-", "_" or
      // ".", and be followed by a space.
      if (close == std::string_view::npos || close < 2 || close + 1 >= line.size() || line[close + 1] != ' ')
        return false;
      for (std::size_t i = 1; i < close; ++i)
        if (!isalnum(line[i]) && line[i] != '@' && line[i] != '-' && line[i] != '_' && line[i] != '.') return false;
      return true;
    }
    case '!':
      // A lone "!", "! message", or a run starting "!!", which covers error rules without checking
      // their length.
      return line.size() == 1 || line[1] == ' ' || line[1] == '!';
    case 'l': {
      long n;
      return parselinecontext(line, n);
    }
    case 'O':
    case 'U':
    case 'T':
    case 'L': {
      BoxHeader box;
      WarningHeader warning;
      return parseboxheader(line, box) || parsewarningheader(line, warning);
    }
    case 'P':
    case 'C': {
      WarningHeader warning;
      return parsewarningheader(line, warning) || startswith(line, "pdfTeX warning");
    }
    case 'R':
      return isrunaway(line);
    case '.': {
      FileLineError fle;
      // Only "./" file:line errors are caught here, since other names could start ordinary text.
      return startswith(line, "./") && parsefilelineerror(line, fle);
    }
    default:
      return false;
  }
}

}  // namespace texlog
