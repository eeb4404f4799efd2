// texlog: reports the errors, warnings and bad boxes of TeX logs with the
// source file and line each belongs to. See docs/texlog.md.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "texlog/lib/driver.h"
#include "texlog/lib/options.h"

int main(int argc, char** argv) {
  texlog::Options options;
  std::string error;
  if (!texlog::parseoptions(argc, argv, std::getenv("max_print_line"), options, error)) {
    std::fprintf(stderr, "texlog: %s\nTry 'texlog --help' for more information.\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(texlog::kUsage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
  }
  if (options.version) {
    std::fputs(texlog::kVersion, stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
  }
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  return texlog::runlogs(options, stdout, stderr);
}
