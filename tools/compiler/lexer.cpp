// The AWK lexer: tokens, keywords, built-in function names, numbers, strings
// with their escapes, and regular expression literals on the parser's demand.
#include "tools/compiler/lexer.h"

#include <cstring>

#include "tools/image/image.h"

namespace vane::awkc {

namespace {

struct Keyword {
  const char* word;
  Tok kind;
};

// The table is searched linearly by word; "func" is a second spelling of "function".
const Keyword keywords[] = {
    {"BEGIN", Tok::Begin},     {"END", Tok::EndKw},     {"function", Tok::Function},
    {"func", Tok::Function},   {"if", Tok::If},         {"else", Tok::Else},
    {"while", Tok::While},     {"for", Tok::For},       {"do", Tok::Do},
    {"break", Tok::Break},     {"continue", Tok::Continue}, {"next", Tok::Next},
    {"exit", Tok::Exit},       {"return", Tok::Return}, {"delete", Tok::Delete},
    {"getline", Tok::Getline}, {"print", Tok::Print},   {"printf", Tok::Printf},
    {"in", Tok::In},
};

bool isdigitc(int c) { return c >= '0' && c <= '9'; }
bool isalphac(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isoctal(int c) { return c >= '0' && c <= '7'; }
int hexval(int c) {
  if (isdigitc(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Used in parse errors. Name and function-name tokens show their text quoted, numbers show their
// digits, and other tokens show only their spelling.
std::string describe(const Token& t) {
  switch (t.kind) {
    case Tok::End: return "end of program";
    case Tok::Newline: return "newline";
    case Tok::Number: return "number " + t.text;
    case Tok::String: return "string";
    case Tok::Regex: return "regular expression";
    case Tok::Name:
    case Tok::FuncName: return "name '" + t.text + "'";
    default: return "'" + t.text + "'";
  }
}

// i points just past the backslash and is advanced past what the escape consumes. The lexer's \x
// reads at most two hex digits and octal reads at most three, unlike decodevalue. An unknown
// escape keeps its backslash: "\q" stays as two characters.
std::string decodeescape(const std::string& text, size_t& i) {
  char c = text[i++];
  switch (c) {
    case '"': return "\"";
    case '\\': return "\\";
    case '/': return "/";
    case 'a': return "\a";
    case 'b': return "\b";
    case 'f': return "\f";
    case 'n': return "\n";
    case 'r': return "\r";
    case 't': return "\t";
    case 'v': return "\v";
    case 'x': {
      int v = 0, digits = 0;
      while (digits < 2 && i < text.size() && hexval(static_cast<unsigned char>(text[i])) >= 0) {
        v = v * 16 + hexval(static_cast<unsigned char>(text[i++]));
        ++digits;
      }
      // "\x" with no hex digit after it is kept as the literal two characters.
      if (digits == 0) return "\\x";
      return std::string(1, static_cast<char>(v));
    }
    default:
      if (isoctal(c)) {
        int v = c - '0', digits = 1;
        while (digits < 3 && i < text.size() && isoctal(text[i])) {
          v = v * 8 + (text[i++] - '0');
          ++digits;
        }
        // Three octal digits can exceed a byte, so the value is masked: "\777" gives 255.
        return std::string(1, static_cast<char>(v & 0xFF));
      }
      return std::string("\\") + c;
  }
}

Lexer::Lexer(const std::vector<SourceFile>& sources) : sources_(sources) {}

void Lexer::fail(const std::string& msg) const { failat(here(), msg); }

void Lexer::failat(const Location& at, const std::string& msg) const {
  compilefail(sources_, at, msg);
}

// Columns are 1-based, counted in bytes from the start of the current line.
Location Lexer::here() const {
  return Location{static_cast<int>(file_), line_, static_cast<int>(pos_ - linestart_) + 1};
}

// Returns -1 past the end of the current file or of all files, and otherwise a byte from 0 to 255.
// A byte above 127 is therefore never mistaken for the end-of-input value.
int Lexer::peekc(size_t ahead) const {
  if (file_ >= sources_.size()) return -1;
  const std::string& t = sources_[file_].text;
  return pos_ + ahead < t.size() ? static_cast<unsigned char>(t[pos_ + ahead]) : -1;
}

// Only getc advances the position, and it keeps line_ and linestart_ in step with every newline it
// consumes, so here() stays correct.
int Lexer::getc() {
  int c = peekc();
  if (c < 0) return c;
  ++pos_;
  if (c == '\n') {
    ++line_;
    linestart_ = pos_;
  }
  return c;
}

// Skips blanks, backslash-newline continuations (with LF or CR LF) and # comments. A comment stops
// before its newline, so the line still ends with a Newline token.
void Lexer::skipblanks() {
  for (;;) {
    int c = peekc();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      getc();
    } else if (c == '\\' && peekc(1) == '\n') {
      getc();
      getc();
    } else if (c == '\\' && peekc(1) == '\r' && peekc(2) == '\n') {
      getc();
      getc();
      getc();
    } else if (c == '#') {
      while (peekc() >= 0 && peekc() != '\n') getc();
    } else {
      return;
    }
  }
}

Token Lexer::make(Tok kind, const Location& at, size_t offset, std::string text) {
  Token t;
  t.kind = kind;
  t.at = at;
  t.offset = offset;
  t.text = std::move(text);
  return t;
}

Token Lexer::next() {
  for (;;) {
    // Reached only after the last file is used up, which happens when there are no sources at all.
    // The End location points at the last file's index.
    if (file_ >= sources_.size()) return make(Tok::End, Location{static_cast<int>(sources_.size()) - 1, line_, static_cast<int>(pos_ - linestart_) + 1}, pos_);
    skipblanks();
    Location at = here();
    size_t offset = pos_;
    int c = peekc();
    if (c < 0) {
      // End of this file: the next file starts on a fresh line.
      if (file_ + 1 >= sources_.size()) return make(Tok::End, at, offset);
      // Moving to the next file also returns a Newline, so the last statement of one file never
      // joins the first statement of the next.
      ++file_;
      pos_ = 0;
      line_ = 1;
      linestart_ = 0;
      return make(Tok::Newline, at, offset, "\n");
    }
    if (c == '\n') {
      getc();
      return make(Tok::Newline, at, offset, "\n");
    }
    // A '.' starts a number only when a digit follows it, so ".5" is a number but a lone "." goes
    // to punct.
    if (isdigitc(c) || (c == '.' && isdigitc(peekc(1)))) return number(at, offset);
    if (isalphac(c)) return word(at, offset);
    if (c == '"') return string(at, offset);
    return punct(at, offset);
  }
}

Token Lexer::number(const Location& at, size_t offset) {
  std::string text;
  while (isdigitc(peekc())) text.push_back(static_cast<char>(getc()));
  if (peekc() == '.') {
    text.push_back(static_cast<char>(getc()));
    while (isdigitc(peekc())) text.push_back(static_cast<char>(getc()));
  }
  // The exponent, with an optional sign, is consumed only when a digit follows. So "1e" lexes as
  // the number 1 followed by the name e, while "1.5e+3" is one token.
  if (peekc() == 'e' || peekc() == 'E') {
    size_t sign = (peekc(1) == '+' || peekc(1) == '-') ? 1 : 0;
    if (isdigitc(peekc(1 + sign))) {
      for (size_t k = 0; k < 1 + sign; ++k) text.push_back(static_cast<char>(getc()));
      while (isdigitc(peekc())) text.push_back(static_cast<char>(getc()));
    }
  }
  return make(Tok::Number, at, offset, text);
}

Token Lexer::word(const Location& at, size_t offset) {
  std::string text;
  while (isalphac(peekc()) || isdigitc(peekc())) text.push_back(static_cast<char>(getc()));
  for (const Keyword& k : keywords)
    if (text == k.word) return make(k.kind, at, offset, text);
  // A built-in index of 0 means no built-in. Built-in tokens carry their index so the parser need
  // not look the name up again.
  if (int index = img::builtinindex(text); index != 0 && text != "getline") {
    Token t = make(Tok::Builtin, at, offset, text);
    t.builtin = index;
    return t;
  }
  // A name counts as a function call only when '(' comes immediately after it with no blank, since
  // peekc looks at the very next byte.
  return make(peekc() == '(' ? Tok::FuncName : Tok::Name, at, offset, text);
}

// The body is collected raw first, with each escape kept as backslash plus character, and decoded
// afterwards by decodeescape. A backslash-newline inside the string is dropped entirely. An
// unterminated string is reported at its opening quote, while a bare newline is reported where it
// occurs.
Token Lexer::string(const Location& at, size_t offset) {
  getc();  // opening quote
  std::string raw;
  for (;;) {
    int c = peekc();
    if (c < 0) failat(at, "unterminated string");
    if (c == '\n') fail("newline in string (write \\n, or end the line with a backslash)");
    getc();
    if (c == '"') break;
    if (c == '\\') {
      int d = peekc();
      if (d < 0) failat(at, "unterminated string");
      if (d == '\n') {  // continuation inside the string
        getc();
        continue;
      }
      raw.push_back('\\');
      raw.push_back(static_cast<char>(getc()));
      continue;
    }
    raw.push_back(static_cast<char>(c));
  }
  std::string text;
  for (size_t i = 0; i < raw.size();) {
    if (raw[i] == '\\') {
      ++i;
      text += decodeescape(raw, i);
    } else {
      text.push_back(raw[i++]);
    }
  }
  return make(Tok::String, at, offset, text);
}

Token Lexer::punct(const Location& at, size_t offset) {
  struct Op {
    const char* text;
    Tok kind;
  };
  // Longest first.
  static const Op ops[] = {
      {"**=", Tok::PowAssign}, {"&&", Tok::And},       {"||", Tok::Or},        {">>", Tok::Append},
      {">=", Tok::Ge},         {"<=", Tok::Le},        {"==", Tok::Eq},        {"!=", Tok::Ne},
      {"!~", Tok::NoMatch},    {"++", Tok::Incr},      {"--", Tok::Decr},      {"+=", Tok::AddAssign},
      {"-=", Tok::SubAssign},  {"*=", Tok::MulAssign}, {"/=", Tok::DivAssign}, {"%=", Tok::ModAssign},
      {"^=", Tok::PowAssign},  {"**", Tok::Caret},     {"{", Tok::LBrace},     {"}", Tok::RBrace},
      {"(", Tok::LParen},      {")", Tok::RParen},     {"[", Tok::LBracket},   {"]", Tok::RBracket},
      {";", Tok::Semicolon},   {",", Tok::Comma},      {"+", Tok::Plus},       {"-", Tok::Minus},
      {"*", Tok::Star},        {"/", Tok::Slash},      {"%", Tok::Percent},    {"^", Tok::Caret},
      {"!", Tok::Not},         {">", Tok::Gt},         {"<", Tok::Lt},         {"|", Tok::Pipe},
      {"?", Tok::Question},    {":", Tok::Colon},      {"~", Tok::Tilde},      {"$", Tok::Dollar},
      {"=", Tok::Assign},
  };
  // The first matching entry wins, so each operator is listed before its prefixes: "**=" before
  // "**" and "*=", and "**" before "*". Both "**" and "^" give Caret, and both "**=" and "^=" give
  // PowAssign.
  for (const Op& op : ops) {
    size_t n = std::strlen(op.text);
    bool match = true;
    for (size_t k = 0; k < n && match; ++k) match = peekc(k) == static_cast<unsigned char>(op.text[k]);
    if (!match) continue;
    for (size_t k = 0; k < n; ++k) getc();
    return make(op.kind, at, offset, op.text);
  }
  int c = peekc();
  // A backslash reaching here is not followed by a newline, because skipblanks already consumed
  // continuations.
  if (c == '\\') fail("backslash outside a string must end the line");
  // Printable ASCII is shown quoted, and any other byte is shown as its decimal value.
  std::string shown = c >= 0x20 && c < 0x7F ? std::string("'") + static_cast<char>(c) + "'"
                                             : "byte " + std::to_string(c);
  fail("unexpected character " + shown);
}

// Called when the parser decides a '/' token begins a regex. It moves the lexer back to just after
// that slash, rebuilding linestart_ from the token's column, and reads the raw text up to the
// closing '/'. Escapes are kept unprocessed except backslash-newline, which is dropped.
Token Lexer::rescanregex(const Token& slash) {
  file_ = static_cast<size_t>(slash.at.file);
  pos_ = slash.offset + 1;
  line_ = slash.at.line;
  linestart_ = slash.offset - static_cast<size_t>(slash.at.column - 1);
  std::string text;
  bool inbracket = false;
  size_t bracketstart = 0;  // position in text just after "[" or "[^"
  for (;;) {
    int c = peekc();
    if (c < 0) failat(slash.at, "unterminated regular expression");
    if (c == '\n') fail("newline in regular expression");
    getc();
    if (c == '\\') {
      int d = peekc();
      if (d < 0) failat(slash.at, "unterminated regular expression");
      if (d == '\n') {  // continuation
        getc();
        continue;
      }
      text.push_back('\\');
      text.push_back(static_cast<char>(getc()));
      continue;
    }
    // Outside a bracket expression an unescaped '/' ends the regex. Inside a bracket expression
    // '/' is ordinary, so "/[/]/" matches a slash.
    if (!inbracket) {
      if (c == '/') break;
      text.push_back(static_cast<char>(c));
      if (c == '[') {
        inbracket = true;
        if (peekc() == '^') text.push_back(static_cast<char>(getc()));
        // bracketstart marks the position just after "[" or "[^", so that a ']' appearing first is
        // literal. In "[]a]" the first ']' is kept and the second one closes the bracket.
        bracketstart = text.size();
      }
      continue;
    }
    text.push_back(static_cast<char>(c));
    if (c == '[' && peekc() == ':') {  // character class [:name:]
      while (peekc() >= 0 && peekc() != '\n' && !(peekc() == ':' && peekc(1) == ']'))
        text.push_back(static_cast<char>(getc()));
      if (peekc() == ':') {
        text.push_back(static_cast<char>(getc()));
        text.push_back(static_cast<char>(getc()));
      }
    } else if (c == ']' && text.size() - 1 != bracketstart) {
      inbracket = false;
    }
  }
  Token t = make(Tok::Regex, slash.at, slash.offset, text);
  return t;
}

}  // namespace vane::awkc
