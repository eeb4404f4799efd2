// Pipes and commands: output pipes feed a command started when the stream
// opens, input pipes read a command's output while it runs, and shellrun
// runs a command for system(). Every command runs as /bin/sh -c command.
#pragma once
#include <cstdio>

namespace vane {

class InStream;

// At most this many pipes are open at once, input and output together.
constexpr int PIPES = 10;

// Output pipe: starts the command with its standard input on a new pipe
// and returns a stream writing into it. nullptr with the host error set
// when no pipe is free or the command cannot be started.
std::FILE* pipeopenw(const char* command);
// Writes what is buffered, closes the pipe and waits for the command.
// 0, or -1 when the stream could not be written or closed (a command that
// stopped reading is not an error: what it did not read is dropped).
int pipeclosew(std::FILE* f);
// Input pipe: starts the command with its standard output on a new pipe
// and returns a stream reading from it. nullptr with the host error set as
// for pipeopenw.
InStream* pipeopenr(const char* command);
// Closes the reading end (a command still writing sees a broken pipe),
// waits for the command and deletes the stream. 0, or -1.
int pipecloser(InStream* s);
// True when every pipe is in use: the next one would be refused.
bool pipesexhausted();

// Host status word (exit code * 256 + termination type), or -1 when the
// interpreter cannot be started. A null command asks whether the
// interpreter is usable (1 or 0).
int shellrun(const char* command);

}  // namespace vane
