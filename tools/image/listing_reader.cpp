// Assembler for image listings. A small tokenizer (parentheses, quoted strings,
// words, ";" comments) feeds a section reader; trees are read with an explicit
// stack so that no nesting depth can exhaust the process stack.
#include "tools/image/listing_reader.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "tools/image/image_bytes.h"
#include "tools/image/listing_writer.h"
#include "tools/image/text_escape.h"

namespace vane::img {

namespace {

enum class Tok { End, Open, Close, String, Word };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // word text, or the decoded string
  int line = 0;
  int column = 0;
};

// Keeps one token of look-ahead; the constructor reads the first token so that peek is valid at
// once. Lines and columns count from 1, columns in bytes from the line start.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view src) : src_(src) { advance(); }

  const Token& peek() const { return tok_; }
  Token take() {
    Token t = tok_;
    advance();
    return t;
  }

 private:
  [[noreturn]] void fail(const std::string& msg, int line, int col) {
    throw ListingError(msg, line, col);
  }

  char at(size_t i) const { return i < src_.size() ? src_[i] : '\0'; }

  // The only step that crosses newlines, keeping line and linestart current; parentheses and words
  // never contain a newline, so they move pos_ directly.
  void step() {
    if (src_[pos_] == '\n') {
      ++line_;
      linestart_ = pos_ + 1;
    }
    ++pos_;
  }

  void advance() {
    for (;;) {
      while (pos_ < src_.size() && (src_[pos_] == ' ' || src_[pos_] == '\t' ||
                                    src_[pos_] == '\r' || src_[pos_] == '\n' ||
                                    src_[pos_] == '\f' || src_[pos_] == '\v'))
        step();
      // ";" starts a comment running to the end of the line; the loop then skips any whitespace
      // after it.
      if (at(pos_) == ';' && pos_ < src_.size()) {
        while (pos_ < src_.size() && src_[pos_] != '\n') step();
        continue;
      }
      break;
    }
    // At the end of input the token stays End, carrying the end position for messages.
    tok_ = Token{};
    tok_.line = line_;
    tok_.column = static_cast<int>(pos_ - linestart_) + 1;
    if (pos_ >= src_.size()) return;
    char c = src_[pos_];
    if (c == '(' || c == ')') {
      tok_.kind = c == '(' ? Tok::Open : Tok::Close;
      ++pos_;
      return;
    }
    if (c == '"') {
      size_t start = ++pos_;
      while (pos_ < src_.size() && src_[pos_] != '"') {
        if (src_[pos_] == '\n') fail("newline in string (write \\n)", tok_.line, tok_.column);
        // A backslash skips the next byte so that an escaped quote does not end the string; before
        // a newline it is not skipped, so the newline is still reported.
        if (src_[pos_] == '\\' && pos_ + 1 < src_.size() && src_[pos_ + 1] != '\n') ++pos_;
        ++pos_;
      }
      if (pos_ >= src_.size()) fail("unterminated string", tok_.line, tok_.column);
      size_t bad = 0;
      auto text = unquote(src_.substr(start, pos_ - start), &bad);
      // `bad` is an offset into the string body; adding the opening quote's column plus one turns
      // it into the column of the unknown escape.
      if (!text) fail("unknown escape in string", tok_.line, tok_.column + 1 + static_cast<int>(bad));
      tok_.kind = Tok::String;
      tok_.text = *text;
      ++pos_;
      return;
    }
    // Words run until whitespace, a parenthesis, a quote or ";", so "VARIABLE#3" and
    // "format=0x00CC" each stay one word.
    size_t start = pos_;
    while (pos_ < src_.size() && std::string_view(" \t\r\n\f\v()\";").find(src_[pos_]) ==
                                     std::string_view::npos)
      ++pos_;
    tok_.kind = Tok::Word;
    tok_.text = std::string(src_.substr(start, pos_ - start));
  }

  std::string_view src_;
  size_t pos_ = 0;
  int line_ = 1;
  size_t linestart_ = 0;
  Token tok_;
};

// Accepts decimal with an optional leading "-", or hex after "0x"; the whole text must be used and
// fit a long. "0x1F" gives 31, while "+5", "1e3" and "-0x10" are refused.
std::optional<long> tonumber(const std::string& s) {
  if (s.empty()) return std::nullopt;
  const char* p = s.c_str();
  char* end = nullptr;
  errno = 0;
  bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  bool neg = s[0] == '-';
  if (!hex && !neg && !(s[0] >= '0' && s[0] <= '9')) return std::nullopt;
  long v = std::strtol(p, &end, hex ? 16 : 10);
  if (*end != '\0' || errno == ERANGE) return std::nullopt;
  return v;
}

// These words end the header and pool sections, which otherwise read on until a non-word or the
// end.
bool issection(const Token& t) {
  return t.kind == Tok::Word && (t.text == "header" || t.text == "pool" || t.text == "func" ||
                                 t.text == "program" || t.text == "trailing");
}

// Type byte named by a word: a NodeType name or a number 0 to 255.
std::optional<uint8_t> typenamed(const std::string& w) {
  // A NodeType name is tried first; a number is taken as the raw image byte, while a name is
  // converted with the image bias.
  for (unsigned code = FIRST_NODETYPE; code <= LAST_NODETYPE; ++code)
    if (w == nodetypename(code)) return static_cast<uint8_t>(code - IMAGE_TYPE_BIAS);
  if (auto n = tonumber(w); n && *n >= 0 && *n <= 255) return static_cast<uint8_t>(*n);
  return std::nullopt;
}

class Assembler {
 public:
  explicit Assembler(std::string_view text) : in_(text) {}

  // Header, pool and program may each appear once; func sections repeat, and trailing strings are
  // joined in order. Every USERFUNC record must have a body by the end.
  Image run() {
    bool seenheader = false, seenpool = false, seenprogram = false;
    while (in_.peek().kind != Tok::End) {
      Token t = in_.take();
      if (!issection(t)) fail(t, "expected a section (header, pool, func, program, trailing)");
      if (t.text == "header") {
        once(t, seenheader);
        readheader();
      } else if (t.text == "pool") {
        once(t, seenpool);
        // Bodies are matched to USERFUNC records by position, so the pool has to be complete
        // before the first one.
        if (!image_.bodies.empty()) fail(t, "the pool must come before the function bodies");
        readpool(t);
      } else if (t.text == "func") {
        readfunc(t);
      } else if (t.text == "program") {
        once(t, seenprogram);
        image_.program = readtree();
      } else {
        Token s = in_.take();
        if (s.kind != Tok::String) fail(s, "expected a quoted string of trailing bytes");
        image_.trailing += s.text;
      }
    }
    // Extra bodies cannot occur, because readfunc refuses them; a missing one is reported at the
    // end of the listing.
    size_t funcs = userfunccount(image_);
    if (image_.bodies.size() < funcs) {
      size_t missing = nthuserfunc(image_.bodies.size());
      throw ListingError("no func section for pool entry " + std::to_string(missing) + " (" +
                             quote(image_.pool[missing].text) + ")",
                         in_.peek().line, in_.peek().column);
    }
    return std::move(image_);
  }

 private:
  [[noreturn]] void fail(const Token& t, const std::string& msg) {
    throw ListingError(msg, t.line, t.column);
  }

  void once(const Token& t, bool& seen) {
    if (seen) fail(t, "second \"" + t.text + "\" section");
    seen = true;
  }

  // Only a word can be a number; both syntax and range errors point at the token given.
  long number(const Token& t, long lo, long hi, const char* what) {
    auto n = t.kind == Tok::Word ? tonumber(t.text) : std::nullopt;
    if (!n) fail(t, std::string("expected ") + what + ", found " + describe(t));
    if (*n < lo || *n > hi)
      fail(t, std::string(what) + " " + t.text + " out of range " + std::to_string(lo) + ".." +
                  std::to_string(hi));
    return *n;
  }

  static std::string describe(const Token& t) {
    switch (t.kind) {
      case Tok::End: return "end of listing";
      case Tok::Open: return "'('";
      case Tok::Close: return "')'";
      case Tok::String: return "string " + quote(t.text);
      case Tok::Word: return "'" + t.text + "'";
    }
    return "?";
  }

  void readheader() {
    while (in_.peek().kind == Tok::Word && !issection(in_.peek())) {
      Token t = in_.take();
      size_t eq = t.text.find('=');
      if (eq == std::string::npos) fail(t, "expected key=value in the header");
      std::string key = t.text.substr(0, eq);
      Token value = t;
      value.text = t.text.substr(eq + 1);
      // Moves the column past the "=", so errors point at the value: in "format=0x00CC" the value
      // starts 7 columns after the word.
      value.column += static_cast<int>(eq) + 1;
      if (key == "format")
        image_.format = static_cast<uint16_t>(number(value, 0, 0xFFFF, "a word"));
      else if (key == "second")
        image_.second = static_cast<uint16_t>(number(value, 0, 0xFFFF, "a word"));
      else if (key == "has_main")
        image_.has_main = static_cast<uint8_t>(number(value, 0, 255, "a byte"));
      else if (key == "eager_split")
        image_.eager_split = static_cast<uint8_t>(number(value, 0, 255, "a byte"));
      else if (key == "use_environ")
        image_.use_environ = static_cast<uint8_t>(number(value, 0, 255, "a byte"));
      else
        fail(t, "unknown header field '" + key +
                    "' (format, second, has_main, eager_split, use_environ)");
    }
  }

  // One pool record per line: [index] KIND FLAGS "text" [= "initial value"]
  void readpool(const Token& pooltok) {
    std::optional<long> count;
    // An optional record count is taken only on the same line as the word "pool".
    if (in_.peek().kind == Tok::Word && in_.peek().line == pooltok.line && !issection(in_.peek()))
      count = number(in_.take(), 0, 0x7FFF, "a pool size");
    while (in_.peek().kind != Tok::End && !issection(in_.peek())) {
      std::vector<Token> line;
      int lineno = in_.peek().line;
      while (in_.peek().kind != Tok::End && in_.peek().line == lineno) line.push_back(in_.take());
      readrecord(line);
    }
    if (count && static_cast<size_t>(*count) != image_.pool.size())
      fail(pooltok, "pool says " + std::to_string(*count) + " records but lists " +
                        std::to_string(image_.pool.size()));
  }

  void readrecord(std::vector<Token>& line) {
    size_t at = 0;
    // The token count tells the shape: 3 or 5 tokens without a leading index, 4 or 6 with one; the
    // two extra tokens are "=" and the initial value. The index must equal the records so far, so
    // records are numbered in order without gaps.
    if (line.size() == 4 || line.size() == 6) {
      long index = number(line[0], 0, 0x7FFF, "a pool index");
      if (static_cast<size_t>(index) != image_.pool.size())
        fail(line[0], "pool record numbered " + line[0].text + " is record " +
                          std::to_string(image_.pool.size()));
      at = 1;
    } else if (line.size() != 3 && line.size() != 5) {
      fail(line[0], "expected a pool record: [index] KIND FLAGS \"text\" [= \"initial value\"]");
    }
    Literal lit;
    const Token& kind = line[at];
    auto type = kind.kind == Tok::Word ? typenamed(kind.text) : std::nullopt;
    // typenamed accepts any node type name or byte here, not only the kinds listed in the message.
    if (!type) fail(kind, "expected a literal kind (CONSTANT, VARIABLE, REGEX, PARAM, USERFUNC), found " + describe(kind));
    lit.type = *type;
    lit.flags = static_cast<uint16_t>(number(line[at + 1], 0, 0xFFFF, "a flags word"));
    if (line[at + 2].kind != Tok::String) fail(line[at + 2], "expected the quoted text of the literal");
    lit.text = line[at + 2].text;
    if (line.size() - at == 5) {
      if (line[at + 3].kind != Tok::Word || line[at + 3].text != "=")
        fail(line[at + 3], "expected '=' before the initial value");
      if (line[at + 4].kind != Tok::String) fail(line[at + 4], "expected the quoted initial value");
      // Checked once type and text are set, since takesinit looks at both.
      if (!takesinit(lit)) fail(line[at + 3], "only VARIABLE records other than ARGC take an initial value");
      lit.has_init = true;
      lit.init = line[at + 4].text;
    }
    image_.pool.push_back(std::move(lit));
  }

  // Pool index of the n-th USERFUNC record counting from 0, or the pool size when there are fewer;
  // for CONSTANT, USERFUNC, VARIABLE, USERFUNC, n = 1 gives 3.
  size_t nthuserfunc(size_t n) const {
    for (size_t i = 0; i < image_.pool.size(); ++i)
      if (typecode(image_.pool[i].type) == USERFUNC && n-- == 0) return i;
    return image_.pool.size();
  }

  void readfunc(const Token& functok) {
    // The next body belongs to the first USERFUNC record without one; the written index must name
    // it, and an optional quoted name must equal its text.
    size_t expected = nthuserfunc(image_.bodies.size());
    if (expected >= image_.pool.size()) fail(functok, "more func sections than USERFUNC records in the pool");
    Token idx = in_.take();
    long index = number(idx, 0, 0x7FFF, "the pool index of the function");
    if (static_cast<size_t>(index) != expected)
      fail(idx, "func sections follow the pool order: expected the body of pool entry " +
                    std::to_string(expected) + " (" + quote(image_.pool[expected].text) + ")");
    if (in_.peek().kind == Tok::String) {
      Token name = in_.take();
      if (name.text != image_.pool[expected].text)
        fail(name, "pool entry " + std::to_string(expected) + " is " +
                       quote(image_.pool[expected].text) + ", not " + quote(name.text));
    }
    image_.bodies.push_back(readtree());
  }

  // A leaf: (KIND#index [flags] ["text"]), the "(" and head already read.
  int readleaf(const Token& head, size_t hash) {
    std::string kindname = head.text.substr(0, hash);
    std::string ref = head.text.substr(hash + 1);
    auto type = typenamed(kindname);
    if (!type || leafkind(*type) == LeafKind::Interior)
      fail(head, "'" + kindname + "' is no leaf kind (PARAM, ARRAY, USERFUNC, CONSTANT, VARIABLE, REGEX, BUILTIN)");
    LeafKind kind = leafkind(*type);
    TreeNode leaf;
    leaf.type = *type;
    long index;
    // A BUILTIN reference may be a function name; any other reference is a number from -32768 to
    // 65535 kept as a word, so -1 is stored as 0xFFFF.
    if (kind == LeafKind::Builtin && builtinindex(ref) != 0) {
      index = builtinindex(ref);
    } else {
      Token reftok = head;
      reftok.text = ref;
      reftok.column += static_cast<int>(hash) + 1;
      index = number(reftok, -32768, 65535, "an index");
    }
    leaf.index = static_cast<uint16_t>(index);
    int16_t sindex = static_cast<int16_t>(leaf.index);
    // True when the index, read as signed, names an existing pool record; BUILTIN leaves never
    // refer to the pool.
    bool inpool = kind != LeafKind::Builtin && sindex >= 0 &&
                  static_cast<size_t>(sindex) < image_.pool.size();
    std::optional<uint16_t> flags;
    if (in_.peek().kind == Tok::Word) {
      Token f = in_.take();
      if (kind == LeafKind::Regex) fail(f, "REGEX leaves carry no flags word");
      flags = static_cast<uint16_t>(number(f, 0, 0xFFFF, "a flags word"));
    }
    // The optional text only checks the reference: it must equal the built-in's name or the pool
    // record's text, and it is not stored.
    if (in_.peek().kind == Tok::String) {
      Token s = in_.take();
      std::string expect;
      if (kind == LeafKind::Builtin) {
        const char* name = builtinname(sindex);
        if (!name) fail(s, "built-in index " + std::to_string(sindex) + " names no function");
        expect = name;
      } else {
        if (!inpool) fail(s, "no pool entry " + std::to_string(sindex) + " to compare the text with");
        expect = image_.pool[sindex].text;
      }
      if (s.text != expect)
        fail(s, "leaf text " + quote(s.text) + " differs from " + quote(expect));
    }
    // Flags, in order: F_EXPR for REGEX, then an explicit word, then 0 for BUILTIN, otherwise a
    // copy of the pool record's flags.
    if (kind == LeafKind::Regex) {
      leaf.flags = F_EXPR;
    } else if (flags) {
      leaf.flags = *flags;
    } else if (kind == LeafKind::Builtin) {
      leaf.flags = 0;
    } else {
      if (!inpool) fail(head, "a leaf outside the pool needs an explicit flags word");
      leaf.flags = image_.pool[sindex].flags;
    }
    Token close = in_.take();
    if (close.kind != Tok::Close) fail(close, "expected ')' to end the leaf, found " + describe(close));
    return image_.addnode(leaf);
  }

  // A LIST with any number of children becomes a chain leaning right, each node holding one item
  // on the left: (LIST a b c) gives LIST(a, LIST(b, c)). No children give one LIST with both links
  // empty, one child a LIST with an empty right.
  int buildnode(const Token& head, uint8_t type, const std::vector<int>& kids) {
    if (typecode(type) == LIST) {
      if (kids.empty()) return image_.addnode(TreeNode{type, 0, 0, NO_NODE, NO_NODE});
      if (kids.size() == 1) return image_.addnode(TreeNode{type, 0, 0, kids[0], NO_NODE});
      int tail = kids.back();
      for (size_t i = kids.size() - 1; i-- > 0;)
        tail = image_.addnode(TreeNode{type, 0, 0, kids[i], tail});
      return tail;
    }
    // Other node types take up to two children, and missing ones stay empty.
    if (kids.size() > 2) fail(head, head.text + " takes at most two children");
    return image_.addnode(TreeNode{type, 0, 0, kids.size() > 0 ? kids[0] : NO_NODE,
                                   kids.size() > 1 ? kids[1] : NO_NODE});
  }

  // An explicit stack holds the open interior nodes. Each finished node, whether "-", a leaf or a
  // closed interior node, goes to its parent's children or, with no parent, is the result, so a
  // lone "-" returns NO_NODE.
  int readtree() {
    struct Frame {
      Token head;
      uint8_t type;
      std::vector<int> kids;
    };
    std::vector<Frame> stack;
    for (;;) {
      Token t = in_.take();
      int done;
      if (t.kind == Tok::Word && t.text == "-") {
        done = NO_NODE;
      } else if (t.kind == Tok::Open) {
        Token head = in_.take();
        if (head.kind != Tok::Word) fail(head, "expected a node name after '(', found " + describe(head));
        size_t hash = head.text.find('#');
        if (hash != std::string::npos) {
          done = readleaf(head, hash);
        } else {
          auto type = typenamed(head.text);
          if (!type) fail(head, "unknown node type '" + head.text + "'");
          // In the bytes a zero type is the empty marker, so no node may carry it.
          if (*type == EMPTY_TREE_BYTE) fail(head, "type byte 0 is the empty reference: write -");
          if (leafkind(*type) != LeafKind::Interior)
            fail(head, head.text + " is a leaf: write (" + head.text + "#index flags)");
          stack.push_back({head, *type, {}});
          continue;
        }
      } else if (t.kind == Tok::Close && !stack.empty()) {
        Frame f = std::move(stack.back());
        stack.pop_back();
        done = buildnode(f.head, f.type, f.kids);
      } else {
        fail(t, "expected a tree node '(' or '-', found " + describe(t));
      }
      if (stack.empty()) return done;
      stack.back().kids.push_back(done);
    }
  }

  Tokenizer in_;
  Image image_;
};

}  // namespace

Image readlisting(std::string_view text) {
  Assembler a(text);
  return a.run();
}

// writeimage checks the pool size and body count again; a listing sets no files, so no line table
// is added.
std::string assemble(std::string_view text) { return writeimage(readlisting(text)); }

}  // namespace vane::img
