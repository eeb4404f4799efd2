// Start-up: main's option handling, runinit (shared nodes, built-in
// symbols, reserved words, built-in variables), setargv, findself and the
// launch of the run driver.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "eval/run.h"
#include "model/node.h"

namespace vane {

// Header byte of the loaded image: fill ENVIRON before BEGIN.
extern bool use_environ;

// The runtime's main: finds its own executable and runs the image attached
// to it. Returns only for a usage error.
int vanemain(int argc, char** argv);
// Runs the image read from `image` (positioned at its first byte) with the
// given argument vector (argv[0] = program name, then the operands, none of
// them taken as an option). Never returns.
[[noreturn]] void runimage(int argc, char** argv, std::FILE* image);

void runinit();
void setargv(int argc, char** argv);
// Path of the runtime's own executable file, or empty.
std::string findself(int argc, const char* name);
// Offset of an appended image: the size the ELF header declares.
long imageoffset(std::FILE* self);


}  // namespace vane
