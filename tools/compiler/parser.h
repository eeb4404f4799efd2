// The AWK parser and tree builder: recursive descent over the POSIX grammar,
// building the image's trees directly in their stored shapes (right-nested
// LIST chains, IF with ELSE, FOR over LIST(init, LIST(cond, incr)), ...) and
// entering literals into the pool in order of first appearance. Nesting is
// bounded so that no input can exhaust the stack.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/compiler/lexer.h"
#include "tools/compiler/literal_pool.h"
#include "tools/image/image.h"

namespace vane::awkc {

// Nesting levels (expressions and statements) the parser accepts.
constexpr int MAX_NESTING = 400;

class Parser {
 public:
  Parser(const std::vector<SourceFile>& sources, img::Image& image, LiteralPool& pool);

  // Parses the whole program; fills image.program and image.bodies.
  void parseprogram();
  // True when the program has main rules or END rules.
  bool hasmain() const { return hasmain_; }

 private:
  friend class NestingGuard;
  struct FunctionInfo {
    bool defined = false;
    Location firstuse;
    int body = img::NO_NODE;
  };

  [[noreturn]] void fail(const std::string& msg) const;
  [[noreturn]] void failat(const Location& at, const std::string& msg) const;
  void advance();
  const Token& peek();
  Token expect(Tok kind, const std::string& what);
  void optnewlines();
  bool at(Tok kind) const { return tok_.kind == kind; }

  int mk(NodeType type, int left = img::NO_NODE, int right = img::NO_NODE);
  int seq(const std::vector<int>& items);
  bool islvalue(int node) const;
  int poolindex(int index, const Location& at, const std::string& error) const;

  int numberleaf(const std::string& text, const Location& at);
  int stringleaf(const std::string& text, const Location& at);
  int regexleaf(const std::string& awktext, const Location& at);
  int nameleaf(const std::string& name, const Location& at);
  int functionleaf(const std::string& name, const Location& at);
  int builtinleaf(int index);

  // Checks that need the whole program, made when it is read.
  void notearray(int node, const Location& at);
  void notescalar(int node, const Location& at);
  void checkarrayuse() const;
  void checknextuse() const;
  int truth(int pattern);
  int forpart();

  // Items and statements.
  bool item(std::vector<int>& rules);
  void functiondef();
  std::vector<int> action();
  void statementlist(std::vector<int>& out);
  void statement(std::vector<int>& out);
  void endsimple();
  int simplestatement();
  int ifstatement();
  int whilestatement();
  int dostatement();
  int forstatement();
  int printstatement();
  int deletestatement();
  bool startsexpression() const;

  // Expressions, lowest precedence first.
  int expr();
  int ternary();
  int orexpr();
  int andexpr();
  int inexpr();
  int matchexpr();
  int comparison();
  int pipegetline();
  int concatenation();
  int additive();
  int multiplicative();
  int unary();
  int power();
  int postfix();
  int primary();
  int fieldoperand();
  int optlvalue();
  int namedreference();
  int arrayname();
  int callbuiltin();
  int calluser();
  void exprlist(std::vector<int>& out);
  bool startsconcat() const;

  const std::vector<SourceFile>& sources_;
  Lexer lexer_;
  Token tok_;
  std::optional<Token> peeked_;
  img::Image& image_;
  LiteralPool& pool_;

  bool hasmain_ = false;
  bool nogt_ = false;  // inside print's items: ">" redirects
  int depth_ = 0;
  Location stmtat_;  // where the statement (or rule) being parsed begins
  int grouplist_ = img::NO_NODE;  // a "(a, b)" not followed by "in"
  Location grouplistat_;
  std::string function_;  // the function being parsed, if any
  std::vector<std::string> params_;
  std::map<std::string, FunctionInfo> functions_;

  // Where the statements being parsed run: `next` is refused in BEGIN and
  // END actions, break and continue outside loops.
  enum class Context { Main, Begin, End, Function };
  Context context_ = Context::Main;
  int loopdepth_ = 0;

  // The first use as an array and the first scalar assignment of each
  // variable and parameter, by pool record.
  std::map<int, Location> arrayuse_;
  std::map<int, Location> scalaruse_;
  // Every call of a user function, with the pool record of each argument
  // that is a plain variable (-1 for any other argument).
  struct CallSite {
    std::string callee;
    std::vector<int> args;
    Location at;
    Context context;
  };
  std::vector<CallSite> calls_;
  std::map<std::string, std::vector<int>> functionparams_;  // pool records, in order
  std::map<std::string, Location> functionnext_;            // the first `next` in a body
  std::map<std::string, std::set<std::string>> callees_;    // functions a body calls
};

}  // namespace vane::awkc
