// libFuzzer target: AWK programs generated from the input (with their own
// input records) run twice, with the specialised operations and with every
// node on its general operation. The two runs must print the same output
// and errors and end with the same status; a difference aborts with both.
// Each run is a child process, as a program ends by exiting.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "eval/specialised.h"
#include "runtime/start.h"
#include "tests/fuzz/awk_program_gen.h"
#include "tools/compiler/compile.h"
#include "tools/image/image_bytes.h"

namespace {

struct Outcome {
  std::string out, err;
  int status = 0;
  bool operator==(const Outcome&) const = default;
};

std::string scratch;  // a directory of this process's own

// A child ends with the program's status, before the fuzzer's own exit
// handler (registered earlier, so run later) could report an exit.
void endchild(int status, void*) {
  std::fflush(nullptr);
  _exit(status);
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

Outcome run(std::string image, const std::string& inputpath, bool specialise) {
  const std::string outpath = scratch + "/out", errpath = scratch + "/err";
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    int out = open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(99);
    alarm(10);
    on_exit(endchild, nullptr);
    vane::specialiseops = specialise;
    std::FILE* in = fmemopen(image.data(), image.size(), "rb");
    if (!in) _exit(98);
    std::string name = "gen", operand = inputpath;
    char* argv[] = {name.data(), operand.data(), nullptr};
    vane::runimage(2, argv, in);
  }
  Outcome o;
  int status = 0;
  if (pid < 0) std::abort();
  // The fuzzer's timer interrupts the wait every second.
  pid_t waited;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited != pid) std::abort();
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  o.out = slurp(outpath);
  o.err = slurp(errpath);
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/specialise_fuzz.XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  scratch = dir;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzgen::Bytes bytes(data, size);
  fuzzgen::ProgramGen gen(bytes);
  const std::string program = gen.program();
  const std::string input = gen.input();
  std::string image;
  try {
    image = vane::img::writeimage(vane::awkc::compileprogram({{"gen.awk", program}}));
  } catch (const vane::awkc::CompileError& e) {
    std::fprintf(stderr, "generated program does not compile: %s\n%s", e.what(), program.c_str());
    std::abort();
  }
  const std::string inputpath = scratch + "/input";
  std::ofstream(inputpath, std::ios::binary) << input;
  const Outcome specialised = run(image, inputpath, true);
  const Outcome general = run(image, inputpath, false);
  if (!(specialised == general)) {
    std::fprintf(stderr,
                 "specialised and general runs differ\n--- program\n%s--- input\n%s"
                 "--- specialised (status %d)\n%s%s--- general (status %d)\n%s%s",
                 program.c_str(), input.c_str(), specialised.status, specialised.out.c_str(),
                 specialised.err.c_str(), general.status, general.out.c_str(), general.err.c_str());
    std::abort();
  }
  return 0;
}
