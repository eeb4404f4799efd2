// Start-up: option handling, runinit, setargv, finding the runtime's own
// executable and the image behind it, then the run driver. The interpreter runs on a thread of its own
// with a large stack, so deep recursion in programs ends with a message
// instead of overflowing the process stack.
#include "runtime/start.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <cstring>
#include <string>

#include "builtins/builtins.h"
#include "eval/assign.h"
#include "eval/eval.h"
#include "eval/stackguard.h"
#include "io/instream.h"
#include "io/record.h"
#include "io/stream.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/symtab.h"
#include "runtime/loader.h"

extern char** environ;

namespace vane {

bool use_environ = false;

namespace {

struct Reserved {
  const char* name;
  enum { Keyword, Variable, Special } kind;
  uint16_t code;       // keywords
  const char* text;    // string variables
  bool isint;          // integer variables (value 0)
};

const Reserved reservedtab[] = {
    {"BEGIN", Reserved::Keyword, BEGIN, nullptr, false},
    {"END", Reserved::Keyword, END, nullptr, false},
    {"break", Reserved::Keyword, BREAK, nullptr, false},
    {"continue", Reserved::Keyword, CONTINUE, nullptr, false},
    {"for", Reserved::Keyword, FOR, nullptr, false},
    {"if", Reserved::Keyword, IF, nullptr, false},
    {"else", Reserved::Keyword, ELSE, nullptr, false},
    {"in", Reserved::Keyword, IN, nullptr, false},
    {"next", Reserved::Keyword, NEXT, nullptr, false},
    {"while", Reserved::Keyword, WHILE, nullptr, false},
    {"do", Reserved::Keyword, DO, nullptr, false},
    {"print", Reserved::Keyword, PRINT, nullptr, false},
    {"printf", Reserved::Keyword, PRINTF, nullptr, false},
    {"return", Reserved::Keyword, RETURN, nullptr, false},
    {"func", Reserved::Keyword, FUNCBODY, nullptr, false},
    {"function", Reserved::Keyword, FUNCBODY, nullptr, false},
    {"delete", Reserved::Keyword, DELETE, nullptr, false},
    {"exit", Reserved::Keyword, EXIT, nullptr, false},
    {"FILENAME", Reserved::Variable, 0, nullstr, false},  // the shared empty string
    {"NF", Reserved::Special, 0, nullptr, true},
    {"NR", Reserved::Variable, 0, nullptr, true},
    {"FS", Reserved::Special, 0, " ", false},
    {"OFS", Reserved::Variable, 0, " ", false},
    {"ORS", Reserved::Variable, 0, "\n", false},
    {"OFMT", Reserved::Variable, 0, "%.6g", false},
    {"CONVFMT", Reserved::Variable, 0, "%.6g", false},
    {"RS", Reserved::Special, 0, "\n", false},
    {"FNR", Reserved::Variable, 0, nullptr, true},
    {"SUBSEP", Reserved::Variable, 0, "\034", false},
    {"ARGC", Reserved::Special, 0, nullptr, true},
};

void makebuiltins() {
  for (const BuiltinDef& b : builtintab) {
    Node* n = symlookup(b.name, false);
    n->type = b.handler ? BUILTIN : GETLINE;
    n->flags = 0;
    n->value.builtin = &b;
  }
}

void makereserved() {
  for (const Reserved& r : reservedtab) {
    if (r.kind == Reserved::Keyword) {
      Node* n = symlookup(r.name, false);
      n->type = KEYWORD;
      n->flags = 0;
      n->value.code = r.code;
      continue;
    }
    running = true;
    Node* v = symlookup(r.name, false);
    if (r.kind == Reserved::Special) v->flags |= F_SPECIAL;
    if (r.isint) {
      numscratch->value.ival = 0;
      assign(v, numscratch);
    } else if (std::strcmp(r.name, "FS") == 0 || std::strcmp(r.name, "RS") == 0) {
      // Kept for their side effects: the reader and splitter are chosen here.
      if (r.name[0] == 'F') FSnode = v; else RSnode = v;
      setstring(v, r.text, 0, std::strlen(r.text));
    } else {
      setstring(v, r.text, 0, std::strlen(r.text));
    }
    running = false;
  }
}

void keepreferences() {
  NRnode = symlookup("NR", false);
  FNRnode = symlookup("FNR", false);
  NFnode = symlookup("NF", false);
  OFMTnode = symlookup("OFMT", false);
  CONVFMTnode = symlookup("CONVFMT", false);
  OFSnode = symlookup("OFS", false);
  ORSnode = symlookup("ORS", false);
  RSnode = symlookup("RS", false);
  FSnode = symlookup("FS", false);
  ARGCnode = symlookup("ARGC", false);
  SUBSEPnode = symlookup("SUBSEP", false);
  ENVIRONnode = symlookup("ENVIRON", false);
  FILENAMEnode = symlookup("FILENAME", false);
  SYMTABnode = symlookup("SYMTAB", false);
}

Node* counter(Node* var) { return treenode(ASSIGN, var, treenode(ADD, var, truenode)); }

void fillenviron() {
  for (char** e = environ; e && *e; ++e) {
    const char* entry = *e;
    const char* eq = std::strchr(entry, '=');
    size_t sublen = eq ? static_cast<size_t>(eq - entry) : std::strlen(entry);
    const char* value = eq ? eq + 1 : "";
    // The subscript must end at its length: it is copied when '=' follows.
    Node* sub = strnode(entry, eq ? 1 : 0, sublen);
    Node* element = exprreduce(treenode(INDEX, ENVIRONnode, sub));
    setstring(element, value, 1, std::strlen(value));
  }
}

// The file an executable runs from, for messages: /proc/self/exe names
// it only by the link it is.
std::string selfname(const std::string& self) {
  if (self != "/proc/self/exe") return self;
  std::string buf(4096, '\0');
  ssize_t n = readlink(self.c_str(), buf.data(), buf.size());
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return self;
  buf.resize(static_cast<size_t>(n));
  return buf;
}

// Standard input, output and error that the runtime was started without
// get a placeholder, so that no file the program opens takes their
// number (and receives its output, or is read as its input). The
// placeholder is opened the wrong way round: reading standard input, or
// writing standard output, fails as it would on the closed descriptor.
void holdstandardstreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int held = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

struct Launch {
  int argc;
  char** argv;
  std::FILE* image;
};

[[noreturn]] void launch(const Launch& l) {
  setargv(l.argc, l.argv);
  std::FILE* image = l.image;
  std::string self;
  if (!image) {
    self = findself(l.argc, progname);
    image = self.empty() ? nullptr : std::fopen(self.c_str(), "rb");
    if (!image) fatalsys("Cannot open/read self (%s)\n", self.c_str());
    long offset = imageoffset(image);
    if (offset < 0 || std::fseek(image, offset, SEEK_SET) != 0) fatalsys("Bad seek");
    if (std::fgetc(image) == EOF) {
      // Nothing behind the executable itself: a bare runtime, or one that
      // was stripped after its image was attached.
      fatalbare("no program image is attached to %s", selfname(self).c_str());
    }
    std::fseek(image, offset, SEEK_SET);
  }
  programroot = loadimage(image);
  std::fclose(image);
  lexline = 0;
  decimalpoint = '.';
  running = true;
  if (use_environ) fillenviron();
  rundriver();
}

void* launchthread(void* arg) {
  stackguardinit(true);
  launch(*static_cast<Launch*>(arg));
}

// Runs the interpreter on a thread with a large stack; the process ends
// inside it through exit.
[[noreturn]] void runlaunch(Launch l) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, STACK_SIZE);
  pthread_t tid;
  if (pthread_create(&tid, &attr, launchthread, &l) != 0) {
    stackguardinit(false);
    launch(l);
  }
  pthread_join(tid, nullptr);
  std::exit(exitstatus);
}

// Options: only "--" and "-" are known. Returns the new argument count and
// moves argv so that argv[0] is the program name followed by the operands.
int takeoptions(int argc, char**& argv) {
  while (argc > 1 && argv[1][0] == '-') {
    if (std::strcmp(argv[1], "-") == 0) break;
    --argc;
    ++argv;
    if (std::strcmp(argv[0], "--") == 0) break;
    std::fprintf(stderr, "Unknown option \"-%s\"\n", argv[0] + 1);
    std::fprintf(stderr, "Usage: %s\n", progname);
    std::exit(1);
  }
  argv[0] = const_cast<char*>(progname);
  return argc;
}

}  // namespace

void runinit() {
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  streaminit();
  makeshared();
  makebuiltins();
  makereserved();
  keepreferences();
  nrincr = counter(NRnode);
  fnrincr = counter(FNRnode);
  fnrreset = treenode(ASSIGN, FNRnode, falsenode);
}

void setargv(int argc, char** argv) {
  ARGVnode = symlookup("ARGV", false);
  argvref = treenode(INDEX, ARGVnode, numscratch);
  running = true;
  numscratch->value.ival = argc;
  assign(ARGCnode, numscratch);
  for (int i = 0; i < argc; ++i) {
    numscratch->value.ival = i;
    Node* element = exprreduce(argvref);
    setstring(element, argv[i], F_CLASSIFY, std::strlen(argv[i]));
  }
  running = false;
}

std::string findself(int argc, const char* name) {
  if (access("/proc/self/exe", R_OK) == 0) return "/proc/self/exe";
  if (argc <= 0 || !name) return "";
  std::string prog = name;
  if (prog.find('/') != std::string::npos) return prog;
  if (access(prog.c_str(), R_OK) == 0) return prog;
  const char* path = std::getenv("PATH");
  if (!path) return "";
  std::string all = path;
  size_t start = 0;
  for (;;) {
    size_t end = all.find(':', start);
    std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = dir + "/" + prog;
    if (access(candidate.c_str(), R_OK) == 0) return candidate;
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

int vanemain(int argc, char** argv) {
  holdstandardstreams();
  progname = argv[0] ? argv[0] : "";
  runinit();
  argc = takeoptions(argc, argv);
  runlaunch({argc, argv, nullptr});
}

// The front end has taken its own options: every argument after the
// program name is an operand, "-x" and "--" included, as awk passes them.
void runimage(int argc, char** argv, std::FILE* image) {
  holdstandardstreams();
  progname = argv[0] ? argv[0] : "";
  runinit();
  runlaunch({argc, argv, image});
}

}  // namespace vane
