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
// Defined only when the runtime header exists. Without it vawk still compiles programs but dies
// before running them.
#define VAWK_HAS_RUNTIME 1
#endif

namespace {

// Used for a compile failure or a bad command line; the running program's own status comes from
// the runtime.
constexpr int EXIT_FAULT = 2;

const char* const USAGE =
    "Usage: vawk [-F fs] [-v var=value]... [-f progfile]... ['program'] [operand...]\n";

const char* const HELP =
    "Usage: vawk [-F fs] [-v var=value]... [-f progfile]... ['program'] [operand...]\n"
    "Run an AWK program over the operands (files, - for standard input, and\n"
    "var=value assignments), or over standard input when there are none.\n"
    "\n"
    "  -F fs            give FS an initial value (t alone means a tab)\n"
    "  -v var=value     give a variable an initial value (repeatable)\n"
    "  -f progfile      read the program from progfile (repeatable; - is standard input)\n"
    "      --help       display this help and exit\n"
    "      --version    output version information and exit\n"
    "\n"
    "Exit status: the program's (0, 1 after a runtime error or an input file that\n"
    "could not be opened, or the value given to exit); 2 if the program does not\n"
    "compile or the command line is wrong.\n";

#ifndef VANE_VERSION
#error "VANE_VERSION (the project's version) is defined by cmake/install.cmake"
#endif
const char* const VERSION = "vawk " VANE_VERSION "\n";
// Long-only option codes start at 256, above every option character.
enum LongOnly { OPT_HELP = 256, OPT_VERSION };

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
  // vawk has no option to change this setting, so every image it builds uses WhenNFNamed.
  options.eager_split = vane::awkc::EagerSplit::WhenNFNamed;
  static const option longopts[] = {{"help", no_argument, nullptr, OPT_HELP},
                                    {"version", no_argument, nullptr, OPT_VERSION},
                                    {nullptr, 0, nullptr, 0}};
  int c;
  // "+": options end at the first operand, as awk's do.
  while ((c = getopt_long(argc, argv, "+F:v:f:", longopts, nullptr)) != -1) {
    // One error string per option, filled by decodefs() or decodevalue() when decoding fails.
    std::string error;
    switch (c) {
      case 'F': {
        auto value = vane::awkc::decodefs(optarg, &error);
        if (!value) die(std::string("-F ") + optarg + ": " + error);
        options.assignments.emplace_back("FS", *value);
        break;
      }
      case 'v': {
        // The split is at the first '=', so the value may itself contain '='.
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
      case OPT_HELP:
        std::cout << HELP;
        return std::cout.flush() ? 0 : EXIT_FAULT;
      case OPT_VERSION:
        std::cout << VERSION;
        return std::cout.flush() ? 0 : EXIT_FAULT;
      default:
        std::cerr << USAGE;
        return EXIT_FAULT;
    }
  }
  // Without -f, the first operand is the program text; with no operand at all there is nothing to
  // run.
  if (sources.empty()) {
    if (optind >= argc) {
      std::cerr << USAGE;
      return EXIT_FAULT;
    }
    // After this, optind points at the first operand handed to the runtime.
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
  // The stream reads straight from `bytes`, which must stay alive while runimage() uses it.
  std::FILE* image = ::fmemopen(bytes.data(), bytes.size(), "rb");
  if (!image) die(std::string("cannot open the compiled image: ") + std::strerror(errno));
  // The runtime sees the program name, then the operands.
  std::vector<char*> args{argv[0]};
  // argv[0] is kept as the program name, and only the operands after the options and program text
  // follow.
  for (int i = optind; i < argc; ++i) args.push_back(argv[i]);
  // argv-style array: the count passed below leaves out the final null.
  args.push_back(nullptr);
  vane::runimage(static_cast<int>(args.size()) - 1, args.data(), image);
#else
  // Reached only in builds without the runtime, and only after the program has compiled.
  die("this build has no runtime to run the program (runtime/start.h is missing)");
#endif
}
