// AWK parser. Every grammar level is one short function; precedence, lowest
// first: assignment, ?:, ||, &&, in, ~ !~, comparisons, "| getline",
// concatenation, + -, * / %, unary ! - +, ^, ++ -- (postfix), primaries.
#include "tools/compiler/parser.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "regex/regex.h"
#include "tools/compiler/regex_literal.h"

namespace vane::awkc {

using img::NO_NODE;

// Every `statement`, `expr`, `unary`, `primary` and `fieldoperand` entered raises `depth_`, and
// going past MAX_NESTING fails at once. The destructor lowers it again, so every way out of the
// guarded function undoes its own level.
class NestingGuard {
 public:
  explicit NestingGuard(Parser& p) : p_(p) {
    if (++p_.depth_ > MAX_NESTING)
      p_.fail("expression or statement nested too deeply (limit " + std::to_string(MAX_NESTING) +
              " levels)");
  }
  ~NestingGuard() { --p_.depth_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  Parser& p_;
};

namespace {

// Restores a flag when a nested context ends.
class FlagScope {
 public:
  // Used for `nogt_`. `print` sets it so that ">" ends the items as a redirection. Parentheses,
  // subscripts and call arguments clear it, so ">" compares there; the old value comes back when
  // the scope ends.
  FlagScope(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
  ~FlagScope() { flag_ = saved_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

struct ArgumentRange {
  int min;
  int max;  // -1: any number
};

// Argument counts of the built-in functions, by image index.
ArgumentRange argumentrange(int index) {
// The builtin list macro expands to one `{lo, hi}` entry per built-in, in list order. Indexing by
// `index - FIRST_BUILTIN_INDEX` therefore needs a built-in image index, and the list order must be
// the image order.
#define VANE_BUILTIN_RANGE(name, handler, lo, hi, changes) {lo, hi},
  static const ArgumentRange ranges[] = {VANE_BUILTIN_FUNCTIONS(VANE_BUILTIN_RANGE)};
#undef VANE_BUILTIN_RANGE
  return ranges[index - img::FIRST_BUILTIN_INDEX];
}

// Example: {1,1} gives "1 argument", {2,3} gives "2 or 3 arguments", {1,4} gives "1 to 4
// arguments", and a negative max gives "any number of arguments".
std::string countwords(const ArgumentRange& r) {
  if (r.max < 0) return "any number of arguments";
  std::string s = std::to_string(r.min);
  if (r.max != r.min) s += (r.max == r.min + 1 ? " or " : " to ") + std::to_string(r.max);
  return s + (r.max == 1 && r.min == 1 ? " argument" : " arguments");
}

// Looked up once, at start-up. `callbuiltin` compares token builtin indexes against them.
const int SPLIT_INDEX = img::builtinindex("split");
const int LENGTH_INDEX = img::builtinindex("length");

// Names the runtime gives to its own variables: no function may take them.
bool isbuiltinvariable(const std::string& name) {
  static const char* const names[] = {"NR",     "FNR",    "NF",      "OFMT",     "CONVFMT",
                                      "OFS",    "ORS",    "RS",      "FS",       "ARGC",
                                      "ARGV",   "SUBSEP", "ENVIRON", "FILENAME", "SYMTAB"};
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Counts one level of a nested construct for as long as it is parsed.
class LevelScope {
 public:
  explicit LevelScope(int& level) : level_(level) { ++level_; }
  ~LevelScope() { --level_; }
  LevelScope(const LevelScope&) = delete;
  LevelScope& operator=(const LevelScope&) = delete;

 private:
  int& level_;
};

// The runtime's message for a pattern that does not compile, or "".
std::string regexerror(const std::string& text) {
  // The pattern is compiled with the same regex library and the same extended syntax that the
  // runtime uses, then released at once. Only the status is kept: 0 means it compiled, anything
  // else is turned into the library's message.
  rx::RegexProgram prog;
  int status = rx::rxcompile(&prog, text.c_str(), rx::RX_EXTENDED);
  rx::rxrelease(&prog);
  if (status == 0) return "";
  char msg[128];
  rx::rxerrtext(status, msg, sizeof msg);
  return msg;
}

// UNUSED309 is the "not an assignment" answer. `expr` stops at it, and `printstatement` uses the
// same value as its "no redirection" marker.
NodeType assignmenttype(Tok t) {
  switch (t) {
    case Tok::Assign: return ASSIGN;
    case Tok::AddAssign: return ADDASSIGN;
    case Tok::SubAssign: return SUBASSIGN;
    case Tok::MulAssign: return MULASSIGN;
    case Tok::DivAssign: return DIVASSIGN;
    case Tok::ModAssign: return MODASSIGN;
    case Tok::PowAssign: return POWASSIGN;
    default: return UNUSED309;
  }
}

}  // namespace

// The first token is read at once, so `tok_` always holds the current token before any parse
// function runs.
Parser::Parser(const std::vector<SourceFile>& sources, img::Image& image, LiteralPool& pool)
    : sources_(sources), lexer_(sources), image_(image), pool_(pool) {
  advance();
}

void Parser::fail(const std::string& msg) const { failat(tok_.at, msg); }

void Parser::failat(const Location& at, const std::string& msg) const {
  compilefail(sources_, at, msg);
}

// A peeked token, if there is one, is taken before the lexer is asked again. This keeps one token
// of lookahead in order.
void Parser::advance() {
  if (peeked_) {
    tok_ = std::move(*peeked_);
    peeked_.reset();
  } else {
    tok_ = lexer_.next();
  }
}

// Lexes at most one token ahead. Repeated calls return the same token until `advance` takes it.
const Token& Parser::peek() {
  if (!peeked_) peeked_ = lexer_.next();
  return *peeked_;
}

// Consumes and returns the current token when it has the wanted kind. Otherwise the error
// describes what was found instead.
Token Parser::expect(Tok kind, const std::string& what) {
  if (tok_.kind != kind) fail("expected " + what + ", found " + describe(tok_));
  Token t = tok_;
  advance();
  return t;
}

void Parser::optnewlines() {
  while (at(Tok::Newline)) advance();
}

// ---- tree building -------------------------------------------------------

// An interior node, marked with the line of the statement it belongs to.
int Parser::mk(NodeType type, int left, int right) {
  // A parenthesised list left pending in `grouplist_` may not become a child of any node. So `(a,
  // b) + 1` fails here, and only `in` or print's item list can use it.
  if (grouplist_ != NO_NODE && (left == grouplist_ || right == grouplist_))
    failat(grouplistat_, "a parenthesised list (a, b) must be followed by 'in' or be print's items");
  int n = image_.interior(type, left, right);
  // The line is capped to 16 bits, and the file index is stored one above `stmtat_.file`. Both
  // come from the statement being parsed, not from this node's own token.
  image_.nodes[n].line = static_cast<uint16_t>(std::min(stmtat_.line, 0xFFFF));
  image_.nodes[n].file = static_cast<uint16_t>(std::min(stmtat_.file + 1, 0xFFFF));
  return n;
}

// Builds a right-nested LIST chain. For example [a, b, c] gives LIST(a, LIST(b, c)), one item is
// returned as it is, and an empty vector gives NO_NODE.
int Parser::seq(const std::vector<int>& items) {
  if (items.empty()) return NO_NODE;
  int tail = items.back();
  // Only the tail needs this check here: every other item becomes a child through `mk`, which
  // checks it itself.
  if (tail == grouplist_ && tail != NO_NODE)
    failat(grouplistat_, "a parenthesised list (a, b) must be followed by 'in' or be print's items");
  for (size_t i = items.size() - 1; i-- > 0;) tail = mk(LIST, items[i], tail);
  return tail;
}

bool Parser::islvalue(int node) const {
  if (node == NO_NODE || node == grouplist_) return false;
  switch (img::typecode(image_.nodes[node].type)) {
    case VARIABLE:
    case PARAM:
    case INDEX:
    case FIELD:
      return true;
    default:
      return false;
  }
}

// Turns a pool failure (index -1 with its message) into a compile error at the source location.
int Parser::poolindex(int index, const Location& at, const std::string& error) const {
  if (index < 0) failat(at, error);
  return index;
}

int Parser::numberleaf(const std::string& text, const Location& at) {
  // Decimal integers that fit 32 bits are integer constants, in canonical form;
  // every other number is a real constant with its text as written.
  size_t digits = text[0] == '-' ? 1 : 0;
  // Example: "007" has magnitude "7" and becomes integer constant "7", and "-0" becomes "0".
  // "2147483648" has ten digits but is above INT_MAX, so it stays a real with its own text.
  // "-2147483648" fits and becomes an integer.
  bool integer = text.size() > digits &&
                 std::all_of(text.begin() + digits, text.end(), [](char c) { return c >= '0' && c <= '9'; });
  std::string error;
  if (integer) {
    size_t first = text.find_first_not_of('0', digits);
    std::string magnitude = first == std::string::npos ? "0" : text.substr(first);
    // Ten digits or fewer keeps `atoll` well inside `long long` before the 32-bit range test.
    if (magnitude.size() <= 10) {
      long long v = std::atoll(magnitude.c_str());
      if (digits) v = -v;
      if (v >= INT_MIN && v <= INT_MAX)
        return pool_.leaf(poolindex(pool_.constant(std::to_string(v), F_INT | F_NUMINT, error), at, error));
    }
  }
  return pool_.leaf(poolindex(pool_.constant(text, F_REAL | F_NUMREAL, error), at, error));
}

int Parser::stringleaf(const std::string& text, const Location& at) {
  std::string error;
  return pool_.leaf(poolindex(pool_.constant(text, F_STR | F_OWNED, error), at, error));
}

// The AWK text is translated to the library's syntax and checked at compile time. The error quotes
// the text as written. The leaf is built directly with F_EXPR instead of through `leaf`.
int Parser::regexleaf(const std::string& awktext, const Location& at) {
  std::string text = translateregex(awktext);
  std::string bad = regexerror(text);
  if (!bad.empty()) failat(at, "bad regular expression /" + awktext + "/: " + bad);
  std::string error;
  int index = poolindex(pool_.regex(text, error), at, error);
  img::TreeNode n;
  n.type = img::typebyte(REGEX);
  n.flags = F_EXPR;
  n.index = static_cast<uint16_t>(index);
  return image_.addnode(n);
}

int Parser::nameleaf(const std::string& name, const Location& at) {
  // Inside a function body its parameters hide globals of the same name. Elsewhere a name already
  // known as a function cannot be used as a variable.
  if (!function_.empty() && std::find(params_.begin(), params_.end(), name) != params_.end()) {
    std::string error;
    return pool_.leaf(poolindex(pool_.param(function_, name, error), at, error));
  }
  if (pool_.finduserfunc(name) >= 0) failat(at, "'" + name + "' is a function, not a variable");
  std::string error;
  return pool_.leaf(poolindex(pool_.variable(name, error), at, error));
}

int Parser::functionleaf(const std::string& name, const Location& at) {
  if (!function_.empty() && std::find(params_.begin(), params_.end(), name) != params_.end())
    failat(at, "'" + name + "' is a parameter of " + function_ + ", not a function");
  if (pool_.findvariable(name) >= 0) failat(at, "'" + name + "' is a variable, not a function");
  // The location is kept only while no record exists yet, so `firstuse` is the first call seen
  // before any definition. `parseprogram` reports it for a function that is never defined.
  if (pool_.finduserfunc(name) < 0) functions_[name].firstuse = at;
  std::string error;
  return pool_.leaf(poolindex(pool_.userfunc(name, error), at, error));
}

int Parser::builtinleaf(int index) {
  img::TreeNode n;
  n.type = img::typebyte(BUILTIN);
  n.flags = 0;
  n.index = static_cast<uint16_t>(index);
  return image_.addnode(n);
}

// ---- program and rules ---------------------------------------------------

void Parser::parseprogram() {
  // Rules are parsed in order and joined into one LIST chain. Then each USERFUNC record, in pool
  // order, must have a definition. Its body is appended, so the bodies follow the pool order of
  // function records.
  std::vector<int> rules;
  auto skipterminators = [&] {
    while (at(Tok::Newline) || at(Tok::Semicolon)) advance();
  };
  skipterminators();
  while (!at(Tok::End)) {
    bool braced = item(rules);
    // A rule without a braced action must end at a newline, ";" or end of input. So `NR==1 NR==2`
    // on one line is refused.
    if (!braced && !at(Tok::Newline) && !at(Tok::Semicolon) && !at(Tok::End))
      fail("expected '{', newline or ';' after the pattern, found " + describe(tok_));
    skipterminators();
  }
  image_.program = seq(rules);
  for (const img::Literal& lit : image_.pool) {
    if (img::typecode(lit.type) != USERFUNC) continue;
    const FunctionInfo& f = functions_[lit.text];
    if (!f.defined) failat(f.firstuse, "function '" + lit.text + "' is called but never defined");
    image_.bodies.push_back(f.body);
  }
  checkarrayuse();
  checknextuse();
}

// `emplace` keeps the first location recorded for a pool record. Only plain variables and
// parameters are tracked; INDEX, FIELD and other nodes are ignored.
void Parser::notearray(int node, const Location& at) {
  if (node == NO_NODE) return;
  unsigned t = img::typecode(image_.nodes[node].type);
  if (t == VARIABLE || t == PARAM) arrayuse_.emplace(image_.nodes[node].index, at);
}

void Parser::notescalar(int node, const Location& at) {
  if (node == NO_NODE) return;
  unsigned t = img::typecode(image_.nodes[node].type);
  if (t == VARIABLE || t == PARAM) scalaruse_.emplace(image_.nodes[node].index, at);
}

// A variable or parameter used as an array and assigned a scalar value,
// and a plain variable passed to a parameter that the callee uses the
// other way, cannot run: they are refused here rather than at run time.
void Parser::checkarrayuse() const {
  // Both maps are keyed by pool record. A global and a parameter of the same name are different
  // records, so they never conflict here.
  for (const auto& [record, at] : scalaruse_) {
    auto array = arrayuse_.find(record);
    if (array != arrayuse_.end())
      failat(at, "'" + image_.pool[record].text + "' is used as an array (line " +
                     std::to_string(array->second.line) + ") and cannot be assigned a scalar value");
  }
  // Only arguments that were plain global variables have a record (others are -1). Calls to
  // functions with no recorded parameters are skipped, and extra arguments or parameters are not
  // compared.
  for (const CallSite& call : calls_) {
    auto params = functionparams_.find(call.callee);
    if (params == functionparams_.end()) continue;
    for (size_t i = 0; i < call.args.size() && i < params->second.size(); ++i) {
      int arg = call.args[i], param = params->second[i];
      if (arg < 0) continue;
      const std::string what = "'" + image_.pool[arg].text + "' is passed to parameter '" +
                               image_.pool[param].text + "' of " + call.callee;
      if (arrayuse_.count(arg) && scalaruse_.count(param))
        failat(call.at, "array " + what + ", which is assigned a scalar value (line " +
                            std::to_string(scalaruse_.at(param).line) + ")");
      if (scalaruse_.count(arg) && arrayuse_.count(param))
        failat(call.at, "scalar " + what + ", which is used as an array (line " +
                            std::to_string(arrayuse_.at(param).line) + ")");
    }
  }
}

// `next` cannot run in BEGIN or END: neither directly (refused where it
// stands) nor in a function that a BEGIN or END action calls, directly or
// through other functions.
void Parser::checknextuse() const {
  std::set<std::string> reaching;
  for (const auto& [name, at] : functionnext_) reaching.insert(name);
  // Fixed point over the call graph. For example, if `f` calls `g` and `g` runs `next`, the first
  // pass adds `f`. Passes repeat until a pass adds nothing, so indirect callers at any depth are
  // found.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [caller, callees] : callees_) {
      if (reaching.count(caller)) continue;
      for (const std::string& callee : callees)
        if (reaching.count(callee)) {
          reaching.insert(caller);
          grew = true;
          break;
        }
    }
  }
  // Calls written directly in a BEGIN or END action carry that context. Calls from inside
  // functions are covered by the closure above.
  for (const CallSite& call : calls_) {
    if ((call.context == Context::Begin || call.context == Context::End) && reaching.count(call.callee))
      failat(call.at, "function '" + call.callee + "' runs 'next', which " +
                          (call.context == Context::Begin ? "a BEGIN" : "an END") + " action cannot");
  }
}

// A pattern selects a record when its value is true as a condition: a
// non-empty text, a non-zero number, a numeric text by its value. The
// runtime tests a pattern by its integer, so every pattern that is not
// already 0 or 1 is compiled as !!pattern.
int Parser::truth(int pattern) {
  // Comparisons, matches, logical operators, `in` and regex patterns already yield 0 or 1 and are
  // kept as they are. For example a pattern `$1` becomes NOT(NOT($1)).
  switch (img::typecode(image_.nodes[pattern].type)) {
    case LT: case LE: case GT: case GE: case EQ: case NE:
    case MATCH: case NOMATCH: case AND: case OR: case NOT: case IN: case REGEX:
      return pattern;
    default:
      return mk(NOT, mk(NOT, pattern));
  }
}

// One item: a function definition or a rule. Returns true when it ended with
// a "}" (a following item may then start on the same line).
bool Parser::item(std::vector<int>& rules) {
  // Rule nodes carry the line where the item starts.
  stmtat_ = tok_.at;
  if (at(Tok::Function)) {
    functiondef();
    return true;
  }
  if (at(Tok::Begin) || at(Tok::EndKw)) {
    bool end = at(Tok::EndKw);
    std::string word = tok_.text;
    advance();
    if (!at(Tok::LBrace)) fail("expected '{' after " + word + ", found " + describe(tok_));
    // Set for END rules and for every pattern or action rule, never for BEGIN. A program of only
    // BEGIN rules leaves it false.
    if (end) hasmain_ = true;
    int pattern = mk(end ? END : BEGIN);
    // `context_` lets `next` be refused in the action and labels the calls made there. It goes
    // back to Main once the action is parsed.
    context_ = end ? Context::End : Context::Begin;
    rules.push_back(mk(RULE, pattern, seq(action())));
    context_ = Context::Main;
    return true;
  }
  hasmain_ = true;
  if (at(Tok::LBrace)) {
    rules.push_back(mk(RULE, NO_NODE, seq(action())));
    return true;
  }
  int pattern = truth(expr());
  // A range pattern `start, end` becomes LIST(start, end). Each part gets its own truth
  // conversion.
  if (at(Tok::Comma)) {
    advance();
    optnewlines();
    pattern = mk(LIST, pattern, truth(expr()));
  }
  if (at(Tok::LBrace)) {
    rules.push_back(mk(RULE, pattern, seq(action())));
    return true;
  }
  rules.push_back(mk(RULE, pattern, mk(PRINT)));  // no action: print the record
  return false;
}

// The function record is created before the parameter list and body. Recursive calls and later
// calls therefore resolve it as a function, and `function_` and `params_` are set so names in the
// body resolve to parameters.
void Parser::functiondef() {
  advance();
  if (at(Tok::Builtin)) fail("cannot define a function named like the built-in '" + tok_.text + "'");
  if (!at(Tok::Name) && !at(Tok::FuncName)) fail("expected a function name, found " + describe(tok_));
  if (isbuiltinvariable(tok_.text))
    fail("cannot define a function named like the built-in variable '" + tok_.text + "'");
  std::string name = tok_.text;
  Location nameat = tok_.at;
  advance();
  // `operator[]` creates the entry on first sight. `defined` is set only after the body parses, so
  // a second definition fails here.
  if (functions_[name].defined) failat(nameat, "function '" + name + "' is defined twice");
  if (pool_.findvariable(name) >= 0) failat(nameat, "'" + name + "' is already used as a variable");
  std::string error;
  poolindex(pool_.userfunc(name, error), nameat, error);
  expect(Tok::LParen, "'(' after the function name");
  function_ = name;
  params_.clear();
  std::vector<int> params;
  optnewlines();
  while (at(Tok::Name)) {
    std::string p = tok_.text;
    if (p == name) fail("parameter '" + p + "' has the name of its function");
    if (std::find(params_.begin(), params_.end(), p) != params_.end())
      fail("parameter '" + p + "' appears twice");
    params_.push_back(p);
    params.push_back(pool_.leaf(poolindex(pool_.param(name, p, error), tok_.at, error)));
    advance();
    if (!at(Tok::Comma)) break;
    advance();
    optnewlines();
    // A comma must be followed by another name, so a trailing comma in the parameter list is
    // refused.
    if (!at(Tok::Name)) fail("expected a parameter name, found " + describe(tok_));
  }
  expect(Tok::RParen, "')' to end the parameter list");
  optnewlines();
  if (!at(Tok::LBrace)) fail("expected '{' to begin the body of function '" + name + "', found " + describe(tok_));
  // The parameters' pool records are kept in order so `checkarrayuse` can match call arguments by
  // position.
  std::vector<int>& records = functionparams_[name];
  for (int leaf : params) records.push_back(image_.nodes[leaf].index);
  context_ = Context::Function;
  int body = seq(action());
  context_ = Context::Main;
  FunctionInfo& f = functions_[name];
  f.defined = true;
  // FUNCBODY holds the LIST of parameter leaves on the left and the statements on the right.
  // `function_` and `params_` are cleared so the names stop being parameters.
  f.body = mk(FUNCBODY, seq(params), body);
  function_.clear();
  params_.clear();
}

// The opening brace's line is kept for the error when the closing "}" is missing.
std::vector<int> Parser::action() {
  Token open = expect(Tok::LBrace, "'{'");
  std::vector<int> stmts;
  statementlist(stmts);
  if (!at(Tok::RBrace))
    fail("expected '}' to close the '{' of line " + std::to_string(open.at.line) + ", found " +
         describe(tok_));
  advance();
  return stmts;
}

// ---- statements ----------------------------------------------------------

void Parser::statementlist(std::vector<int>& out) {
  // Stops at "}" or end of input without consuming it, so `action` can check for the closing
  // brace.
  for (;;) {
    while (at(Tok::Newline) || at(Tok::Semicolon)) advance();
    if (at(Tok::RBrace) || at(Tok::End)) return;
    statement(out);
  }
}

// Appends the statement's nodes to out: blocks are flattened into the
// enclosing list and empty statements add nothing.
void Parser::statement(std::vector<int>& out) {
  NestingGuard guard(*this);
  // The statement's nodes carry the line it begins on; a statement nested
  // in it marks its own, and this one's line holds again after it.
  const Location outer = stmtat_;
  // The `Restore` object puts `stmtat_` back on every return, including the early ones in the
  // switch.
  stmtat_ = tok_.at;
  struct Restore {
    Location& at;
    Location saved;
    ~Restore() { at = saved; }
  } restore{stmtat_, outer};
  switch (tok_.kind) {
    case Tok::LBrace: {
      std::vector<int> inner = action();
      out.insert(out.end(), inner.begin(), inner.end());
      return;
    }
    // An empty statement adds nothing to `out`.
    case Tok::Semicolon:
      advance();
      return;
    case Tok::If:
      out.push_back(ifstatement());
      return;
    case Tok::While:
      out.push_back(whilestatement());
      return;
    case Tok::Do:
      out.push_back(dostatement());
      return;
    case Tok::For:
      out.push_back(forstatement());
      return;
    default:
      out.push_back(simplestatement());
      // Only simple statements need a terminator. Compound ones end with their body.
      endsimple();
  }
}

void Parser::endsimple() {
  if (at(Tok::Semicolon) || at(Tok::Newline)) {
    advance();
    return;
  }
  // A "}" or end of input also ends a statement and is left for the caller.
  if (at(Tok::RBrace) || at(Tok::End)) return;
  fail("expected ';' or newline after the statement, found " + describe(tok_));
}

// Tells whether an optional operand follows, as for `exit`, `return` and print's items.
bool Parser::startsexpression() const {
  return !at(Tok::Semicolon) && !at(Tok::Newline) && !at(Tok::RBrace) && !at(Tok::End);
}

int Parser::simplestatement() {
  switch (tok_.kind) {
    case Tok::Print:
    case Tok::Printf:
      return printstatement();
    case Tok::Delete:
      return deletestatement();
    case Tok::Next:
      if (context_ == Context::Begin || context_ == Context::End)
        fail(std::string("'next' cannot be used in ") + (context_ == Context::Begin ? "a BEGIN" : "an END") +
             " action");
      // In a function the caller is not yet known, so the use is recorded for `checknextuse`.
      if (context_ == Context::Function) functionnext_.emplace(function_, tok_.at);
      advance();
      return mk(NEXT);
    case Tok::Break:
    case Tok::Continue: {
      // `loopdepth_` is raised by LevelScope only around loop bodies.
      if (loopdepth_ == 0) fail("'" + tok_.text + "' outside a loop");
      bool isbreak = at(Tok::Break);
      advance();
      return mk(isbreak ? BREAK : CONTINUE);
    }
    case Tok::Exit:
      advance();
      return mk(EXIT, startsexpression() ? expr() : NO_NODE);
    case Tok::Return:
      if (function_.empty()) fail("'return' outside a function body");
      advance();
      return mk(RETURN, startsexpression() ? expr() : NO_NODE);
    default: {
      // A bare `nextfile` is refused. The name still works as a variable when an assignment "=" or
      // a subscript "[" follows it.
      if (at(Tok::Name) && tok_.text == "nextfile" && peek().kind != Tok::Assign && peek().kind != Tok::LBracket)
        fail("'nextfile' is not supported");
      int e = expr();
      // A statement that is just a parenthesised list, like `(a, b)`, is refused here.
      if (e == grouplist_) failat(grouplistat_, "a parenthesised list (a, b) must be followed by 'in'");
      return e;
    }
  }
}

// The first or third part of a for head: an expression, print, printf or
// delete.
int Parser::forpart() {
  // Control statements are refused in a for head. The rest go through `simplestatement`, so print,
  // printf and delete are allowed.
  switch (tok_.kind) {
    case Tok::Next: case Tok::Break: case Tok::Continue: case Tok::Exit: case Tok::Return:
      fail("'" + tok_.text + "' cannot stand in the head of 'for'");
    default:
      return simplestatement();
  }
}

int Parser::ifstatement() {
  advance();
  expect(Tok::LParen, "'(' after 'if'");
  int cond = expr();
  expect(Tok::RParen, "')' after the condition of 'if'");
  optnewlines();
  std::vector<int> then, otherwise;
  statement(then);
  optnewlines();
  // A ";" before `else` is skipped. This is needed after a braced then-part, which does not
  // consume its own terminator: `if (x) { a }; else b`.
  if (at(Tok::Semicolon) && peek().kind == Tok::Else) advance();
  if (at(Tok::Else)) {
    advance();
    optnewlines();
    statement(otherwise);
  }
  // IF(cond, ELSE(then, otherwise)). A missing else leaves the right side NO_NODE.
  int branches = mk(ELSE, seq(then), seq(otherwise));
  return mk(IF, cond, branches);
}

int Parser::whilestatement() {
  advance();
  expect(Tok::LParen, "'(' after 'while'");
  int cond = expr();
  expect(Tok::RParen, "')' after the condition of 'while'");
  std::vector<int> body;
  // `while (c);` has an empty body. Otherwise the body is parsed inside a loop level, so `break`
  // and `continue` are allowed in it.
  if (at(Tok::Semicolon)) {
    advance();
  } else {
    optnewlines();
    LevelScope loop(loopdepth_);
    statement(body);
  }
  return mk(WHILE, cond, seq(body));
}

int Parser::dostatement() {
  advance();
  optnewlines();
  std::vector<int> body;
  {
    LevelScope loop(loopdepth_);
    statement(body);
  }
  while (at(Tok::Newline) || at(Tok::Semicolon)) advance();
  expect(Tok::While, "'while' after the body of 'do'");
  expect(Tok::LParen, "'(' after 'while'");
  int cond = expr();
  expect(Tok::RParen, "')' after the condition of 'do'");
  endsimple();
  return mk(DO, cond, seq(body));
}

int Parser::forstatement() {
  advance();
  expect(Tok::LParen, "'(' after 'for'");
  int init = at(Tok::Semicolon) ? NO_NODE : forpart();
  // `for (k in arr)` first parses as the expression `k in arr`, which `inexpr` builds as IN(arr,
  // k). It is taken as for-in only when ")" follows. `for (k in arr; ...)` stays an ordinary for.
  if (init != NO_NODE && at(Tok::RParen) && img::typecode(image_.nodes[init].type) == IN) {
    // for (var in array): the IN node turns round to IN(variable, array).
    img::TreeNode& in = image_.nodes[init];
    int var = in.right;
    // The loop variable must be a plain variable or parameter, so `for (a[1] in b)` is refused.
    uint8_t vt = var == NO_NODE ? 0 : image_.nodes[var].type;
    if (vt != img::typebyte(VARIABLE) && vt != img::typebyte(PARAM))
      fail("expected a variable before 'in' in 'for (variable in array)'");
    // After the swap the node reads IN(k, arr). The variable is marked scalar and the array is
    // marked as an array.
    std::swap(in.left, in.right);
    notescalar(in.left, tok_.at);
    notearray(in.right, tok_.at);
    advance();
    optnewlines();
    std::vector<int> body;
    {
      LevelScope loop(loopdepth_);
      statement(body);
    }
    return mk(FORIN, init, seq(body));
  }
  expect(Tok::Semicolon, "';' after the initialisation of 'for'");
  optnewlines();
  int cond = at(Tok::Semicolon) ? NO_NODE : expr();
  expect(Tok::Semicolon, "';' after the condition of 'for'");
  optnewlines();
  int incr = at(Tok::RParen) ? NO_NODE : forpart();
  expect(Tok::RParen, "')' to end the head of 'for'");
  optnewlines();
  std::vector<int> body;
  {
    LevelScope loop(loopdepth_);
    statement(body);
  }
  // FOR(LIST(init, LIST(cond, incr)), body). Each omitted part is NO_NODE.
  int head = mk(LIST, init, mk(LIST, cond, incr));
  return mk(FOR, head, seq(body));
}

int Parser::printstatement() {
  bool isprintf = at(Tok::Printf);
  Token word = tok_;
  advance();
  int items = NO_NODE;
  // No items when the statement ends at once or starts with a redirection. With `nogt_` set,
  // `print a > "f"` treats ">" as redirection, while `print (a > b)` compares because parentheses
  // clear the flag.
  if (startsexpression() && !at(Tok::Gt) && !at(Tok::Append) && !at(Tok::Pipe)) {
    FlagScope scope(nogt_, true);
    std::vector<int> list;
    exprlist(list);
    // Clearing `grouplist_` lets `seq` and `mk` accept the list as the item chain.
    if (list.size() == 1 && list[0] == grouplist_) {
      items = grouplist_;  // print (a, b): the parenthesised list is the items
      grouplist_ = NO_NODE;
    } else {
      items = seq(list);
    }
  }
  if (isprintf && items == NO_NODE) failat(word.at, "expected a format after 'printf'");
  int redirect = NO_NODE;
  NodeType kind = at(Tok::Gt) ? OUTFILE : at(Tok::Append) ? APPENDFILE : at(Tok::Pipe) ? PIPEOUT : UNUSED309;
  if (kind != UNUSED309) {
    advance();
    FlagScope scope(nogt_, true);
    // The target is parsed at concatenation level with ">" still blocked. So `print a > "x"
    // ".txt"` writes to the concatenated name.
    redirect = mk(kind, concatenation());
  }
  return mk(isprintf ? PRINTF : PRINT, items, redirect);
}

int Parser::deletestatement() {
  advance();
  if (!at(Tok::Name)) fail("expected an array name after 'delete', found " + describe(tok_));
  Location where = tok_.at;
  // Either `delete a` or `delete a[i]`. Deleting a whole variable marks it as an array, while an
  // element's array was already marked by `namedreference`.
  int target = namedreference();
  uint8_t t = image_.nodes[target].type;
  if (t != img::typebyte(INDEX) && t != img::typebyte(VARIABLE) && t != img::typebyte(PARAM))
    fail("'delete' needs an array or an array element");
  if (t != img::typebyte(INDEX)) notearray(target, where);
  return mk(DELETE, target);
}

// ---- expressions ---------------------------------------------------------

void Parser::exprlist(std::vector<int>& out) {
  // A newline may follow each comma.
  out.push_back(expr());
  while (at(Tok::Comma)) {
    advance();
    optnewlines();
    out.push_back(expr());
  }
}

// Assignment is right-associative through the recursion. `a = b = 1` gives ASSIGN(a, ASSIGN(b,
// 1)). The target is marked scalar for `checkarrayuse`.
int Parser::expr() {
  NestingGuard guard(*this);
  int lhs = ternary();
  NodeType type = assignmenttype(tok_.kind);
  if (type == UNUSED309) return lhs;
  if (!islvalue(lhs))
    fail("the left side of '" + tok_.text + "' must be a variable, an array element or a field");
  notescalar(lhs, tok_.at);
  advance();
  int rhs = expr();
  return mk(type, lhs, rhs);
}

// Both branches are full expressions, so they may hold assignments. Newlines are allowed around
// "?" and ":". The result is COND(cond, BRANCHES(yes, no)).
int Parser::ternary() {
  int cond = orexpr();
  if (!at(Tok::Question)) return cond;
  advance();
  optnewlines();
  int yes = expr();
  optnewlines();
  expect(Tok::Colon, "':' in the conditional expression");
  optnewlines();
  int no = expr();
  return mk(COND, cond, mk(BRANCHES, yes, no));
}

int Parser::orexpr() {
  int left = andexpr();
  // Left-associative. A newline may follow "||"; `andexpr` below does the same for "&&".
  while (at(Tok::Or)) {
    advance();
    optnewlines();
    left = mk(OR, left, andexpr());
  }
  return left;
}

int Parser::andexpr() {
  int left = inexpr();
  while (at(Tok::And)) {
    advance();
    optnewlines();
    left = mk(AND, left, inexpr());
  }
  return left;
}

int Parser::inexpr() {
  int left = matchexpr();
  while (at(Tok::In)) {
    advance();
    Location where = tok_.at;
    int array = arrayname();
    notearray(array, where);
    // The array name goes on the left and the subscript on the right. The for-in case swaps them.
    left = mk(IN, array, left);
  }
  return left;
}

int Parser::matchexpr() {
  int left = comparison();
  while (at(Tok::Tilde) || at(Tok::NoMatch)) {
    NodeType type = at(Tok::Tilde) ? MATCH : NOMATCH;
    advance();
    left = mk(type, left, comparison());
  }
  return left;
}

int Parser::comparison() {
  int left = pipegetline();
  for (;;) {
    NodeType type;
    switch (tok_.kind) {
      case Tok::Lt: type = LT; break;
      case Tok::Le: type = LE; break;
      case Tok::Ne: type = NE; break;
      case Tok::Eq: type = EQ; break;
      case Tok::Ge: type = GE; break;
      case Tok::Gt:
        // Under `nogt_` the ">" is left unconsumed for print's redirection.
        if (nogt_) return left;
        type = GT;
        break;
      default:
        return left;
    }
    // The loop makes comparisons left-associative: `a < b < c` compares the 0 or 1 result of `a <
    // b` with `c`.
    advance();
    left = mk(type, left, pipegetline());
  }
}

// `| getline` is handled inside `concatenation` so it binds to the text built so far.
int Parser::pipegetline() { return concatenation(); }

// Tokens that can begin a concatenated operand. "-" and "+" are absent, so `a -1` is subtraction
// and not concatenation.
bool Parser::startsconcat() const {
  switch (tok_.kind) {
    case Tok::Name: case Tok::FuncName: case Tok::Builtin: case Tok::Number:
    case Tok::String: case Tok::Dollar: case Tok::LParen: case Tok::Incr:
    case Tok::Decr: case Tok::Not:
      return true;
    default:
      return false;
  }
}

// Concatenation, and "| getline" applied to the text built so far: the
// getline binds tighter than a concatenation that follows it, so
// "cmd" | getline x y is ("cmd" | getline x) y.
int Parser::concatenation() {
  int left = additive();
  for (;;) {
    // The two `advance` calls consume "|" and `getline`. The command is everything concatenated
    // before the pipe.
    if (at(Tok::Pipe) && peek().kind == Tok::Getline) {
      advance();
      advance();
      Location where = tok_.at;
      int target = optlvalue();
      notescalar(target, where);
      left = mk(GETLINE, target, mk(PIPEIN, left));
      continue;
    }
    if (!startsconcat()) return left;
    // A following operand is taken at additive level, so concatenation binds more loosely than +
    // and -.
    left = mk(CONCAT, left, additive());
  }
}

int Parser::additive() {
  int left = multiplicative();
  // Left-associative, as in `multiplicative` below: 10-3-2 gives SUB(SUB(10, 3), 2).
  while (at(Tok::Plus) || at(Tok::Minus)) {
    NodeType type = at(Tok::Plus) ? ADD : SUB;
    advance();
    left = mk(type, left, multiplicative());
  }
  return left;
}

int Parser::multiplicative() {
  int left = unary();
  while (at(Tok::Star) || at(Tok::Slash) || at(Tok::Percent)) {
    NodeType type = at(Tok::Star) ? MUL : at(Tok::Slash) ? DIV : MOD;
    advance();
    left = mk(type, left, unary());
  }
  return left;
}

// Unary operators. There is no negation node: a number right after "-" is a
// negative constant, and -x is 0 - x; +x is x + 0, which makes x numeric.
int Parser::unary() {
  NestingGuard guard(*this);
  if (at(Tok::Not)) {
    advance();
    return mk(NOT, unary());
  }
  if (!at(Tok::Minus) && !at(Tok::Plus)) return power();
  bool minus = at(Tok::Minus);
  Location sign = tok_.at;
  // A sign directly before a number is folded into a constant, such as -5. The number is not
  // folded when "^" follows: `-2^2` becomes SUB(0, POW(2, 2)), which is -4.
  if (peek().kind == Tok::Number) {
    advance();
    if (peek().kind != Tok::Caret) {
      std::string text = minus ? "-" + tok_.text : tok_.text;
      advance();
      return numberleaf(text, sign);
    }
  } else {
    advance();
  }
  // A repeated sign nests: `- -3` gives SUB(0, constant -3).
  int operand = unary();
  int zero = numberleaf("0", sign);
  return minus ? mk(SUB, zero, operand) : mk(ADD, operand, zero);
}

int Parser::power() {
  int base = postfix();
  if (!at(Tok::Caret)) return base;
  advance();
  // The exponent is parsed by `unary`, which comes back to `power`. So 2^3^2 is 2^(3^2), and 2^-1
  // is accepted.
  return mk(POW, base, unary());
}

int Parser::postfix() {
  int operand = primary();
  // Postfix ++ or -- applies only to an lvalue. Otherwise the token stays and starts a
  // concatenated operand: `1 ++i` is 1 followed by ++i.
  if ((at(Tok::Incr) || at(Tok::Decr)) && islvalue(operand)) {
    NodeType type = at(Tok::Incr) ? POSTINC : POSTDEC;
    notescalar(operand, tok_.at);
    advance();
    return mk(type, operand);
  }
  return operand;
}

int Parser::primary() {
  NestingGuard guard(*this);
  Token t = tok_;
  switch (t.kind) {
    case Tok::Number:
      advance();
      return numberleaf(t.text, t.at);
    case Tok::String:
      advance();
      return stringleaf(t.text, t.at);
    case Tok::Slash:
    case Tok::DivAssign: {
      // A token peeked past the slash was lexed as ordinary input and is dropped. The lexer
      // rereads from the slash as a regex literal, and `advance` then reads the token after it.
      peeked_.reset();
      Token re = lexer_.rescanregex(t);
      advance();
      return regexleaf(re.text, re.at);
    }
    case Tok::Dollar: {
      // A ++ or -- right after a field applies to it, also to a field
      // inside another one's operand: $$a++++ is $(($a)++)++.
      advance();
      // The operand goes through `fieldoperand`, so binary operators after it apply to the field
      // and not inside it.
      int field = mk(FIELD, fieldoperand());
      if (at(Tok::Incr) || at(Tok::Decr)) {
        NodeType type = at(Tok::Incr) ? POSTINC : POSTDEC;
        advance();
        field = mk(type, field);
      }
      return field;
    }
    case Tok::Incr:
    case Tok::Decr: {
      advance();
      // The operand is a primary, so `++$i` and `++a[k]` work. A non-lvalue such as `++1` is
      // refused at the operator's location.
      int operand = primary();
      if (!islvalue(operand)) failat(t.at, "'" + t.text + "' needs a variable, an array element or a field");
      notescalar(operand, t.at);
      return mk(t.kind == Tok::Incr ? PREINC : PREDEC, operand);
    }
    case Tok::LParen: {
      advance();
      // Inside parentheses ">" compares again. A single expression is returned with no grouping
      // node.
      FlagScope scope(nogt_, false);
      std::vector<int> list;
      exprlist(list);
      expect(Tok::RParen, "')'");
      if (list.size() == 1) return list[0];
      int subscripts = seq(list);
      // `(i, j) in arr` becomes IN(arr, LIST(i, j)). Otherwise the list is left pending in
      // `grouplist_`, and `mk`, `seq` or `simplestatement` refuse it unless print takes it as its
      // items.
      if (at(Tok::In)) {
        advance();
        return mk(IN, arrayname(), subscripts);
      }
      grouplist_ = subscripts;
      grouplistat_ = t.at;
      return subscripts;
    }
    case Tok::Name:
      return namedreference();
    case Tok::FuncName:
      return calluser();
    case Tok::Builtin:
      return callbuiltin();
    case Tok::Getline: {
      advance();
      Location where = tok_.at;
      int target = optlvalue();
      notescalar(target, where);
      if (!at(Tok::Lt)) return mk(GETLINE, target);
      advance();
      // The file is a single primary, so a name built by concatenation must be parenthesised.
      // `getline < "a" "b"` reads "a" and concatenates "b" to the result.
      int file = primary();
      return mk(GETLINE, target, mk(LT, file));
    }
    case Tok::Minus:
    case Tok::Plus:
    case Tok::Not:
      // Reached when `primary` is called directly, as for the operand of a prefix ++ or of getline
      // "<".
      return unary();
    default:
      fail("expected an expression, found " + describe(t));
  }
}

// The operand of "$": a primary, or a unary operator applied to one, so that
// $NF-1 is ($NF)-1 while $-1 and $++i work.
// The operand of "$": a primary, or a unary operator applied to an operand
// with its own ++, -- and ^, so that $NF-1 is ($NF)-1 while $-1, $++i and
// $+i++ (that is $(+(i++))) work.
int Parser::fieldoperand() {
  // A "-" or "+" directly before a number folds into a constant, so `$-1` is field -1. For other
  // operands the sign applies to `power`, which takes the operand's own postfix ++ or --.
  NestingGuard guard(*this);
  if (at(Tok::Minus) || at(Tok::Plus)) {
    bool minus = at(Tok::Minus);
    Location sign = tok_.at;
    advance();
    if (at(Tok::Number) && peek().kind != Tok::Caret) {
      std::string text = minus ? "-" + tok_.text : tok_.text;
      advance();
      return numberleaf(text, sign);
    }
    int operand = power();
    int zero = numberleaf("0", sign);
    return minus ? mk(SUB, zero, operand) : mk(ADD, operand, zero);
  }
  if (at(Tok::Not)) {
    advance();
    return mk(NOT, power());
  }
  return primary();
}

// The optional target of getline: a variable, an array element or a field.
int Parser::optlvalue() {
  // `getline x`, `getline a[k]` and `getline $2` have a target. Any other token means no target,
  // as in `getline < f`.
  if (at(Tok::Name)) return namedreference();
  if (at(Tok::Dollar)) {
    advance();
    return mk(FIELD, fieldoperand());
  }
  return NO_NODE;
}

// name or name[subscripts]
int Parser::namedreference() {
  Token name = tok_;
  advance();
  if (!at(Tok::LBracket)) return nameleaf(name.text, name.at);
  int array = nameleaf(name.text, name.at);
  // Subscripting marks the base as an array. The subscripts are parsed with ">" comparing, and
  // `a[i, j]` gives INDEX(a, LIST(i, j)).
  notearray(array, name.at);
  advance();
  FlagScope scope(nogt_, false);
  std::vector<int> subscripts;
  exprlist(subscripts);
  expect(Tok::RBracket, "']' after the subscript");
  return mk(INDEX, array, seq(subscripts));
}

int Parser::arrayname() {
  if (!at(Tok::Name)) fail("expected an array name after 'in', found " + describe(tok_));
  Token name = tok_;
  advance();
  return nameleaf(name.text, name.at);
}

int Parser::calluser() {
  Token name = tok_;
  advance();
  int callee = functionleaf(name.text, name.at);
  expect(Tok::LParen, "'('");
  FlagScope scope(nogt_, false);
  std::vector<int> args;
  optnewlines();
  if (!at(Tok::RParen)) exprlist(args);
  optnewlines();
  expect(Tok::RParen, "')' to end the arguments of " + name.text);
  // Each argument records its pool record only when it is a plain global variable, and -1
  // otherwise, for `checkarrayuse`. Calls made from a function body also extend the call graph
  // used by `checknextuse`.
  CallSite call{name.text, {}, name.at, context_};
  for (int a : args)
    call.args.push_back(img::typecode(image_.nodes[a].type) == VARIABLE ? image_.nodes[a].index : -1);
  calls_.push_back(std::move(call));
  if (!function_.empty()) callees_[function_].insert(name.text);
  return mk(CALL, callee, seq(args));
}

int Parser::callbuiltin() {
  Token name = tok_;
  advance();
  int callee = builtinleaf(name.builtin);
  // `length` with no parentheses is a call with no arguments.
  if (name.builtin == LENGTH_INDEX && !at(Tok::LParen)) return mk(CALLBUILTIN, callee);
  expect(Tok::LParen, "'(' after " + name.text);
  FlagScope scope(nogt_, false);
  std::vector<int> args;
  optnewlines();
  while (!at(Tok::RParen)) {
    if (!args.empty()) {
      expect(Tok::Comma, "',' or ')' in the arguments of " + name.text);
      optnewlines();
    }
    // Only split's third argument may be a regex literal. It is stored as a string constant
    // holding the translated pattern.
    if (name.builtin == SPLIT_INDEX && args.size() == 2 && (at(Tok::Slash) || at(Tok::DivAssign))) {
      // split's separator is a value: a regex literal there is its text. A lone
      // blank would select blank splitting, so it is written as a bracket.
      peeked_.reset();
      Token re = lexer_.rescanregex(tok_);
      advance();
      std::string text = translateregex(re.text);
      // A separator of one character skips the regex compile check. A lone blank is stored as "[
      // ]" so that it splits on one blank.
      std::string bad = text.size() > 1 ? regexerror(text) : "";
      if (!bad.empty()) failat(re.at, "bad regular expression /" + re.text + "/: " + bad);
      args.push_back(stringleaf(text == " " ? "[ ]" : text, re.at));
      continue;
    }
    Location where = tok_.at;
    args.push_back(expr());
    const std::string& fn = name.text;
    // split's second argument and every argument of asort are marked as arrays. The third argument
    // of sub and gsub is marked scalar, since it is assigned.
    if ((fn == "split" && args.size() == 2) || fn == "asort") notearray(args.back(), where);
    if ((fn == "sub" || fn == "gsub") && args.size() == 3) notescalar(args.back(), where);
    optnewlines();
  }
  advance();
  ArgumentRange range = argumentrange(name.builtin);
  int n = static_cast<int>(args.size());
  // The argument count is checked only after the closing ")". For example a range {2,3} with one
  // argument fails with "takes 2 or 3 arguments, not 1".
  if (n < range.min || (range.max >= 0 && n > range.max))
    failat(name.at, name.text + " takes " + countwords(range) + ", not " + std::to_string(n));
  return mk(CALLBUILTIN, callee, seq(args));
}

}  // namespace vane::awkc
