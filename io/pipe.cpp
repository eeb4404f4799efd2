// Pipes to and from commands, and the command runner behind them and
// system(). A pipe is a real pipe: the command starts when the stream
// opens and runs beside the program, so an input pipe is read line by line
// while its command still writes, and an output pipe's command reads what
// the program prints as the stream's buffer fills or is closed. close
// waits for the command. The interpreter is always /bin/sh with -c, as
// SHELL names a person's interactive shell, whose syntax may differ.
#include "io/pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "io/instream.h"
#include "model/diag.h"

extern char** environ;

namespace vane {

namespace {

const char* const INTERPRETER = "/bin/sh";

// pipetab: one entry per open pipe, with the command's process.
struct Pipe {
  pid_t pid = 0;             // 0: the entry is free
  std::FILE* out = nullptr;  // output pipe: the stream writing into it
  InStream* in = nullptr;    // input pipe: the stream reading from it
};
Pipe pipetab[PIPES];

int freepipe() {
  for (int i = 0; i < PIPES; ++i)
    if (pipetab[i].pid == 0) return i;
  return -1;
}

// The signals a child starts with at their default action: interrupt and
// quit unless the runtime was started ignoring them, and broken pipes.
void childsignals(sigset_t* defaults) {
  struct sigaction cur;
  sigemptyset(defaults);
  if (sigaction(SIGINT, nullptr, &cur) == 0 && cur.sa_handler != SIG_IGN) sigaddset(defaults, SIGINT);
  if (sigaction(SIGQUIT, nullptr, &cur) == 0 && cur.sa_handler != SIG_IGN) sigaddset(defaults, SIGQUIT);
  sigaddset(defaults, SIGPIPE);
}

// Starts /bin/sh -c command with standard input and output on the given
// descriptors (-1: inherited). The process id, or -1 with the host error
// set.
pid_t spawnshell(const char* command, int infd, int outfd, const sigset_t& defaults) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (infd >= 0) posix_spawn_file_actions_adddup2(&actions, infd, 0);
  if (outfd >= 0) posix_spawn_file_actions_adddup2(&actions, outfd, 1);

  std::string a0 = INTERPRETER, a1 = "-c", a2 = command;
  char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
  pid_t pid;
  int err = posix_spawn(&pid, INTERPRETER, &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    sethosterror(err);
    return -1;
  }
  return pid;
}

// Runs while the runtime waits for a child: interrupt and quit are
// ignored, so that they end the child, not the program; a SIGCHLD that
// was ignored is made default for the wait, or the child's status would
// be discarded.
class WaitSignals {
 public:
  WaitSignals() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &oldint_);
    sigaction(SIGQUIT, &ign, &oldquit_);
    sigaction(SIGCHLD, nullptr, &oldchld_);
    if (oldchld_.sa_handler == SIG_IGN) {
      struct sigaction dfl {};
      dfl.sa_handler = SIG_DFL;
      sigemptyset(&dfl.sa_mask);
      sigaction(SIGCHLD, &dfl, nullptr);
    }
  }
  ~WaitSignals() {
    sigaction(SIGINT, &oldint_, nullptr);
    sigaction(SIGQUIT, &oldquit_, nullptr);
    sigaction(SIGCHLD, &oldchld_, nullptr);
  }
  WaitSignals(const WaitSignals&) = delete;
  WaitSignals& operator=(const WaitSignals&) = delete;

 private:
  struct sigaction oldint_, oldquit_, oldchld_;
};

// Waits for the child; its status word, or -1 with the host error set.
int waitchild(pid_t pid) {
  int st;
  pid_t r;
  while ((r = waitpid(pid, &st, 0)) < 0 && errno == EINTR) {
  }
  if (r < 0) {
    sethosterror(errno);
    return -1;
  }
  if (WIFEXITED(st)) return WEXITSTATUS(st) * 256;
  if (WIFSIGNALED(st)) {
    int sig = WTERMSIG(st);
    return ((128 + sig) & 255) * 256 + (sig & 255);
  }
  return -1;
}

// A new pipe for entry i, started with its command: `ours` receives the
// runtime's end of it. `childend` is 0 when the command reads the pipe,
// 1 when it writes it. False with the host error set.
bool startpipe(int i, const char* command, int childend, int* ours) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    sethosterror(errno);
    return false;
  }
  sigset_t defaults;
  childsignals(&defaults);
  int theirs = childend == 0 ? fds[0] : fds[1];
  *ours = childend == 0 ? fds[1] : fds[0];
  pid_t pid = childend == 0 ? spawnshell(command, theirs, -1, defaults)
                            : spawnshell(command, -1, theirs, defaults);
  close(theirs);
  if (pid < 0) {
    int saved = errno;
    close(*ours);
    sethosterror(saved);
    return false;
  }
  pipetab[i] = Pipe{pid, nullptr, nullptr};
  return true;
}

int findpipe(const std::FILE* out, const InStream* in) {
  for (int i = 0; i < PIPES; ++i)
    if (pipetab[i].pid != 0 && pipetab[i].out == out && pipetab[i].in == in) return i;
  return -1;
}

// Waits for the command of entry i and frees the entry.
void endpipe(int i) {
  {
    WaitSignals waiting;
    waitchild(pipetab[i].pid);
  }
  pipetab[i] = Pipe{};
}

// Closes an output stream with broken pipes ignored for the moment: a
// command that ended without reading all its input is its own business.
int closequietly(std::FILE* f) {
  struct sigaction ign {}, old;
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGPIPE, &ign, &old);
  errno = 0;
  int r = std::fclose(f);
  int err = errno;
  sigaction(SIGPIPE, &old, nullptr);
  if (r == 0 || err == EPIPE) return 0;
  sethosterror(err);
  return -1;
}

}  // namespace

bool pipesexhausted() { return freepipe() < 0; }

int shellrun(const char* command) {
  if (!command) return access(INTERPRETER, X_OK) == 0 ? 1 : 0;
  // The child's defaults are chosen before the runtime ignores interrupts
  // for the wait, which the child must not inherit.
  sigset_t defaults;
  childsignals(&defaults);
  WaitSignals waiting;
  pid_t pid = spawnshell(command, -1, -1, defaults);
  if (pid < 0) return -1;
  return waitchild(pid);
}

std::FILE* pipeopenw(const char* command) {
  int i = freepipe();
  if (i < 0) {
    sethosterror(EMFILE);
    return nullptr;
  }
  int fd;
  if (!startpipe(i, command, 0, &fd)) return nullptr;
  std::FILE* f = fdopen(fd, "w");
  if (!f) {
    sethosterror(errno);
    close(fd);
    endpipe(i);
    return nullptr;
  }
  pipetab[i].out = f;
  return f;
}

int pipeclosew(std::FILE* f) {
  int i = findpipe(f, nullptr);
  int result = closequietly(f);
  if (i >= 0) endpipe(i);
  return result;
}

InStream* pipeopenr(const char* command) {
  int i = freepipe();
  if (i < 0) {
    sethosterror(EMFILE);
    return nullptr;
  }
  int fd;
  if (!startpipe(i, command, 1, &fd)) return nullptr;
  pipetab[i].in = new InStream(fd, true);
  return pipetab[i].in;
}

int pipecloser(InStream* s) {
  int i = findpipe(nullptr, s);
  int result = s->close();
  delete s;
  if (i >= 0) endpipe(i);
  return result;
}

}  // namespace vane
