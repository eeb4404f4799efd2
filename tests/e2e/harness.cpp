/*
 * Runs a built executable as a child process via fork and execv, with its standard input, output
 * and error on three pipes. A single poll loop feeds the input without blocking and drains both
 * outputs, so a child that writes a lot while reading its input cannot deadlock the runner. The
 * loop ends when both output pipes reach end of file, and the wait status is then mapped to a
 * number. awk and check build on run for vawk; the remaining helpers make temporary directories
 * and read and write whole files.
 */
#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

extern char** environ;

namespace e2e {

// VANE_BIN_DIR is fixed when the harness is built; the path is joined without checking that the
// file exists.
std::string bin(const std::string& name) { return std::string(VANE_BIN_DIR) + "/" + name; }

// The child's environment: the test runner's, then what the test asks for.
static void setenvironment(const Options& opt) {
  // Names are removed first and then entries are set, so a name in both lists ends up set. The
  // split is at the first '=': "A=b=c" sets A to "b=c", and an entry with no '=' sets the name to
  // an empty value.
  for (const auto& name : opt.unsetenv) ::unsetenv(name.c_str());
  for (const auto& kv : opt.env) {
    auto eq = kv.find('=');
    ::setenv(kv.substr(0, eq).c_str(), eq == std::string::npos ? "" : kv.substr(eq + 1).c_str(), 1);
  }
}

Result run(const std::string& exe, const std::vector<std::string>& args, const Options& opt) {
  int in[2], out[2], err[2];
  // If any pipe cannot be made, the default Result is returned, with status -1.
  if (pipe(in) || pipe(out) || pipe(err)) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must keep only descriptors 0 to 2. If it kept in[1], its own standard input would
    // never reach end of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    setenvironment(opt);
    // The runner ignores broken pipes for itself; the program under test
    // starts with the default, as from a shell.
    signal(SIGPIPE, SIG_DFL);
    // A failed chdir exits with 127, the same as a failed execv, so both show up as status 127.
    if (!opt.cwd.empty() && chdir(opt.cwd.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    std::string a0 = opt.argv0.empty() ? exe : opt.argv0;
    argv.push_back(a0.data());
    // execv takes non-const char pointers, so the arguments are copied into strings the child may
    // point into.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  // The parent closes the child's ends so that reads on out[0] and err[0] see end of file once the
  // child exits.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // With SIGPIPE ignored, writing to a child that has already exited fails with an error instead
  // of killing the test runner; the k < 0 branch below then closes the pipe.
  signal(SIGPIPE, SIG_IGN);
  Result r;
  size_t written = 0;
  // Without O_NONBLOCK, a large input could block write while the child waits for its full output
  // pipe to be drained.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  if (opt.input.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  struct pollfd fds[3];
  bool outopen = true, erropen = true;
  char buf[65536];
  while (outopen || erropen) {
    int n = 0;
    // The slots are fixed: 0 is stdout, 1 is stderr, and 2 is stdin only while it is open.
    fds[n++] = {out[0], static_cast<short>(outopen ? POLLIN : 0), 0};
    fds[n++] = {err[0], static_cast<short>(erropen ? POLLIN : 0), 0};
    if (in[1] >= 0) fds[n++] = {in[1], POLLOUT, 0};
    if (poll(fds, n, -1) < 0) break;
    if (fds[0].revents) {
      ssize_t k = read(out[0], buf, sizeof buf);
      if (k <= 0) outopen = false; else r.out.append(buf, k);
    }
    if (fds[1].revents) {
      ssize_t k = read(err[0], buf, sizeof buf);
      if (k <= 0) erropen = false; else r.err.append(buf, k);
    }
    // The n == 3 test makes sure fds[2] was filled in during this pass.
    if (in[1] >= 0 && n == 3 && fds[2].revents) {
      ssize_t k = write(in[1], opt.input.data() + written, opt.input.size() - written);
      if (k > 0) written += k;
      // Input of 100000 bytes might go in as 65536 and then 34464. Once written reaches 100000, or
      // a write fails, the pipe is closed so the child sees end of file.
      if (k < 0 || written == opt.input.size()) {
        close(in[1]);
        in[1] = -1;
      }
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  // Exit 3 gives 3, and death by signal 9 gives 128 + 9 = 137.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

Result awk(const std::string& program, const std::string& input,
           const std::vector<std::string>& operands, const Options& opt) {
  std::vector<std::string> args{program};
  args.insert(args.end(), operands.begin(), operands.end());
  Options o = opt;
  o.input = input;
  // When the caller gives no argv0, argv[0] is the bare name rather than the full build path.
  if (o.argv0.empty()) o.argv0 = "vawk";
  return run(bin("vawk"), args, o);
}

std::string tempdir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vane-e2e-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place; on failure the result is an empty string.
  char* p = mkdtemp(tmpl.data());
  return p ? std::string(p) : std::string();
}

void removetree(const std::string& dir) {
  std::error_code ec;
  // The error_code overload makes a failed removal silent instead of throwing.
  std::filesystem::remove_all(dir, ec);
}

void writefile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

std::string readfile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void check(const Case& c) {
  SCOPED_TRACE(c.name);
  Result r = awk(c.program, c.input, c.operands);
  EXPECT_EQ(r.out, c.out) << "program: " << c.program;
  EXPECT_EQ(r.err, c.err) << "program: " << c.program;
  EXPECT_EQ(r.status, c.status) << "program: " << c.program;
  // Only a stdout mismatch writes the actual text, to e2e-actual-<name>.out one directory above
  // the bin directory.
  if (r.out != c.out) {
    writefile(std::string(VANE_BIN_DIR) + "/../e2e-actual-" + c.name + ".out", r.out);
  }
}

}  // namespace e2e
