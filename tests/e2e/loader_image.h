// Images attached to the bare runtime: a test writes the runtime's bytes
// followed by an image into a temporary executable and runs it. Images are
// written as listings and assembled, or compiled from AWK source where the
// shape of the tree is not what a test is about; raw bytes are used only
// where the bytes themselves are (short or damaged images).
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tools/compiler/compile.h"
#include "tools/image/image_bytes.h"
#include "tools/image/listing_reader.h"

namespace imagetest {

inline std::string assemble(const std::string& listing) {
  try {
    return vane::img::assemble(listing);
  } catch (const vane::img::ListingError& e) {
    ADD_FAILURE() << "listing line " << e.line() << ": " << e.what() << "\n" << listing;
    return {};
  }
}

// The image the compiler makes of an AWK program (split at once when the
// program names NF, as vawk compiles).
inline std::string compiled(const std::string& program) {
  vane::awkc::CompileOptions options;
  options.eager_split = vane::awkc::EagerSplit::WhenNFNamed;
  try {
    return vane::img::writeimage(vane::awkc::compileprogram({{"program", program, false}}, options));
  } catch (const vane::awkc::CompileError& e) {
    ADD_FAILURE() << e.where() << "\n" << program;
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what() << "\n" << program;
  }
  return {};
}

// The runtime's own bytes, read once.
inline const std::string& runtimebytes() {
  static const std::string bytes = e2e::readfile(e2e::bin("vane"));
  return bytes;
}

// Runs the runtime with `image` attached; the program name is "vane" unless
// the options name another.
inline e2e::Result runattached(const std::string& image, const std::vector<std::string>& args = {},
                               e2e::Options opt = {}) {
  std::string dir = e2e::tempdir();
  std::string exe = dir + "/prog";
  e2e::writefile(exe, runtimebytes() + image);
  ::chmod(exe.c_str(), 0755);
  if (opt.argv0.empty()) opt.argv0 = "vane";
  e2e::Result r = e2e::run(exe, args, opt);
  e2e::removetree(dir);
  return r;
}

// Big-endian 16-bit word, as every number in an image is stored.
inline std::string word(int v) {
  std::string w(2, '\0');
  w[0] = static_cast<char>((v >> 8) & 0xff);
  w[1] = static_cast<char>(v & 0xff);
  return w;
}

// Magic, format word 0x00CC, second word 0 and the three header bytes.
inline std::string header(int has_main = 0, int eager_split = 0, int use_environ = 0) {
  std::string h = "<ZEV AWKC>" + word(0x00CC) + word(0);
  h += static_cast<char>(has_main);
  h += static_cast<char>(eager_split);
  h += static_cast<char>(use_environ);
  return h;
}

}  // namespace imagetest
