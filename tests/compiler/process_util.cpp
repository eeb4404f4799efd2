// Child process runner for the command-line tests.
#include "tests/compiler/process_util.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testutil {

namespace {

// Reads the whole file as raw bytes into a string.
std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

}  // namespace

Outcome runprocess(const std::string& path, const std::vector<std::string>& args,
                   const std::string& scratch, const std::string& stdinfile,
                   const std::vector<std::string>& env) {
  std::string out = scratch + "/.stdout", err = scratch + "/.stderr";
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open(stdinfile.c_str(), O_RDONLY);
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child exits with 126 when it cannot open the files and with 127 when execv fails, so the
    // parent sees these as ordinary statuses.
    if (in < 0 || o < 0 || e < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    // execv takes non-const char pointers, so the path and arguments are copied into strings that
    // stay alive until the exec.
    std::vector<std::string> copy = args;
    std::string exe = path;
    std::vector<char*> argv{exe.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The runtime's own leak reports are not what these tests look at.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // Each entry is split at its first '='; an entry with no '=' sets an empty value. Because
    // these run after ASAN_OPTIONS is set, an entry can override it.
    for (const std::string& kv : env) {
      size_t eq = kv.find('=');
      ::setenv(kv.substr(0, eq).c_str(), eq == std::string::npos ? "" : kv.substr(eq + 1).c_str(), 1);
    }
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  // The parent waits before reading the files, so the child has finished writing them.
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  Outcome r;
  r.out = slurp(out);
  r.err = slurp(err);
  // A process killed by signal n reports 128+n, so SIGKILL (9) gives 137.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return r;
}

}  // namespace testutil
