// Record input: the three record readers (newline, single separator
// character, paragraph), readrecord over the main input and redirected
// streams, nextinput over ARGV with var=value operands, and getline.
#include "io/record.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "eval/assign.h"
#include "eval/eval.h"
#include "eval/operand.h"
#include "eval/run.h"
#include "io/cmdassign.h"
#include "io/field.h"
#include "io/instream.h"
#include "io/stream.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/intarith.h"
#include "model/symtab.h"

namespace vane {

char recbuf[RECSIZE];
size_t reclen = 0;
size_t rectext = RECTEXT_UNKNOWN;
InStream* curinput = nullptr;

namespace {

int argindex = 1;
int operandcount = 0;
// The name of the main input being read, for messages.
std::string curinputname;

enum class Reader { Newline, Separator, Paragraph };
Reader reader = Reader::Newline;

// The name of an input stream for messages: the main input's operand or
// the target of the redirection that opened it.
std::string inputname(InStream* in) {
  if (in == curinput) return curinputname;
  const char* name = streamname(in);
  return name ? name : "-";
}

[[noreturn]] void recordtoolong(InStream* in) {
  fatal("Record too long (LIMIT: %zu bytes): record %llu of \"%s\"", MAXRECORD,
        static_cast<unsigned long long>(in->records() + 1), inputname(in).c_str());
}

// Each reader stores a NUL-terminated record of at most MAXRECORD bytes
// and returns false at the end of the input with nothing read; the buffer
// is then left as it was, so $0 keeps the last record read into it.
bool readuntil(char delim, char* buf, size_t* len, InStream* in) {
  bool found;
  size_t n = in->readuntil(delim, buf, MAXRECORD, &found);
  if (n == 0 && !found) return false;
  if (!found && n == MAXRECORD) {
    // Full: the record fits only if its separator or the end comes next.
    int c = in->getc();
    if (c >= 0 && c != static_cast<unsigned char>(delim)) recordtoolong(in);
  }
  buf[n] = 0;
  *len = n;
  return true;
}

char separator() {
  if (RSnode && (RSnode->flags & F_STR)) return RSnode->value.s.str[0];
  return '\n';
}

// A paragraph ends at a blank line or the end of the input; the newlines
// that end it are not stored.
bool readpara(char* buf, size_t* len, InStream* in) {
  int c;
  while ((c = in->getc()) == '\n') {
  }
  if (c < 0) return false;
  in->ungetc();
  size_t n = 0;
  bool ended = false;
  while (n < MAXRECORD) {
    c = in->getc();
    if (c < 0) {
      ended = true;
      break;
    }
    if (c == '\n' && n > 0 && buf[n - 1] == '\n') {
      ended = true;
      break;
    }
    buf[n++] = static_cast<char>(c);
  }
  if (!ended) {
    // Full: what follows may only be the newlines that end the paragraph.
    c = in->getc();
    if (c == '\n' && buf[n - 1] != '\n') c = in->getc();
    if (c >= 0 && c != '\n') recordtoolong(in);
  }
  if (n > 0 && buf[n - 1] == '\n') --n;
  buf[n] = 0;
  *len = n;
  return true;
}

bool readone(char* buf, size_t* len, InStream* in) {
  switch (reader) {
    case Reader::Newline: return readuntil('\n', buf, len, in);
    case Reader::Separator: return readuntil(separator(), buf, len, in);
    default: return readpara(buf, len, in);
  }
}

void count(Node* var, Node* incr) {
  int32_t next;
  if ((var->flags & F_INT) && intadd(var->value.ival, 1, &next))
    var->value.ival = next;
  else
    exprreduce(incr);
}

void endmaininput() {
  if (curinput && curinput != InStream::stdinstream()) {
    curinput->close();
    delete curinput;
  }
  curinput = nullptr;
}

// Opens a named main input file; a directory is refused like an unreadable
// file instead of reading as an empty one.
InStream* openmain(const char* name) {
  InStream* in = InStream::open(name);
  if (!in) return nullptr;
  struct stat st;
  if (fstat(in->fd(), &st) == 0 && S_ISDIR(st.st_mode)) {
    delete in;
    errno = EISDIR;
    return nullptr;
  }
  return in;
}

// A read error on the main input is not its end: the run stops with the
// report an operand that cannot be opened gets, and a failure status,
// before any END action could present the partial input as complete.
[[noreturn]] void mainreadfailed(InStream* in) {
  errno = in->errorcode();
  warn("input file \"%s\"", curinputname.c_str());
  fatalexit();
}

}  // namespace

void selectreader(const char* rs, size_t len) {
  if (len == 0)
    reader = Reader::Paragraph;
  else if (rs[0] == '\n')
    reader = Reader::Newline;
  else
    reader = Reader::Separator;
}

void clearrecord() {
  recbuf[0] = 0;
  reclen = 0;
  recordchanged();
}

int readrecord(char* buf, size_t* len, InStream* stream) {
  if (buf == recbuf) recordchanged();
  for (;;) {
    if (!stream) {
      stream = nextinput();
      if (!stream) return 0;
    }
    size_t n;
    if (!readone(buf, &n, stream)) {
      if (stream != curinput) return stream->error() ? -1 : 0;
      if (stream->error()) mainreadfailed(stream);
      endmaininput();
      stream = nullptr;
      continue;
    }
    stream->countrecord();
    if (stream == curinput) {
      count(NRnode, nrincr);
      count(FNRnode, fnrincr);
    }
    *len = n;
    if (buf == recbuf) {
      unsplit();
      if (eager_split) splitrecord();
    }
    return 1;
  }
}

InStream* nextinput() {
  for (;;) {
    int32_t argc = exprint(ARGCnode);
    std::string name;
    if (argindex >= argc) {
      if (operandcount) return nullptr;
      ++operandcount;
      curinput = InStream::stdinstream();
      name.assign(1, '-');
    } else {
      numscratch->value.ival = argindex;
      size_t len;
      const char* text = exprstringlen(exprreduce(argvref), &len);
      name.assign(text, strnlen(text, len));
      ++argindex;
      if (name.find('=') != std::string::npos) {
        cmdassign(name.c_str());
        continue;
      }
      if (name.empty()) continue;
      ++operandcount;
      if (name == "-") {
        curinput = InStream::stdinstream();
      } else {
        curinput = openmain(name.c_str());
        if (!curinput) {
          warn("input file \"%s\"", name.c_str());
          exitstatus = 1;
          continue;
        }
      }
    }
    curinputname = name;
    setstring(FILENAMEnode, name.data(), 1, name.size());
    if (FNRnode->flags & F_INT)
      FNRnode->value.ival = 0;
    else
      exprreduce(fnrreset);
    return curinput;
  }
}

Node* evalgetline(Node* node) {
  InStream* in = openinput(node->right);
  if (!in) return intnode(-1);
  Node* target = node->left;
  if (!target) {
    int r = readrecord(recbuf, &reclen, in);
    return intnode(r);
  }
  // The line is read here and copied into the variable's own buffer, which
  // a loop of getline reuses. Reading a line runs no program code, so one
  // buffer serves every getline.
  static char* const buf = static_cast<char*>(stralloc(RECSIZE));
  size_t n = 0;
  int r = readrecord(buf, &n, in);
  if (r <= 0) n = 0;
  buf[n] = 0;
  if (target->type == PARAM) target = resolveoperand(target, "getline");
  if (target->type == VARIABLE)
    setstring(target, buf, 1, n);
  else
    assign(target, strnode(buf, 1, n));
  return intnode(r);
}

}  // namespace vane
