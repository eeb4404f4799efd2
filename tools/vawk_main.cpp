// vawk: an awk-compatible front end. Compiles the program given on the
// command line, with -F and -v as initial values, and runs the image in this
// process through the runtime's entry point, passing on the operands.
#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/cli/readfile.h"
#include "tools/compiler/command_value.h"
#include "tools/compiler/compile.h"
#include "tools/image/image_bytes.h"

#if __has_include("runtime/start.h")
#include "runtime/start.h"
#define VAWK_HAS_RUNTIME 1
#endif

namespace {

constexpr int EXIT_FAULT = 2;

const char* const USAGE =
    "Usage: vawk [-F fs] [-v var=value]... [-f progfile]... ['program'] [operand...]\n";

[[noreturn]] void die(const std::string& msg) {
  std::cerr << "vawk: " << msg << "\n";
  std::exit(EXIT_FAULT);
}

std::string readfile(const std::string& path) {
  std::string text, error;
  if (!vane::cli::readwholefile(path, &text, &error)) die(error);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<vane::awkc::SourceFile> sources;
  vane::awkc::CompileOptions options;
  options.eager_split = vane::awkc::EagerSplit::WhenNFNamed;
  int c;
  // "+": options end at the first operand, as awk's do.
  while ((c = getopt(argc, argv, "+F:v:f:")) != -1) {
    std::string error;
    switch (c) {
      case 'F': {
        auto value = vane::awkc::decodefs(optarg, &error);
        if (!value) die(std::string("-F ") + optarg + ": " + error);
        options.assignments.emplace_back("FS", *value);
        break;
      }
      case 'v': {
        const char* eq = std::strchr(optarg, '=');
        if (!eq) die(std::string("-v needs var=value, not '") + optarg + "'");
        auto value = vane::awkc::decodevalue(eq + 1, &error);
        if (!value) die(std::string("-v ") + optarg + ": " + error);
        options.assignments.emplace_back(std::string(optarg, static_cast<size_t>(eq - optarg)), *value);
        break;
      }
      case 'f':
        sources.push_back({optarg, readfile(optarg)});
        break;
      default:
        std::cerr << USAGE;
        return EXIT_FAULT;
    }
  }
  if (sources.empty()) {
    if (optind >= argc) {
      std::cerr << USAGE;
      return EXIT_FAULT;
    }
    sources.push_back({"command line", argv[optind++], false});
  }
  std::string bytes;
  try {
    bytes = vane::img::writeimage(vane::awkc::compileprogram(sources, options));
  } catch (const vane::awkc::CompileError& e) {
    die(e.where());
  } catch (const vane::awkc::AssignmentError& e) {
    die(e.what());
  } catch (const vane::img::ImageError& e) {
    die(e.what());
  }
#ifdef VAWK_HAS_RUNTIME
  std::FILE* image = ::fmemopen(bytes.data(), bytes.size(), "rb");
  if (!image) die(std::string("cannot open the compiled image: ") + std::strerror(errno));
  // The runtime sees the program name, then the operands.
  std::vector<char*> args{argv[0]};
  for (int i = optind; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  vane::runimage(static_cast<int>(args.size()) - 1, args.data(), image);
#else
  die("this build has no runtime to run the program (runtime/start.h is missing)");
#endif
}
