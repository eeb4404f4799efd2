// Diagnostics: the fatal reporters (fatal, fatalsys, fatalbare), warnings,
// the position prefix and context display, printable forms of characters
// and the table of host error texts. Every fatal report ends the process
// with status 1.
#pragma once
#include <cstdint>
#include <string>

#include "model/node.h"

namespace vane {

[[noreturn]] void fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void fatalsys(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void fatalbare(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string printable(unsigned char c);
const char* hosterrtext(int code);
// Maps an errno value onto the host error numbers (or a private code whose
// text is the host's own strerror).
int hosterror(int err);
// Sets the host error number from errno.
void sethosterror(int err);
extern int hosterrno;

// The program name: prefix of every diagnostic.
extern const char* progname;
// The node being worked on; its line number goes into the prefix.
extern Node* curnode;
// 0 for the main pass, BEGIN or END.
extern uint16_t phase;

// Lexer position used by command-line assignments.
extern const char* lexname;
extern unsigned lexline;
void ctxput(char c);
void ctxunput();
void ctxclear();

// When set, called instead of ending the process after a fatal report; it
// must not return (it throws). Only a harness that runs the loader many
// times in one process sets it.
extern void (*fatalescape)();
// Ends the run after a fatal report: status 1, or the escape when set.
[[noreturn]] void fatalexit();

}  // namespace vane
