// Guards the interpreter's stack: the interpreter thread records where its
// stack begins, and deep recursion (user functions, nested expressions) is
// stopped with a message well before the stack runs out.
#pragma once
#include <cstddef>

namespace vane {

constexpr size_t STACK_SIZE = size_t(512) << 20;
// Recursion stops when this much of the stack is left.
constexpr size_t STACK_RESERVE = size_t(1) << 20;

// ownthread: the interpreter runs on its own thread of STACK_SIZE bytes.
void stackguardinit(bool ownthread);
// True when less than STACK_RESERVE of the stack remains.
bool stacklow();

}  // namespace vane
