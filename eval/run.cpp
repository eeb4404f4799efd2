// The run driver: the BEGIN pass, one pass of the main rules per record,
// the END pass and the exit; and the shared nodes the evaluator, the
// record reader and the built-ins work with.
#include "eval/run.h"

#include <cstdlib>

#include "eval/eval.h"
#include "io/instream.h"
#include "io/record.h"
#include "io/stream.h"
#include "model/diag.h"

namespace vane {

Node *numscratch, *truenode, *falsenode, *missingarg, *incnode, *opnode, *dollarzero, *argvref,
    *nrincr, *fnrincr, *fnrreset;
Node* programroot = nullptr;
int exitstatus = 0;
bool has_main = false, eager_split = false;

void makeshared() {
  numscratch = intnode(0);
  falsenode = intnode(0);
  truenode = intnode(1);
  missingarg = nodealloc(CONSTANT, 0);
  missingarg->flags = F_STR | F_NUMINT;
  missingarg->value.s.str = nullstr;
  missingarg->textlen = 0;
  incnode = treenode(ADD, nullptr, truenode);
  opnode = treenode(ADD, nullptr, nullptr);
  dollarzero = treenode(FIELD, falsenode, nullptr);
}

void rundriver() {
  running = true;
  runbegin();
  // A record that cannot be read is reported without the position of the
  // statement that ran last.
  while ((curnode = nullptr, readrecord(recbuf, &reclen, curinput)) > 0) {
    phase = 0;
    pact(programroot);
  }
  runend(exitstatus);
}

void runbegin() {
  phase = BEGIN;
  pact(programroot);
  phase = 0;
  if (!has_main) runend(0);
}

void runend(int status) {
  if (phase != END) {
    phase = END;
    InStream* in = InStream::stdinstream();
    if (curinput && curinput != in) {
      curinput->close();
      delete curinput;
    }
    curinput = in;
    pact(programroot);
  }
  closeall();
  std::exit(status);
}

}  // namespace vane
