// Start-up and the run driver: main's option handling, runinit (shared
// nodes, built-in symbols, reserved words, built-in variables), setargv,
// findself, rundriver, runbegin and runend.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/node.h"

namespace vane {

// Shared nodes made by runinit.
extern Node *numscratch, *truenode, *falsenode, *missingarg, *incnode, *opnode, *dollarzero,
    *argvref, *nrincr, *fnrincr, *fnrreset;

extern Node* programroot;
extern int exitstatus;

// Header bytes of the loaded image.
extern bool has_main, eager_split, use_environ;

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

[[noreturn]] void rundriver();
void runbegin();
[[noreturn]] void runend(int status);

}  // namespace vane
