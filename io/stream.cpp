// The stream table and the print statements. Every redirection target is
// found again by its kind and its text, so a file or command named several
// times is opened once; a new target takes the lowest free slot, and slot
// order is the order of close() searches and of the end-of-run close.
#include "io/stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "eval/eval.h"
#include "eval/operand.h"
#include "eval/run.h"
#include "io/field.h"
#include "io/format_engine.h"
#include "io/formatargs.h"
#include "io/instream.h"
#include "io/pipe.h"
#include "io/record.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/symtab.h"

namespace vane {

StreamSlot streamtab[STREAM_SLOTS];

namespace {

constexpr size_t OUTBUF = 1 << 16;

[[noreturn]] void internalerror(const char* where) {
  fatal("internal execution tree error at \"%s\"", where);
}

bool isoutputkind(uint16_t t) { return t == OUTFILE || t == APPENDFILE || t == PIPEOUT; }

std::FILE* openfilestream(const char* path, const char* mode) {
  std::FILE* f = std::fopen(path, mode);
  if (f) std::setvbuf(f, nullptr, _IOFBF, OUTBUF);
  return f;
}

// The names of the process's own standard streams as file targets: they
// are used as they are, never opened afresh, so a file behind them is
// neither truncated nor written from a second position.
bool openstandard(StreamSlot& s, uint16_t type, const std::string& target) {
  if (type == OUTFILE || type == APPENDFILE) {
    if (target == "/dev/stdout") s.out = stdout;
    else if (target == "/dev/stderr") s.out = stderr;
  } else if (type == LT && target == "/dev/stdin") {
    s.in = InStream::stdinstream();
  }
  return s.used();
}

// Finds or opens the stream of a redirection; the slot index, or -1 when
// an input source cannot be opened.
int openslot(Node* redir, bool output) {
  if (output != isoutputkind(redir->type) ||
      (!output && redir->type != LT && redir->type != PIPEIN))
    internalerror("openfile");
  size_t len;
  const char* t = exprstringlen(redir->left, &len);
  const std::string_view wanted(t, strnlen(t, len));
  uint16_t kind = redir->type == APPENDFILE ? uint16_t(OUTFILE) : redir->type;
  int free = -1;
  for (int i = 0; i < STREAM_SLOTS; ++i) {
    StreamSlot& s = streamtab[i];
    if (!s.used()) {
      if (free < 0) free = i;
      continue;
    }
    if (s.kind == kind && s.targetlen == wanted.size() && std::memcmp(s.target, wanted.data(), wanted.size()) == 0)
      return i;
  }
  // A new stream: the name is copied first, as its text may live in a
  // buffer that opening reuses.
  const std::string target(wanted);
  if (free < 0)
    fatal("too many open streams to %s onto \"%s\"", output ? "print/printf" : "getline",
          target.c_str());
  flushstdout();
  StreamSlot& s = streamtab[free];
  if (target == "-") {
    if (output)
      s.out = stdout;
    else
      s.in = InStream::stdinstream();
  } else if (!openstandard(s, redir->type, target)) {
    switch (redir->type) {
      case LT: s.in = InStream::open(target.c_str()); break;
      case OUTFILE: s.out = openfilestream(target.c_str(), "we"); break;
      case APPENDFILE: s.out = openfilestream(target.c_str(), "ae"); break;
      case PIPEIN:
        // Running out of pipes is a limit of the runtime, not the end of
        // the command's output: it stops the run as on the output side.
        if (pipesexhausted()) {
          sethosterror(EMFILE);
          fatalsys("input file \"%s\"", target.c_str());
        }
        s.in = pipeopenr(target.c_str());
        break;
      case PIPEOUT: s.out = pipeopenw(target.c_str()); break;
      default: internalerror("openfile");
    }
  }
  if (!s.used()) {
    if (output) fatalsys("output file \"%s\"", target.c_str());
    return -1;
  }
  s.kind = kind;
  s.target = strsaven(target.data(), target.size());
  s.targetlen = target.size();
  return free;
}

inline void put(std::FILE* f, const char* p, size_t n) {
  if (n) fwrite_unlocked(p, 1, n, f);
}

void putvalue(std::FILE* f, Node* v) {
  if (v->flags & F_INT) {
    char buf[16];
    put(f, buf, inttext(v->value.ival, buf));
  } else if (v->flags & F_STR) {
    put(f, v->value.s.str, v->textlen);
  } else if (v->flags & F_REAL) {
    fmt::Out out(f);
    fmt::formatvalue(out, exprstring(OFMTnode), fmt::Arg::real(v->value.rval));
  }
}

}  // namespace

void flushstdout() { std::fflush(stdout); }

std::FILE* openoutput(Node* redirection) {
  if (!redirection) return stdout;
  return streamtab[openslot(redirection, true)].out;
}

InStream* openinput(Node* redirection) {
  if (!redirection) {
    if (phase == END) fatal("unredirected getline in END action");
    if (!curinput) nextinput();
    return curinput;
  }
  int slot = openslot(redirection, false);
  return slot < 0 ? nullptr : streamtab[slot].in;
}

const char* streamname(const InStream* in) {
  for (const StreamSlot& s : streamtab)
    if (s.in == in && s.in) return s.target;
  return nullptr;
}

void execprint(Node* node) {  // PRINT: left = items, right = redirection
  std::FILE* f = openoutput(node->right);
  Node* items = node->left;
  if (!items) {
    put(f, recbuf, reclen);
  } else {
    size_t len;
    const char* o = exprstringlen(OFSnode, &len);
    char small[32];
    std::string big;
    if (len < sizeof small) {
      std::memcpy(small, o, len);
      o = small;
    } else {
      big.assign(o, len);
      o = big.data();
    }
    bool first = true;
    for (Node* list = items; list;) {
      Node* item = listnext(list);
      if (!first) put(f, o, len);
      first = false;
      if (item && item->type == FIELD && plainvalue(item->left) && (item->left->flags & F_INT) &&
          item->left->value.ival > 0) {
        // $k with a constant or variable k: the field's text as it stands.
        curnode = item;
        size_t flen;
        const char* text = fieldtext(item->left->value.ival, &flen);
        put(f, text, flen);
        continue;
      }
      putvalue(f, exprreduce(item));
    }
  }
  size_t orslen;
  const char* ors = exprstringlen(ORSnode, &orslen);
  put(f, ors, orslen);
  if (std::ferror(f)) fatalsys("error on print");
}

void execprintf(Node* node) {  // PRINTF: left = LIST(format, args...), right = redirection
  std::FILE* f = openoutput(node->right);
  fmt::Out out(f);
  ++holdcount;
  formatargs(node->left, out);
  --holdcount;
  if (std::ferror(f)) fatalsys("error on printf");
}

void closestream(int i) {
  StreamSlot& s = streamtab[i];
  if (s.kind == PIPEOUT) {
    pipeclosew(s.out);
  } else if (s.kind == PIPEIN) {
    pipecloser(s.in);
  } else if (s.out == stdout || s.out == stderr) {
    // A standard stream stays open for later output.
    if (std::fflush(s.out) != 0) fatalsys("error on stream \"%s\"", s.target);
  } else if (s.out) {
    if (std::fclose(s.out) != 0) fatalsys("error on stream \"%s\"", s.target);
  } else if (s.in && s.in != InStream::stdinstream()) {
    int r = s.in->close();
    delete s.in;
    if (r != 0) fatalsys("error on stream \"%s\"", s.target);
  }
  s.out = nullptr;
  s.in = nullptr;
  strfree(s.target);
  s.target = nullptr;
  s.targetlen = 0;
}

int flushbyname(const char* name) {
  bool found = false, failed = false;
  for (const StreamSlot& s : streamtab) {
    if (!s.out || std::strcmp(s.target, name) != 0) continue;
    found = true;
    if (std::fflush(s.out) != 0) failed = true;
  }
  if (!found) {
    if (std::strcmp(name, "/dev/stdout") == 0 || std::strcmp(name, "-") == 0) {
      found = true;
      failed = std::fflush(stdout) != 0;
    } else if (std::strcmp(name, "/dev/stderr") == 0) {
      found = true;
    }
  }
  return found && !failed ? 0 : -1;
}

int closebyname(const char* name) {
  for (int i = 0; i < STREAM_SLOTS; ++i) {
    if (streamtab[i].used() && std::strcmp(streamtab[i].target, name) == 0) {
      closestream(i);
      return 0;
    }
  }
  return 1;
}

void closeall() {
  for (int i = 0; i < STREAM_SLOTS; ++i) {
    if (streamtab[i].used()) closestream(i);
  }
  if (curinput == InStream::stdinstream()) curinput->sync();
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) fatalsys("error on print");
}

void streaminit() {
  if (!isatty(1)) std::setvbuf(stdout, nullptr, _IOFBF, OUTBUF);
}

}  // namespace vane
