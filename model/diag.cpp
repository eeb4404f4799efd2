// Diagnostics: fatal reports with their position prefix and context
// display, warnings, printable character forms and host error texts.
#include "model/diag.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/convert.h"
#include "model/sourcefiles.h"
#include "model/symtab.h"

namespace vane {

const char* progname = nullptr;
Node* curnode = nullptr;
uint16_t phase = 0;
const char* lexname = "";
unsigned lexline = 0;
int hosterrno = 0;
void (*fatalescape)() = nullptr;

namespace {

// Host error numbers at or above this value stand for errno values that
// have no counterpart in the host table; their text is strerror's.
constexpr int OWNERRBASE = 1000;

const char* const errtexts[] = {
    "error 0",
    "invalid function number",
    "no such file or directory",
    "not a directory or path not found",
    "too many open files",
    "access denied",
    "invalid handle",
    "memory control blocks destroyed",
    "insufficient memory",
    "invalid memory block address",
    "invalid environment",
    "invalid format",
    "invalid access code",
    "invalid data",
    "error 14",
    "invalid drive specified",
    "attempt to remove the current directory",
    "not the same device",
    "no more files",
    "write protected disk",
    "unknown unit",
    "drive not ready",
    "unknown command",
    "CRC error",
    "bad request structure length",
    "seek error",
    "unknown media type",
    "sector not found",
    "printer out of paper",
    "write fault",
    "read fault",
    "general failure",
    "sharing violation",
    "argument too large",
    "result too large",
    "no such process",
    "no space left on device",
    "directory not empty",
};

// The lexer context: 50 slots, -1 marks an empty one.
constexpr int CTXSIZE = 50;
short ctxbuf[CTXSIZE] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int ctxpos = 0;

enum class Kind { Plain, Sys, Bare };

void writeerr(const char* p, size_t n) {
  if (n) (void)std::fwrite(p, 1, n, stderr);
}

void writeerr(const char* s) { writeerr(s, std::strlen(s)); }

// Only interior tree nodes carry a line number; leaves and symbols hold a
// value, a pattern, a handler or a body in its place.
bool carriesline(const Node* n) {
  if (isleaftype(n->type) || n->type == KEYWORD) return false;
  return n->name()[0] == 0;  // the getline symbol is named, interior nodes are not
}

void printprefix() {
  char buf[64];
  if (running) {
    const bool known = curnode && carriesline(curnode);
    unsigned line = known ? curnode->value.pos.line : 0;
    const char* file = known ? sourcefile(curnode->value.pos.file) : nullptr;
    if (file) std::fprintf(stderr, "%s: ", file);
    std::fprintf(stderr, "line %u (", line);
    if (phase == BEGIN)
      writeerr("BEGIN): ");
    else if (phase == END)
      writeerr("END): ");
    else {
      unsigned long nr = NRnode ? static_cast<uint32_t>(valueint(NRnode)) : 0;
      std::snprintf(buf, sizeof buf, "NR=%lu): ", nr);
      writeerr(buf);
    }
  } else if (lexline != 0) {
    std::fprintf(stderr, "file \"%s\": line %u: ", lexname, lexline);
  }
}

void printcontext() {
  writeerr("  Context is:\n>>>\t");
  for (int i = 0; i < CTXSIZE; ++i) {
    short c = ctxbuf[(ctxpos + i) % CTXSIZE];
    if (c < 0) continue;
    if (c == '\n')
      writeerr("\n>>>\t");
    else
      writeerr(printable(static_cast<unsigned char>(c)).c_str());
  }
  writeerr("\t<<<");
}

[[noreturn]] void report(Kind kind, const char* fmt, va_list ap) {
  int saved = hosterror(errno);
  // Guards against a fatal error raised while a fatal report is printed.
  static bool reporting = false;
  if (reporting) std::_Exit(1);
  reporting = true;
  // Standard error is unbuffered: the report comes out at once, and output
  // still buffered for standard output follows as the process exits.
  if (progname) std::fprintf(stderr, "%s: ", progname);
  printprefix();
  std::vfprintf(stderr, fmt, ap);
  if (kind == Kind::Sys) std::fprintf(stderr, ": %s", hosterrtext(saved));
  if (kind != Kind::Bare && !running) printcontext();
  writeerr("\n");
  reporting = false;
  fatalexit();
}

}  // namespace

void fatalexit() {
  if (fatalescape) fatalescape();
  std::exit(1);
}

void fatal(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  report(Kind::Plain, fmt, ap);
}

void fatalsys(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  report(Kind::Sys, fmt, ap);
}

void fatalbare(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  report(Kind::Bare, fmt, ap);
}

int warn(const char* fmt, ...) {
  int saved = hosterror(errno);
  va_list ap;
  va_start(ap, fmt);
  int n = 0;
  if (progname) n += std::fprintf(stderr, "%s: ", progname);
  n += std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  const char* text = hosterrtext(saved);
  if (*text)
    n += std::fprintf(stderr, ": %s\n", text);
  else
    n += std::fprintf(stderr, ": error %d\n", saved);
  return n;
}

std::string printable(unsigned char c) {
  char buf[8];
  if (c < 32 && c != '\t') {
    buf[0] = '^';
    buf[1] = static_cast<char>(c + 64);
    buf[2] = 0;
  } else if (c == 127) {
    return "^?";
  } else if (c >= 128) {
    std::snprintf(buf, sizeof buf, "\\%03o", c);
  } else {
    buf[0] = static_cast<char>(c);
    buf[1] = 0;
  }
  return buf;
}

const char* hosterrtext(int code) {
  if (code >= 0 && code <= 37) return errtexts[code];
  if (code >= OWNERRBASE) return std::strerror(code - OWNERRBASE);
  return "";
}

int hosterror(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EXDEV: return 17;
    case EROFS: return 19;
    case EDOM: return 33;
    case ERANGE: return 34;
    case ESRCH: return 35;
    case ENOSPC: return 36;
    case ENOTEMPTY: return 37;
    default: return OWNERRBASE + err;
  }
}

void sethosterror(int err) {
  errno = err;
  hosterrno = hosterror(err);
}

void ctxput(char c) {
  ctxbuf[ctxpos] = static_cast<unsigned char>(c);
  ctxpos = (ctxpos + 1) % CTXSIZE;
}

void ctxunput() {
  ctxpos = (ctxpos + CTXSIZE - 1) % CTXSIZE;
  ctxbuf[ctxpos] = -1;
}

void ctxclear() {
  for (short& c : ctxbuf) c = -1;
  ctxpos = 0;
}

}  // namespace vane
