// Pipes emulated with temporary files, and the command runner behind them
// and system(). An output pipe collects its text in a temporary file and
// runs its command when it is closed, with that file as standard input; an
// input pipe runs its command at once with standard output in a temporary
// file, which is then read. Temporary files never outlive the run: they are
// removed when their pipe closes, at exit, after a fatal error and when the
// process is ended by an interrupt, hangup or termination signal.
#include "io/pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/instream.h"
#include "runtime/diag.h"

extern char** environ;

namespace vane {

namespace {

constexpr int PIPES = 10;

// pipetab: one entry per pipe. `path` is malloc'd so that the signal
// handler can read it; `used` is set only once the path is complete.
struct Pipe {
  volatile sig_atomic_t used = 0;
  char* path = nullptr;
  std::FILE* out = nullptr;  // output pipe: the collecting stream
  InStream* in = nullptr;    // input pipe: the reading stream
  std::string command;       // output pipe: run at close
};
Pipe pipetab[PIPES];

uint16_t namecount = 0;  // the counter behind the .aaa, .aab, ... names

// Removes every temporary file; safe inside a signal handler.
void unlinktemps() {
  for (Pipe& p : pipetab)
    if (p.used && p.path) unlink(p.path);
}

const int deathsignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void ondeath(int sig) {
  unlinktemps();
  signal(sig, SIG_DFL);
  raise(sig);
}

// On the first pipe: the fatal path, exit and the signals that end the
// process remove the temporary files.
void guardtemps() {
  static bool done = false;
  if (done) return;
  done = true;
  fatalcleanup = removetemps;
  std::atexit(removetemps);
  for (int sig : deathsignals) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
      struct sigaction sa {};
      sa.sa_handler = ondeath;
      sigemptyset(&sa.sa_mask);
      sigaction(sig, &sa, nullptr);
    }
  }
}

[[maybe_unused]] const bool hooked = (fatalcleanup = removetemps, true);

bool isdir(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An absolute path under the directory named by ROOTDIR, when it is set.
std::string rootmap(const std::string& path) {
  const char* root = std::getenv("ROOTDIR");
  if (!root || (path[0] != '/' && path[0] != '\\')) return path;
  std::string r = root;
  if (!r.empty() && (r.back() == '/' || r.back() == '\\')) r.pop_back();
  return r + path;
}

std::string tempdir(const char* dir) {
  if (dir && isdir(dir)) return dir;
  const char* t = std::getenv("TMPDIR");
  if (t && isdir(t)) return t;
  std::string tmp = rootmap("/tmp");
  if (isdir(tmp)) return tmp;
  if (isdir(".")) return ".";
  return "";
}

// Creates a new temporary file (mode 0600, never an existing one) and
// returns its name and a read-write descriptor, or "" with the host error
// set.
std::string tempcreate(const char* dir, const char* prefix, int* fd) {
  *fd = -1;
  std::string d = tempdir(dir);
  if (d.empty()) {
    sethosterror(ENOENT);
    return "";
  }
  if (d.back() != '/' && d.back() != '\\') d += '/';
  d.append(prefix, strnlen(prefix, 4));
  static const char hex[] = "0123456789ABCDEF";
  unsigned pid = static_cast<unsigned>(getpid()) & 0xffff;
  for (int shift = 12; shift >= 0; shift -= 4) d += hex[(pid >> shift) & 15];
  d += '.';
  constexpr unsigned NAMES = 26 * 26 * 26;
  for (unsigned tries = 0; tries < NAMES; ++tries) {
    unsigned k = namecount % NAMES;
    namecount = static_cast<uint16_t>(namecount + 1);
    std::string name = d;
    name += static_cast<char>('a' + k / 676);
    name += static_cast<char>('a' + k / 26 % 26);
    name += static_cast<char>('a' + k % 26);
    int f = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (f >= 0) {
      *fd = f;
      return name;
    }
    if (errno != EEXIST) break;
  }
  sethosterror(errno);
  return "";
}

// Takes a free pipetab entry and its temporary file; -1 when there is none.
int pipecreate(int* fd) {
  int i = 0;
  while (i < PIPES && pipetab[i].used) ++i;
  if (i == PIPES) {
    sethosterror(EMFILE);
    return -1;
  }
  guardtemps();
  std::string name = tempcreate(nullptr, "pi$$", fd);
  if (name.empty()) return -1;
  pipetab[i].path = strdup(name.c_str());
  if (!pipetab[i].path) {
    close(*fd);
    unlink(name.c_str());
    sethosterror(ENOMEM);
    return -1;
  }
  pipetab[i].used = 1;
  return i;
}

void piperelease(int i) {
  Pipe& p = pipetab[i];
  p.used = 0;
  if (p.path) unlink(p.path);
  std::free(p.path);
  p.path = nullptr;
  p.out = nullptr;
  p.in = nullptr;
  p.command.clear();
}

// Runs the command through the interpreter with standard input and output
// redirected to the given descriptors (-1: inherited); the status word.
int runshell(const char* command, int infd, int outfd) {
  const char* interp = std::getenv("SHELL");
  const char* sw = "-c";
  if (!interp) {
    interp = std::getenv("COMSPEC");
    sw = "/c";
  }
  if (!interp) {
    sethosterror(ENOENT);
    return -1;
  }
  if (!command) return access(interp, X_OK) == 0 ? 1 : 0;

  // The runtime ignores interrupt and quit while the child runs; the child
  // starts with the default handlers (unless interrupts were ignored
  // already) and with the default for broken pipes.
  struct sigaction ign {}, oldint, oldquit, oldchld;
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGINT, &ign, &oldint);
  sigaction(SIGQUIT, &ign, &oldquit);
  sigaction(SIGCHLD, nullptr, &oldchld);
  if (oldchld.sa_handler == SIG_IGN) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGCHLD, &dfl, nullptr);
  }
  sigset_t defaults;
  sigemptyset(&defaults);
  if (oldint.sa_handler != SIG_IGN) sigaddset(&defaults, SIGINT);
  if (oldquit.sa_handler != SIG_IGN) sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (infd >= 0) posix_spawn_file_actions_adddup2(&actions, infd, 0);
  if (outfd >= 0) posix_spawn_file_actions_adddup2(&actions, outfd, 1);

  std::string a0 = interp, a1 = sw, a2 = command;
  char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
  pid_t pid;
  int err = posix_spawn(&pid, interp, &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);

  int status = -1;
  if (err != 0) {
    sethosterror(err);
  } else {
    int st;
    pid_t r;
    while ((r = waitpid(pid, &st, 0)) < 0 && errno == EINTR) {
    }
    if (r < 0) {
      sethosterror(errno);
    } else if (WIFEXITED(st)) {
      status = WEXITSTATUS(st) * 256;
    } else if (WIFSIGNALED(st)) {
      int sig = WTERMSIG(st);
      status = ((128 + sig) & 255) * 256 + (sig & 255);
    }
  }
  sigaction(SIGINT, &oldint, nullptr);
  sigaction(SIGQUIT, &oldquit, nullptr);
  sigaction(SIGCHLD, &oldchld, nullptr);
  return status;
}

}  // namespace

int shellrun(const char* command) { return runshell(command, -1, -1); }

std::string tempname(const char* dir, const char* prefix) {
  int fd;
  std::string name = tempcreate(dir, prefix, &fd);
  if (fd >= 0) close(fd);
  return name;
}

std::FILE* pipeopenw(const char* command) {
  int fd;
  int i = pipecreate(&fd);
  if (i < 0) return nullptr;
  std::FILE* f = fdopen(fd, "w");
  if (!f) {
    sethosterror(errno);
    close(fd);
    piperelease(i);
    return nullptr;
  }
  pipetab[i].out = f;
  pipetab[i].command = command;
  return f;
}

// Closes the stream (f is no longer valid afterwards), then runs the
// command on the collected text and removes the file.
int pipeclosew(std::FILE* f) {
  int i = 0;
  while (i < PIPES && !(pipetab[i].used && pipetab[i].out == f)) ++i;
  int result = std::fclose(f) == 0 ? 0 : -1;
  if (i == PIPES) return result;
  int fd = open(pipetab[i].path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    sethosterror(errno);
    result = -1;
  } else {
    if (runshell(pipetab[i].command.c_str(), fd, -1) == -1) result = -1;
    close(fd);
  }
  piperelease(i);
  return result;
}

InStream* pipeopenr(const char* command) {
  int fd;
  int i = pipecreate(&fd);
  if (i < 0) return nullptr;
  // A command that cannot be run leaves nothing behind.
  if (runshell(command, -1, fd) == -1 || lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    piperelease(i);
    return nullptr;
  }
  pipetab[i].in = new InStream(fd, true);
  return pipetab[i].in;
}

// Closes and deletes the stream, then removes the file.
int pipecloser(InStream* s) {
  int i = 0;
  while (i < PIPES && !(pipetab[i].used && pipetab[i].in == s)) ++i;
  int result = s->close();
  delete s;
  if (i < PIPES) piperelease(i);
  return result;
}

void removetemps() {
  for (int i = 0; i < PIPES; ++i)
    if (pipetab[i].used) piperelease(i);
}

}  // namespace vane
