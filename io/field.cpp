// Fields: splitting recbuf into fieldtab/fieldbuf on first use with the
// splitter FS selects (blanks, one literal character, a regular
// expression), $n values over those buffers, and field assignment that
// edits in place when the new text fits and rebuilds $0 with OFS.
#include "io/field.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "eval/assign.h"
#include "eval/operand.h"
#include "io/record.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/symtab.h"
#include "regex/regex.h"

namespace vane {

bool splitdone = false;
int nfields = 0;
int splitcount = 0;

namespace {

enum class Splitter { Blank, Separator, Regex, ByteClass };
Splitter splitter = Splitter::Blank;
char sepchar = ' ';
rx::RegexProgram* fsregex = nullptr;

// The last two regular-expression separators compiled, newest first: FS
// and the separator of split() calls in a loop take turns, and neither is
// compiled again while it stays in use.
struct CompiledSeparator {
  std::string text;
  rx::RegexProgram* prog = nullptr;
};
CompiledSeparator separators[2];

const char* fieldtab[MAX_FIELDS];
uint16_t fieldlen[MAX_FIELDS];
char* fieldbuf = nullptr;

// The split in progress.
const char* cursor = nullptr;
const char* fsmatchend = nullptr;

char emptytext[1] = {0};

const char* splitblank(size_t* len) {
  const char* p = cursor;
  while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
  if (!*p) {
    cursor = p;
    return nullptr;
  }
  const char* start = p;
  while (*p && *p != ' ' && *p != '\t' && *p != '\n') ++p;
  cursor = p;
  *len = static_cast<size_t>(p - start);
  return start;
}

const char* splitsep(size_t* len) {
  const char* p = cursor;
  if (!*p) return nullptr;
  if (*p == sepchar && splitcount != 0) ++p;
  const char* start = p;
  const char* end = sepchar ? std::strchr(p, sepchar) : nullptr;
  if (!end) end = p + std::strlen(p);
  cursor = end;
  *len = static_cast<size_t>(end - start);
  return start;
}

// A separator that is one byte class, or a run of one (a program of shape
// RX_SHAPE_CLASS or RX_SHAPE_CLASSRUN): the same fields as splitregex, the
// bytes looked up in the program's table instead of a match per field.
const char* splitclass(size_t* len) {
  if (!*cursor) return nullptr;
  const char* start = fsmatchend ? fsmatchend : cursor;
  const uint8_t* in = fsregex->inclass;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(start);
  while (*p && !in[*p]) ++p;
  cursor = reinterpret_cast<const char*>(p);
  if (*p) {
    ++p;
    if (fsregex->shape == rx::RX_SHAPE_CLASSRUN)
      while (in[*p]) ++p;  // the byte 0 is no member
    fsmatchend = reinterpret_cast<const char*>(p);
  } else {
    fsmatchend = nullptr;
  }
  *len = static_cast<size_t>(cursor - start);
  return start;
}

const char* splitregex(size_t* len) {
  if (!*cursor) return nullptr;
  const char* start = fsmatchend ? fsmatchend : cursor;
  rx::RegexRegister regs[1];
  int status = rx::rxmatch(fsregex, start, 1, regs, fsmatchend ? rx::RX_NOTBOL : 0);
  if (status == 0 && regs[0].startpos) {
    cursor = regs[0].startpos;
    fsmatchend = regs[0].endpos;
  } else {
    cursor = start + std::strlen(start);
    fsmatchend = nullptr;
  }
  *len = static_cast<size_t>(cursor - start);
  return start;
}

void setnf(int n) {
  if (NFnode->flags & F_INT) {
    NFnode->value.ival = n;
  } else {
    setvalue(NFnode, intnode(n));
  }
}

[[noreturn]] void toolong() { fatal("Record too long (LIMIT: %zu bytes)", MAXRECORD); }

// The field texts with their NULs take at most one byte more than the
// record when separators are at least one byte long; separators that
// match the empty text add at most one byte per field.
constexpr size_t FIELDBUFSIZE = RECSIZE + MAX_FIELDS;

// Rebuilds $0 from the fields joined by OFS.
void rebuildrecord(const char* ofs, size_t ofslen) {
  size_t n = 0;
  for (int i = 0; i < nfields; ++i) {
    size_t need = fieldlen[i] + (i ? ofslen : 0);
    if (n + need >= RECSIZE) toolong();
    if (i) {
      std::memcpy(recbuf + n, ofs, ofslen);
      n += ofslen;
    }
    std::memcpy(recbuf + n, fieldtab[i], fieldlen[i]);
    n += fieldlen[i];
  }
  recbuf[n] = 0;
  reclen = n;
  recordchanged();
}

}  // namespace

namespace {

// The compiled program of a regular-expression separator: one of the two
// kept, or a new one that replaces the older.
rx::RegexProgram* separatorprogram(const char* fs, size_t len) {
  const std::string_view text(fs, len);
  if (separators[0].prog && separators[0].text == text) return separators[0].prog;
  std::swap(separators[0], separators[1]);
  if (separators[0].prog && separators[0].text == text) return separators[0].prog;
  CompiledSeparator& slot = separators[0];
  if (slot.prog) {
    rx::rxrelease(slot.prog);
    delete slot.prog;
    slot.prog = nullptr;
  }
  auto* prog = new rx::RegexProgram();
  int status = rx::rxcompile(prog, fs, rx::RX_EXTENDED);
  if (status != 0) {
    delete prog;
    char msg[128];
    rx::rxerrtext(status, msg, sizeof msg);
    fatal("syntax error \"%s\" in /%s/", msg, fs);
  }
  slot.text.assign(text);
  slot.prog = prog;
  return prog;
}

}  // namespace

void selectsplitter(const char* fs, size_t len) {
  fsregex = nullptr;
  if (len > 1) {
    fsregex = separatorprogram(fs, len);
    const bool byteclass = fsregex->shape == rx::RX_SHAPE_CLASS || fsregex->shape == rx::RX_SHAPE_CLASSRUN;
    splitter = byteclass ? Splitter::ByteClass : Splitter::Regex;
  } else if (len == 1 && fs[0] == ' ') {
    splitter = Splitter::Blank;
  } else {
    splitter = Splitter::Separator;
    sepchar = len ? fs[0] : 0;
  }
}

void splitbegin(const char* text) {
  cursor = text;
  fsmatchend = nullptr;
  splitcount = 0;
}

bool splitfield(const char** start, size_t* len) {
  const char* s;
  switch (splitter) {
    case Splitter::Blank: s = splitblank(len); break;
    case Splitter::Separator: s = splitsep(len); break;
    case Splitter::ByteClass: s = splitclass(len); break;
    default: s = splitregex(len); break;
  }
  if (!s) return false;
  *start = s;
  return true;
}

void unsplit() { splitdone = false; }

namespace {

// Blank splitting of the record in one pass (the common case): fields run
// between blanks, tabs and newlines.
void splitblanks() {
  static const struct Table {
    bool stop[256] = {};
    constexpr Table() {
      stop[0] = stop[unsigned{' '}] = stop[unsigned{'\t'}] = stop[unsigned{'\n'}] = true;
    }
  } table;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(recbuf);
  char* out = fieldbuf;
  int n = 0;
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
    if (!*p) break;
    const unsigned char* start = p;
    while (!table.stop[*p]) ++p;
    if (n >= MAX_FIELDS) fatal("Too many fields (LIMIT: %d)", MAX_FIELDS);
    size_t len = static_cast<size_t>(p - start);
    fieldtab[n] = out;
    fieldlen[n] = static_cast<uint16_t>(len);
    std::memcpy(out, start, len);
    out[len] = 0;
    out += len + 1;
    ++n;
  }
  splitcount = n;
}

}  // namespace

void splitrecord() {
  if (!fieldbuf) fieldbuf = static_cast<char*>(stralloc(FIELDBUFSIZE));
  if (splitter == Splitter::Blank) {
    splitblanks();
    nfields = splitcount;
    splitdone = true;
    setnf(nfields);
    return;
  }
  splitbegin(recbuf);
  char* out = fieldbuf;
  const char* start;
  size_t len;
  while (splitfield(&start, &len)) {
    if (splitcount >= MAX_FIELDS) fatal("Too many fields (LIMIT: %d)", MAX_FIELDS);
    fieldtab[splitcount] = out;
    fieldlen[splitcount] = static_cast<uint16_t>(len);
    ++splitcount;
    std::memcpy(out, start, len);
    out[len] = 0;
    out += len + 1;
  }
  nfields = splitcount;
  splitdone = true;
  setnf(nfields);
}

namespace {
// $0 as a value: one node over recbuf, classified once per record.
Node recordnode;
bool recordclassified = false;
}  // namespace

void recordchanged() {
  rectext = RECTEXT_UNKNOWN;
  recordclassified = false;
}

Node* getfield(int32_t n) {
  if (n == 0) {
    if (!recordclassified) {
      recordnode.type = CONSTANT;
      recordnode.flags = classifytext(recbuf);
      recordclassified = true;
    }
    recordnode.value.s.str = recbuf;
    recordnode.textlen = checklen(reclen);
    return &recordnode;
  }
  if (!splitdone) splitrecord();
  if (n < 0 || n > nfields) return strnode(emptytext, 0, 0);
  return strnode(fieldtab[n - 1], F_CLASSIFY, fieldlen[n - 1]);
}

const char* fieldtext(int32_t n, size_t* len) {
  if (!splitdone) splitrecord();
  if (n < 1 || n > nfields) {
    *len = 0;
    return emptytext;
  }
  *len = fieldlen[n - 1];
  return fieldtab[n - 1];
}

Node* setfield(int32_t n, Node* value) {
  size_t vlen;
  const char* v = exprstringlen(value, &vlen);
  if (n == 0) {
    // The value may be part of the record itself: moved, not copied.
    size_t len = strnlen(v, vlen);
    unsplit();
    if (len >= RECSIZE) toolong();
    std::memmove(recbuf, v, len);
    recbuf[len] = 0;
    reclen = len;
    recordchanged();
    splitrecord();
    return getfield(0);
  }
  std::string s(v, strnlen(v, vlen));  // the value may live in the buffers rewritten here
  if (n < 0) fatal("attempt to assign to field %d", n);
  size_t ofslen;
  const char* o = exprstringlen(OFSnode, &ofslen);
  std::string ofs(o, strnlen(o, ofslen));
  if (!splitdone) splitrecord();
  int i = n - 1;
  if (i < nfields && fieldlen[i] >= s.size()) {
    char* dst = const_cast<char*>(fieldtab[i]);
    std::memcpy(dst, s.data(), s.size());
    dst[s.size()] = 0;
    fieldlen[i] = static_cast<uint16_t>(s.size());
  } else {
    if (n > MAX_FIELDS) fatal("Too many fields (LIMIT: %d)", MAX_FIELDS);
    int count = n > nfields ? n : nfields;
    char* fresh = static_cast<char*>(stralloc(FIELDBUFSIZE));
    size_t pos = 0;
    for (int k = 0; k < count; ++k) {
      const char* text = k == i ? s.data() : (k < nfields ? fieldtab[k] : "");
      size_t len = k == i ? s.size() : (k < nfields ? fieldlen[k] : 0);
      if (pos + len + 1 >= RECSIZE) {
        strfree(fresh);
        toolong();
      }
      std::memcpy(fresh + pos, text, len);
      fresh[pos + len] = 0;
      fieldtab[k] = fresh + pos;
      fieldlen[k] = static_cast<uint16_t>(len);
      pos += len + 1;
    }
    // A record that cannot be rebuilt stops the run before the old buffer
    // is handed to the reclamation list.
    if (pos - count + (count - 1) * ofs.size() >= RECSIZE) {
      strfree(fresh);
      toolong();
    }
    nfields = count;
    // Values made from the old buffer may still be in use in this
    // statement: it is released at the next reclamation point.
    if (fieldbuf) deferfree(fieldbuf);
    fieldbuf = fresh;
  }
  rebuildrecord(ofs.data(), ofs.size());
  setnf(nfields);
  return getfield(n);
}

}  // namespace vane
