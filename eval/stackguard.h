// Guards the interpreter's stack: the interpreter thread records where its
// stack begins, and deep recursion (user functions, nested expressions) is
// stopped with a message well before the stack runs out.
#pragma once
#include <cstddef>

namespace vane {

constexpr size_t STACK_SIZE = size_t(512) << 20;
// Recursion stops when an eighth of the stack is left: enough for the
// deepest expression tree the loader accepts to be evaluated inside the
// last call that was let through.
constexpr size_t STACK_RESERVE_SHARE = 8;

// ownthread: the interpreter runs on its own thread of STACK_SIZE bytes.
void stackguardinit(bool ownthread);
// True when less than the reserve of the stack remains.
bool stacklow();

}  // namespace vane
