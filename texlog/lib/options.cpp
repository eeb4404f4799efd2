/*
 * Turns texlog's command line into Options with GNU getopt_long and maps each operand to the log
 * file it names. A line length taken from the environment text is applied first, so
 * --max-print-line given on the command line overrides it. Any bad option stops parsing: error
 * gets a message in getopt's own wording and the result is false. kUsage and kVersion hold the
 * help and version text.
 */
#include "texlog/lib/options.h"

#include <getopt.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "texlog/lib/text.h"

namespace texlog {

const char kUsage[] =
    "Usage: texlog [OPTION]... [LOG]...\n"
    "Report the errors, warnings and bad boxes in TeX logs, each with the\n"
    "source file and line it belongs to. With no LOG, or when LOG is -, read\n"
    "standard input. LOG may also name the document: paper.tex or paper means\n"
    "paper.log.\n"
    "\n"
    "      --format=FORMAT       gnu (FILE:LINE: error: MESSAGE, the default),\n"
    "                            json (JSON Lines), or logvane (the classic report)\n"
    "      --no-warnings         do not report warnings\n"
    "      --no-boxes            do not report over- and underfull boxes\n"
    "      --max-print-line=N    TeX wrapped the log's lines at N characters\n"
    "                            (default: $max_print_line, else 79)\n"
    "      --root=DIR            TeX ran in DIR (default: the log's folder);\n"
    "                            source files are resolved against it\n"
    "      --strict              count warnings and boxes as errors for the exit status\n"
    "  -q, --quiet               no summary on standard error\n"
    "      --help                display this help and exit\n"
    "      --version             output version information and exit\n"
    "\n"
    "Exit status: 0 if no error was found, 1 if errors were found, 2 if a log\n"
    "could not be read or the command line was wrong.\n";

#ifndef VANE_VERSION
#error "VANE_VERSION (the project's version) is defined by cmake/install.cmake"
#endif
const char kVersion[] = "texlog " VANE_VERSION "\n";

namespace {

// Long-only options get values from 256 up, above every single-byte short option. That lets the
// default branch tell a long option missing its argument (optopt >= 256) from an unknown short
// one.
enum LongOnly { kFormat = 256, kNoWarnings, kNoBoxes, kMaxPrintLine, kRoot, kStrict, kHelp, kVersionOption };

// Accepts only a whole decimal number from 1 up to INT_MAX. Null, "", "0" and "80x" all give false
// and leave value as it was; "79" sets 79.
bool parsecount(const char* text, int& value) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (*end != '\0' || v < 1 || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

bool parseoptions(int argc, char** argv, const char* maxprintline, Options& out, std::string& error) {
  static const option kOptions[] = {
      {"format", required_argument, nullptr, kFormat},
      {"no-warnings", no_argument, nullptr, kNoWarnings},
      {"no-boxes", no_argument, nullptr, kNoBoxes},
      {"max-print-line", required_argument, nullptr, kMaxPrintLine},
      {"root", required_argument, nullptr, kRoot},
      {"strict", no_argument, nullptr, kStrict},
      {"quiet", no_argument, nullptr, 'q'},
      {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersionOption},
      {nullptr, 0, nullptr, 0},
  };
  // An environment value that is not a valid count is ignored silently, not reported, and the
  // default stays.
  int fromenv = 0;
  if (parsecount(maxprintline, fromenv)) out.maxprintline = fromenv;
  optind = 0;  // start afresh (GNU getopt), so the parser can run more than once
  // With getopt's own messages off, each failure is described in error for the caller to print.
  opterr = 0;
  for (;;) {
    int longindex = -1;
    // The leading "+" stops at the first operand: in "a.log --strict", both words are taken as
    // operands.
    int c = getopt_long(argc, argv, "+q", kOptions, &longindex);
    if (c == -1) break;
    std::string_view value = optarg != nullptr ? optarg : "";
    switch (c) {
      case kFormat:
        if (value == "gnu") {
          out.format = Format::gnu;
        } else if (value == "json") {
          out.format = Format::json;
        } else if (value == "logvane") {
          out.format = Format::logvane;
        } else {
          error = "invalid format '" + std::string(value) + "' (choose gnu, json or logvane)";
          return false;
        }
        break;
      case kNoWarnings: out.warnings = false; break;
      case kNoBoxes: out.boxes = false; break;
      case kMaxPrintLine:
        // optarg is checked here, while the message uses value, which is empty when optarg is
        // null.
        if (!parsecount(optarg, out.maxprintline)) {
          error = "invalid line length '" + std::string(value) + "' for --max-print-line";
          return false;
        }
        break;
      case kRoot:
        out.hasroot = true;
        out.root = value;
        break;
      case kStrict: out.strict = true; break;
      case 'q': out.quiet = true; break;
      case kHelp: out.help = true; break;
      case kVersionOption: out.version = true; break;
      default:
        // getopt_long returns '?' for every failure here. optopt is 0 for an unrecognized long
        // option, and the option's character for an unknown short one.
        if (optopt >= 256) {
          for (const option& o : kOptions)
            if (o.val == optopt) error = std::string("option '--") + o.name + "' requires an argument";
        } else if (optopt > 0) {
          error = std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
        } else {
          // argv[optind - 1] is the argument getopt just rejected.
          error = std::string("unrecognized option '") + (optind > 0 ? argv[optind - 1] : "") + "'";
        }
        return false;
    }
  }
  for (int i = optind; i < argc; ++i) out.operands.emplace_back(argv[i]);
  return true;
}

// "-" and any name ending ".log" are kept as given. "paper.tex" and "paper.ltx" become
// "paper.log", and so does a plain "paper" that is not an existing regular file.
std::string logpathfor(const std::string& operand) {
  if (operand == "-" || endswith(operand, ".log")) return operand;
  struct stat info;
  // An existing regular file is read as the log itself, unless its name ends ".tex". This check
  // comes before the extension list, so an existing "paper.ltx" is returned unchanged.
  if (::stat(operand.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !endswith(operand, ".tex")) return operand;
  for (std::string_view ext : {".tex", ".ltx", ".latex"}) {
    if (endswith(operand, ext)) return operand.substr(0, operand.size() - ext.size()) + ".log";
  }
  return operand + ".log";
}

}  // namespace texlog
