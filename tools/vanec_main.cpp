// vanec: the AWK compiler and image tool. Compiles AWK programs to images
// (or to standalone executables: the runtime with the image attached), lists
// images as text and assembles listings back into images.
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/cli/readfile.h"
#include "tools/compiler/command_value.h"
#include "tools/compiler/compile.h"
#include "tools/image/image_bytes.h"
#include "tools/image/listing_reader.h"
#include "tools/image/listing_writer.h"

namespace {

// The single failure status, as USAGE promises: every error path goes through die() or exits with
// it.
constexpr int EXIT_FAULT = 2;

const char* const USAGE =
    "Usage: vanec [options] [-f progfile]... ['program' | progfile]\n"
    "       vanec -d image [-o listing]\n"
    "       vanec -a listing [-o image | -x -o executable]\n"
    "Options:\n"
    "  -f FILE          read program text from FILE (repeatable; - is standard input)\n"
    "  -e TEXT          take TEXT as program text (repeatable)\n"
    "  -o FILE          write the result to FILE (default: standard output)\n"
    "  -l, --listing    write the image's listing instead of its bytes\n"
    "  -x               write a standalone executable: the runtime with the image attached\n"
    "  -r, --runtime P  the runtime executable that -x attaches to\n"
    "  -s, --eager-split  mark the image to split every record into fields at once\n"
    "  -v var=value     give a variable an initial value\n"
    "  -F fs            give FS an initial value\n"
    "  -d, --dump FILE  list an image, or the image attached to an executable\n"
    "  -a, --assemble FILE  build the image a listing describes\n"
    "  -h, --help       show this text\n"
    "      --version    show the version\n"
    "Exit status: 0 on success, 2 for any error.\n";

#ifndef VANE_VERSION
#error "VANE_VERSION (the project's version) is defined by cmake/install.cmake"
#endif
const char* const VERSION = "vanec " VANE_VERSION "\n";
// Above every character value, so this long-only option cannot collide with a short option letter
// that getopt_long returns.
constexpr int OPT_VERSION = 256;

// Ends the process. Callers count on it never returning, as findruntime() and loadimage() do in
// their last branches.
[[noreturn]] void die(const std::string& msg) {
  std::cerr << "vanec: " << msg << "\n";
  std::exit(EXIT_FAULT);
}

// A file that cannot be read ends the program with readwholefile's message.
std::string readfile(const std::string& path) {
  std::string text, error;
  if (!vane::cli::readwholefile(path, &text, &error)) die(error);
  return text;
}

// stat() follows symbolic links, so a link to a regular file counts. A missing path or a directory
// gives false.
bool isregularfile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// readlink() does not NUL-terminate, so only the n bytes it reports are used. Reading
// /proc/self/exe works on Linux. The result keeps its trailing slash, or is empty when the link
// cannot be read, in which case findruntime() looks for "vane" relative to the working directory.
std::string selfdirectory() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The runtime that -x attaches images to: --runtime, a vane next to this
// vanec (the build's bin/ folder, or where both are installed), or the
// runtime this build made.
std::string findruntime(const std::string& given) {
  // A path given with --runtime is used unchecked; a bad one fails later when readfile() opens it.
  if (!given.empty()) return given;
  std::string sibling = selfdirectory() + "vane";
  if (isregularfile(sibling)) return sibling;
#ifdef VANE_RUNTIME_PATH
  if (isregularfile(VANE_RUNTIME_PATH)) return VANE_RUNTIME_PATH;
#endif
  die("cannot find the vane runtime for -x (give it with --runtime)");
}

// `binary` guards a terminal on standard output, and `executable` selects mode 0755 for a new
// file.
void writeoutput(const std::string& path, const std::string& data, bool binary, bool executable) {
  if (path.empty()) {
    if (binary && ::isatty(STDOUT_FILENO))
      die("refusing to write image bytes to a terminal (use -o FILE or -l)");
    std::cout.write(data.data(), static_cast<std::streamsize>(data.size()));
    std::cout.flush();
    if (!std::cout) die("cannot write to standard output");
    return;
  }
  struct stat st;
  // Only a path that already exists and is not a regular file takes this branch. A missing path or
  // a regular file goes the temporary-file way below.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A device or a pipe is written as it is; only files are replaced.
    std::ofstream out(path, std::ios::binary);
    if (!out) die("cannot open " + path + ": " + std::strerror(errno));
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    if (!out) die("cannot write " + path);
    return;
  }
  // The result goes to a new file beside the target, which takes the
  // target's name only when it is complete: a failure leaves whatever was
  // there before.
  std::string temp = path + ".XXXXXX";
  // mkstemp() fills in the XXXXXX of `temp` in place and creates the file with owner-only
  // permissions, which the fchmod() below widens.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) die("cannot create a file beside " + path + ": " + std::strerror(errno));
  // errno is saved first because close() and unlink() may change it before the message is built.
  auto fail = [&](const std::string& what) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    die(what + ": " + std::strerror(err));
  };
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    // A write interrupted by a signal is retried. A zero-byte write counts as failure, so the loop
    // cannot spin forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("cannot write " + path);
    done += static_cast<size_t>(n);
  }
  // An image is made with the modes a new file gets (0666 less the umask),
  // an executable with 0755.
  mode_t mask = ::umask(0);
  ::umask(mask);
  // umask() can only be read by setting it, so it is set to 0 and put back at once. With umask 022
  // an image gets 0644.
  if (::fchmod(fd, executable ? 0755 : (0666 & ~mask)) != 0) fail("cannot set the mode of " + path);
  // EINVAL is tolerated because some files do not support fsync.
  if (::fsync(fd) != 0 && errno != EINVAL) fail("cannot write " + path);
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    die("cannot write " + path + ": " + std::strerror(err));
  }
  // The temporary file lies in the target's directory, so rename() stays on one filesystem and
  // swaps the complete file in over the old one.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    die("cannot replace " + path + ": " + std::strerror(err));
  }
}

// A non-empty `dump` or `assemble` path selects tool mode instead of compiling.
struct Options {
  std::vector<vane::awkc::SourceFile> sources;
  vane::awkc::CompileOptions compile;
  std::string output, runtime, dump, assemble;
  bool listing = false, executable = false;
};

Options parseoptions(int argc, char** argv) {
  static const option longopts[] = {
      {"listing", no_argument, nullptr, 'l'},      {"runtime", required_argument, nullptr, 'r'},
      {"eager-split", no_argument, nullptr, 's'},  {"dump", required_argument, nullptr, 'd'},
      {"assemble", required_argument, nullptr, 'a'}, {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, OPT_VERSION}, {nullptr, 0, nullptr, 0}};
  Options o;
  int c;
  while ((c = getopt_long(argc, argv, "f:e:o:lxr:sv:F:d:a:h", longopts, nullptr)) != -1) {
    switch (c) {
      // Program files are read while options are parsed, so a bad path ends the program here, and
      // sources keep their command-line order.
      case 'f': o.sources.push_back({optarg, readfile(optarg)}); break;
      case 'e': o.sources.push_back({"command line", optarg, false}); break;
      case 'o': o.output = optarg; break;
      case 'l': o.listing = true; break;
      case 'x': o.executable = true; break;
      case 'r': o.runtime = optarg; break;
      case 's': o.compile.eager_split = vane::awkc::EagerSplit::On; break;
      case 'd': o.dump = optarg; break;
      case 'a': o.assemble = optarg; break;
      // The split is at the first '=', so "a=b=c" gives variable a the value "b=c".
      case 'v': {
        const char* eq = std::strchr(optarg, '=');
        if (!eq) die(std::string("-v needs var=value, not '") + optarg + "'");
        std::string error;
        auto value = vane::awkc::decodevalue(eq + 1, &error);
        if (!value) die(std::string("-v ") + optarg + ": " + error);
        o.compile.assignments.emplace_back(std::string(optarg, static_cast<size_t>(eq - optarg)), *value);
        break;
      }
      case 'F': {
        std::string error;
        auto value = vane::awkc::decodefs(optarg, &error);
        if (!value) die(std::string("-F ") + optarg + ": " + error);
        o.compile.assignments.emplace_back("FS", *value);
        break;
      }
      // Success is reported only if the help text actually reached standard output.
      case 'h': std::cout << USAGE; std::exit(std::cout.flush() ? 0 : EXIT_FAULT);
      case OPT_VERSION: std::cout << VERSION; std::exit(std::cout.flush() ? 0 : EXIT_FAULT);
      default: std::cerr << USAGE; std::exit(EXIT_FAULT);
    }
  }
  // A single operand is the program only when there is no -f or -e and no -d or -a. If it names a
  // regular file, that file is read; otherwise the operand itself is program text.
  bool tool = !o.dump.empty() || !o.assemble.empty();
  if (optind < argc && !tool && o.sources.empty()) {
    std::string operand = argv[optind++];
    if (isregularfile(operand))
      o.sources.push_back({operand, readfile(operand)});
    else
      o.sources.push_back({"command line", operand, false});
  }
  // Any operand left over is an error, so vanec takes at most one operand.
  if (optind < argc) die(std::string("unexpected operand '") + argv[optind] + "'");
  if (!o.dump.empty() && !o.assemble.empty()) die("-d and -a exclude each other");
  if (tool && !o.sources.empty()) die("-d and -a take no program");
  if (!tool && o.sources.empty()) {
    std::cerr << USAGE;
    std::exit(EXIT_FAULT);
  }
  // An executable is never written to standard output.
  if (o.executable && o.output.empty()) die("-x needs -o to name the executable");
  if (o.executable && o.listing) die("-x and -l exclude each other");
  return o;
}

// Skips the bytes before attachedoffset(), so a plain image and an executable with an image
// attached are read the same way.
vane::img::Image loadimage(const std::string& path) {
  std::string bytes = readfile(path);
  size_t offset = vane::img::attachedoffset(bytes);
  try {
    return vane::img::readimage(std::string_view(bytes).substr(offset));
  } catch (const vane::img::ImageError& e) {
    die(path + ": " + e.what());
  }
}

}  // namespace

// Builds one Image in one of three ways (listing an image, assembling a listing, or compiling the
// sources), then writes it either as a listing or as bytes.
int main(int argc, char** argv) {
  Options o = parseoptions(argc, argv);
  vane::img::Image image;
  if (!o.dump.empty()) {
    image = loadimage(o.dump);
    // -d always lists; parseoptions() has already ruled out -x with no program.
    o.listing = true;
  } else if (!o.assemble.empty()) {
    try {
      image = vane::img::readlisting(readfile(o.assemble));
    } catch (const vane::img::ListingError& e) {
      // Messages take the form path:line:column: message.
      die(o.assemble + ":" + std::to_string(e.line()) + ":" + std::to_string(e.column()) + ": " +
          e.what());
    }
  } else {
    try {
      image = vane::awkc::compileprogram(o.sources, o.compile);
    } catch (const vane::awkc::CompileError& e) {
      die(e.where());
    } catch (const vane::awkc::AssignmentError& e) {
      die(e.what());
    }
  }
  // A listing is text, so the terminal check in writeoutput() does not apply.
  if (o.listing) {
    writeoutput(o.output, vane::img::listimage(image), false, false);
    return 0;
  }
  std::string bytes;
  try {
    bytes = vane::img::writeimage(image);
  } catch (const vane::img::ImageError& e) {
    die(e.what());
  }
  // The runtime file's bytes come first and the image bytes follow unchanged.
  if (o.executable) bytes = readfile(findruntime(o.runtime)) + bytes;
  writeoutput(o.output, bytes, true, o.executable);
  return 0;
}
