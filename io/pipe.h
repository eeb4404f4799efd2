// Pipes and commands: output pipes collect text in a temporary file and run
// their command when closed; input pipes run their command at once into a
// temporary file that is then read. shellrun runs a command through SHELL
// (-c) or COMSPEC (/c); tempname makes safe temporary files.
#pragma once
#include <cstdio>
#include <string>

namespace vane {

class InStream;

// Output pipe: a stream over a new temporary file; the command runs at
// pipeclosew with that file as its standard input. nullptr on failure.
std::FILE* pipeopenw(const char* command);
int pipeclosew(std::FILE* f);
// Input pipe: runs the command now with its output in a temporary file and
// returns a stream over that file; nullptr when it cannot be run.
InStream* pipeopenr(const char* command);
int pipecloser(InStream* s);

// Host status word (exit code * 256 + termination type), or -1 when no
// interpreter is named or it cannot be started. A null command asks whether
// an interpreter is usable (1 or 0).
int shellrun(const char* command);

// A new temporary file name (the file is created empty, mode 0600), or ""
// when no directory is usable.
std::string tempname(const char* dir, const char* prefix);

// Removes every temporary file still held (end of run, fatal exit).
void removetemps();

}  // namespace vane
