// The run driver (BEGIN pass, main loop over the records, END pass and
// exit) and the shared nodes made once at start-up: the truth constants,
// the missing argument, the nodes of ++/-- and compound assignments, $0 as
// an expression, and the counters' increments.
#pragma once

#include "model/node.h"

namespace vane {

// Shared nodes (makeshared makes the first seven; start-up the others).
extern Node *numscratch, *truenode, *falsenode, *missingarg, *incnode, *opnode, *dollarzero,
    *argvref, *nrincr, *fnrincr, *fnrreset;
void makeshared();

// The loaded program's rules, and the status the run ends with.
extern Node* programroot;
extern int exitstatus;
// Header bytes of the loaded image.
extern bool has_main, eager_split;

// Runs BEGIN, the main loop and END, then exits.
[[noreturn]] void rundriver();
void runbegin();
// Runs the END pass (unless it is running) and exits with status.
[[noreturn]] void runend(int status);

}  // namespace vane
