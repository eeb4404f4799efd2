// REGEX nodes: compiling pattern texts (pattern literals at load time,
// dynamic patterns at every evaluation) and reaching a pattern operand's
// compiled program.
#include <cstring>
#include <new>
#include <string>

#include "eval/eval.h"
#include "model/convert.h"
#include "model/diag.h"
#include "regex/regex.h"

namespace vane {

Node* regexnode(const char* text) {
  auto* prog = new (stralloc(sizeof(rx::RegexProgram))) rx::RegexProgram();
  int status = rx::rxcompile(prog, text, rx::RX_EXTENDED);
  if (status != 0) {
    strfree(prog);
    size_t need = rx::rxerrtext(status, nullptr, 0);
    std::string msg(need, '\0');
    rx::rxerrtext(status, msg.data(), need);
    msg.resize(std::strlen(msg.c_str()));
    fatal("/%s/: %s", text, msg.c_str());
  }
  Node* n = nodealloc(REGEX, 0);
  n->value.pattern = prog;
  n->flags = F_EXPR;
  return n;
}

rx::RegexProgram* regexof(Node* operand) {
  if (operand && operand->type == REGEX) return operand->value.pattern;
  return regexnode(exprstring(operand))->value.pattern;
}

}  // namespace vane
