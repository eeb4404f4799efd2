/*
 * Test helpers that build a log-analysis pipeline over an in-memory string, run the built texlog
 * binary as a child process, and handle the fixture and scratch files. analysetext passes text
 * through MemorySource, LineReader and LogicalLines, in that order, into analyse, and a local sink
 * keeps each Problem in the order reported. runtexlog connects the child's three standard streams
 * to pipes and polls them until both output streams reach end of file. The other helpers read and
 * write whole files, make and remove temporary folders, list fixtures, and render reader output as
 * strings tests can compare.
 */
#include "texlog/tests/support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "texlog/lib/line_reader.h"
#include "texlog/lib/logical_lines.h"

namespace texlog::test {

namespace fs = std::filesystem;

// TEXLOG_SOURCE_DIR and TEXLOG_BIN are compile-time macros, so these paths are fixed when the
// tests are built.
std::string sourcedir() { return TEXLOG_SOURCE_DIR; }
std::string fixturesdir() { return sourcedir() + "/texlog/tests/fixtures"; }
std::string executable() { return TEXLOG_BIN; }

namespace {

// A ProblemSink that only appends, so analysetext can return the problems in the order analyse
// reported them.
class Collect : public ProblemSink {
 public:
  void report(const Problem& p) override { problems.push_back(p); }
  std::vector<Problem> problems;
};

}  // namespace

std::vector<Problem> analysetext(const std::string& log, const std::string& root, bool checkfiles, int maxprintline) {
  MemorySource source(log);
  LineReader reader(source);
  // maxprintline sets where LogicalLines treats a physical line as wrapped; the default of 79 is
  // declared in the header.
  LogicalLines lines(reader, maxprintline);
  Collect sink;
  AnalysisOptions options;
  options.root = root;
  options.checkfiles = checkfiles;
  analyse(lines, options, sink);
  return sink.problems;
}

std::string where(const Problem& p) {
  if (p.line > 0 && !p.file.empty()) {
    std::string file = p.file;
    while (file.rfind("./", 0) == 0) file.erase(0, 2);
    return file + ":" + std::to_string(p.line);
  }
  if (p.output) return "log page " + std::to_string(p.page);
  return "log";
}

Outcome runtexlog(const std::vector<std::string>& args, const std::string& input, const std::string& cwd,
              const std::vector<std::string>& env) {
  int in[2], out[2], err[2];
  // If any pipe fails, the default Outcome is returned, with empty output and status -1, and no
  // child is started.
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  pid_t pid = fork();
  // Child side: it wires the pipe ends to descriptors 0, 1 and 2 and closes all six originals. An
  // open write end left in the child would stop the parent from ever seeing end of file on that
  // stream.
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    // Exit codes 126 (chdir failed) and 127 (exec failed) are how the parent learns about a failed
    // setup, since the child cannot report it any other way.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    // putenv keeps the pointer it is given, so each entry is strdup'd to stay valid after the
    // loop's string goes away.
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    std::vector<char*> argv;
    std::string exe = executable();
    argv.push_back(exe.data());
    // argv needs mutable char pointers, so a copy of args supplies the storage. Both exe and the
    // copy outlive the execv call.
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  // Parent side: it closes the child's ends so that reads return 0 once the child exits and stdin
  // sees end of file when in[1] is closed.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  Outcome run;
  std::size_t written = 0;
  // With no input, stdin is closed at once so a child reading it sees end of file. Otherwise the
  // write end is made non-blocking, so a large input cannot block the parent while the child waits
  // for its full output pipes to be drained.
  if (input.empty()) {
    close(in[1]);
    in[1] = -1;
  } else {
    fcntl(in[1], F_SETFL, O_NONBLOCK);
  }
  bool outopen = true, erropen = true;
  char buffer[65536];
  while (outopen || erropen) {
    pollfd fds[3];
    int n = 0;
    if (outopen) fds[n++] = {out[0], POLLIN, 0};
    if (erropen) fds[n++] = {err[0], POLLIN, 0};
    // Once in[1] is closed it is -1 and is no longer polled. The loop ends only when both output
    // streams are closed; stdin does not keep it running.
    if (in[1] >= 0) fds[n++] = {in[1], POLLOUT, 0};
    if (poll(fds, n, -1) < 0) break;
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in[1]) {
        ssize_t w = write(in[1], input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        // A write error or a complete write closes stdin, so the child sees end of file after
        // exactly the input bytes.
        if (w < 0 || written == input.size()) {
          close(in[1]);
          in[1] = -1;
        }
        continue;
      }
      ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      bool isout = fds[i].fd == out[0];
      // A read error is treated like end of file: that stream stops being polled.
      if (r <= 0) {
        (isout ? outopen : erropen) = false;
        continue;
      }
      (isout ? run.out : run.err).append(buffer, static_cast<std::size_t>(r));
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal reports 128 plus the signal number, so a SIGKILL gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// A file that cannot be opened gives an empty string rather than an error.
std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writefile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string tempdir() {
  std::string pattern = (fs::temp_directory_path() / "texlog-test-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX in place, so pattern becomes the created path. On failure the
  // result is an empty string.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

void removetree(const std::string& path) {
  std::error_code ignored;
  // The error_code overload reports problems through ignored instead of throwing, so removing a
  // missing or partly removed tree is silent.
  fs::remove_all(path, ignored);
}

std::vector<std::string> filesunder(const std::string& dir, const std::string& suffix) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::string name = entry.path().string();
    // The suffix is matched against the whole path string, and the final sort makes the order
    // stable whatever order the directory walk produces.
    if (entry.is_regular_file() && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string keepactual(const std::string& name, const std::string& text) {
  // The folder sits two levels above the executable, next to its parent folder. Slashes in name
  // become underscores, so "errors/one.log" is written as texlog-actual/errors_one.log.
  fs::path dir = fs::path(executable()).parent_path().parent_path() / "texlog-actual";
  fs::create_directories(dir);
  std::string file = name;
  std::replace(file.begin(), file.end(), '/', '_');
  fs::path path = dir / file;
  writefile(path.string(), text);
  return path.string();
}

std::vector<std::string> drain(LineReader& reader) {
  PhysicalLine line;
  std::vector<std::string> lines;
  while (reader.next(line)) lines.push_back(std::to_string(line.number) + (line.cut ? "+" : ":") + std::string(line.text));
  return lines;
}

}  // namespace texlog::test
