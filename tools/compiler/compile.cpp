// Compiler driver: parse, apply command-line initial values, settle the
// header bytes and the leaves' flags words.
#include "tools/compiler/compile.h"

#include "tools/compiler/command_value.h"
#include "tools/compiler/lexer.h"
#include "tools/compiler/literal_pool.h"
#include "tools/compiler/parser.h"
#include "tools/compiler/pool_order.h"

namespace vane::awkc {

// The character test accepts letters and underscore, plus digits after the first character. The
// lexer then decides: a keyword or built-in lexes to another token kind. A single Name followed by
// End is required, so trailing text is rejected.
bool isvariablename(const std::string& name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  // The lexer's view decides: a keyword or a built-in function is no name.
  std::vector<SourceFile> probe{{"", name}};
  Lexer lexer(probe);
  Token t = lexer.next();
  return t.kind == Tok::Name && lexer.next().kind == Tok::End;
}

// Parsing happens first so that the pool already knows the program's functions and variables
// before the assignments are checked against them. The assignments are applied in order, so a
// later value for the same name replaces an earlier one.
img::Image compileprogram(const std::vector<SourceFile>& sources, const CompileOptions& options) {
  img::Image image;
  LiteralPool pool(image);
  Parser parser(sources, image, pool);
  parser.parseprogram();
  for (const auto& [name, value] : options.assignments) {
    if (!isvariablename(name))
      throw AssignmentError("'" + name + "' cannot be assigned: it is not a variable name");
    if (pool.finduserfunc(name) >= 0)
      throw AssignmentError("'" + name + "' is a function and cannot be assigned");
    if (name == "ARGC") throw AssignmentError("ARGC cannot be given an initial value");
    std::string error;
    // setinitial reports refusals through error rather than by throwing, so a non-empty error is
    // turned into an AssignmentError here.
    pool.setinitial(name, value, assignedflags(name, value), error);
    if (!error.empty()) throw AssignmentError(error);
  }
  // These steps run after every assignment, so initial values set from the command line are in the
  // pool before it is synced and ordered.
  pool.syncleaves();
  orderpool(image);
  image.has_main = parser.hasmain() ? 1 : 0;
  // Under WhenNFNamed, eager splitting depends only on whether NF appears in the pool, as a
  // program variable or through a -v NF assignment.
  bool eager = options.eager_split == EagerSplit::On ||
               (options.eager_split == EagerSplit::WhenNFNamed && pool.findvariable("NF") >= 0);
  image.eager_split = eager ? 1 : 0;
  image.use_environ = pool.findvariable("ENVIRON") >= 0 ? 1 : 0;
  if (options.linetable)
    for (const SourceFile& source : sources) image.files.push_back(source.isfile ? source.name : "");
  return image;
}

}  // namespace vane::awkc
