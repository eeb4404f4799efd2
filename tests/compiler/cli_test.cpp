// The command lines of vanec and vawk, run as the built executables: what
// they write, where, and their messages and exit statuses. Skipped when the
// executables have not been built.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/compiler/compile_util.h"
#include "tests/compiler/process_util.h"
#include "tools/image/image_bytes.h"
#include "tools/image/listing_writer.h"

namespace {

namespace fs = std::filesystem;
using testutil::Outcome;

// Reads the whole file as raw bytes, so images and executables compare exactly; a file that cannot
// be opened reads as the empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

// Writes the text byte for byte, replacing anything the file held before.
void spit(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Each test runs the built tools as child processes inside a fresh temporary directory. Every name
// from path() points into that directory, and TearDown removes it afterwards.
class Cli : public ::testing::Test {
 protected:
  // GTEST_SKIP here stops the test before its body runs, and dir_ is still empty then. mkdtemp
  // rewrites the XXXXXX of tmpl in place, so tmpl holds the created directory's name when it
  // succeeds.
  void SetUp() override {
    bin_ = VANE_BIN_DIR;
    if (!fs::exists(bin_ / "vanec") || !fs::exists(bin_ / "vawk"))
      GTEST_SKIP() << "vanec and vawk are not built in " << bin_;
    char tmpl[] = "/tmp/vanec_cli_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  // An empty dir_ means SetUp skipped or failed before a directory existed, so there is nothing to
  // remove.
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // A bare name such as "vanec" is taken from the build directory. Anything containing a slash is
  // run as given, such as the standalone executable a test has just written. Every child runs with
  // the test's directory as its working directory.
  Outcome run(const std::string& exe, const std::vector<std::string>& args) {
    std::string path = exe.find('/') == std::string::npos ? (bin_ / exe).string() : exe;
    return testutil::runprocess(path, args, dir_.string());
  }

  // An absolute name, so the same string can be passed to the tools and matched inside their
  // messages.
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path bin_;
  fs::path dir_;
};

// Errors take the form "vanec: source:line:column: message" and exit with status 2, and -e text is
// reported as "command line". Column 13 is the '}' of "BEGIN { x = }", and column 9 of "  print
// substr(1)" is the s of substr, after two spaces, the word print and a space.
TEST_F(Cli, CompileErrorMessageAndStatus) {
  Outcome r = run("vanec", {"-l", "-e", "BEGIN { x = }"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vanec: command line:1:13: expected an expression, found '}'\n");
  EXPECT_EQ(r.out, "");
  spit(path("bad.awk"), "BEGIN {\n  print substr(1)\n}\n");
  r = run("vanec", {"-o", path("bad.img"), path("bad.awk")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vanec: " + path("bad.awk") + ":2:9: substr takes 2 or 3 arguments, not 1\n");
  // A failed compile leaves no output file behind.
  EXPECT_FALSE(fs::exists(path("bad.img")));
}

TEST_F(Cli, ListingAndImageOutput) {
  const std::string program = "/x/ { n++ }\nEND { print n + 0 }";
  // compiletext builds its image without a line table, and the listing of the -e program must
  // equal that image's listing exactly.
  vane::img::Image expected = testutil::compiletext(program);
  Outcome r = run("vanec", {"-l", "-e", program});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, vane::img::listimage(expected));

  // A program file compiles to an image with the file's line table.
  spit(path("p.awk"), program);
  // The expected bytes come from compileprogram with default options and the file's absolute path
  // as its name, because that name goes into the image's line table.
  r = run("vanec", {"-o", path("p.img"), path("p.awk")});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string bytes = slurp(path("p.img"));
  EXPECT_EQ(bytes, vane::img::writeimage(vane::awkc::compileprogram({{path("p.awk"), program}})));

  // -d turns the image into a listing and -a turns the listing back into an image. Getting the
  // first bytes back shows that the listing loses nothing.
  r = run("vanec", {"-d", path("p.img"), "-o", path("p.lst")});
  EXPECT_EQ(r.status, 0) << r.err;
  r = run("vanec", {"-a", path("p.lst"), "-o", path("p2.img")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(path("p2.img")), bytes);
}

TEST_F(Cli, MultipleFilesAndAssignments) {
  spit(path("lib.awk"), "function twice(s) { return s s }\n");
  spit(path("main.awk"), "BEGIN { print twice(x) }\n");
  // The -f files are compiled in the order given, so main.awk can call the function defined in
  // lib.awk. The -v value becomes the initial value of x's VARIABLE record.
  Outcome r = run("vanec", {"-l", "-v", "x=ab", "-f", path("lib.awk"), "-f", path("main.awk")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("VARIABLE 0x0101 \"x\" = \"ab\""), std::string::npos) << r.out;
  r = run("vanec", {"-l", "-v", "1x=3", "-e", "BEGIN { }"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vanec: '1x' cannot be assigned: it is not a variable name\n");
  // The -v value is read with string escapes, so a final backslash escapes nothing and leaves the
  // string unclosed.
  r = run("vanec", {"-l", "-v", "x=ab\\", "-e", "BEGIN { }"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vanec: -v x=ab\\: EOF in string\n");
}

TEST_F(Cli, ToolErrors) {
  spit(path("junk.img"), "not an image");
  Outcome r = run("vanec", {"-d", path("junk.img")});
  EXPECT_EQ(r.status, 2);
  // The magic is checked before anything else, so any file that is not an image gets this message.
  EXPECT_EQ(r.err, "vanec: " + path("junk.img") + ": bad magic: the image does not begin with \"<ZEV AWKC>\"\n");
  spit(path("bad.lst"), "program\n  (FOO)\n");
  r = run("vanec", {"-a", path("bad.lst"), "-o", path("x.img")});
  EXPECT_EQ(r.status, 2);
  // Column 4 of "  (FOO)" is the F, after two spaces and the parenthesis.
  EXPECT_EQ(r.err, "vanec: " + path("bad.lst") + ":2:4: unknown node type 'FOO'\n");
  r = run("vanec", {});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Usage: vanec"), std::string::npos);
  r = run("vanec", {"-x", "-e", "BEGIN { }"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vanec: -x needs -o to name the executable\n");
}

TEST_F(Cli, StandaloneExecutable) {
  // This test needs the vane runtime as well as the two tools, so it skips on its own.
  if (!fs::exists(bin_ / "vane")) GTEST_SKIP() << "the vane runtime is not built";
  std::string exe = path("hello");
  Outcome r = run("vanec", {"-x", "-o", exe, "-e", "BEGIN { print \"hello,\", ARGV[1] }"});
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat st;
  ASSERT_EQ(::stat(exe.c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  std::string file = slurp(exe);
  // The executable begins with the runtime's exact bytes, and the image follows them.
  EXPECT_EQ(file.substr(0, slurp(bin_ / "vane").size()), slurp(bin_ / "vane"));
  // The operand given to the executable reaches the program as ARGV[1].
  r = run(exe, {"world"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "hello, world\n");
  r = run("vanec", {"-d", exe});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("CONSTANT 0x0101 \"hello,\""), std::string::npos) << r.out;
}

TEST_F(Cli, Vawk) {
  Outcome r = run("vawk", {"BEGIN { x = }"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vawk: command line:1:13: expected an expression, found '}'\n");
  // -v values get escape processing here too. The C++ text a\\tb is the four characters a,
  // backslash, t, b, which print as a, a tab, then b.
  r = run("vawk", {"-F", ":", "-v", "n=2", "-v", "s=a\\tb", "BEGIN { print n + 1, FS, s }"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "3 : a\tb\n");
  spit(path("in.txt"), "a b c\n");
  spit(path("p.awk"), "{ print $NF, NF }\n");
  r = run("vawk", {"-f", path("p.awk"), path("in.txt")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "c 3\n");
  r = run("vawk", {});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Usage: vawk"), std::string::npos);
}

// --help and --version: on standard output, status 0, and the rest of the
// command line is not looked at.
TEST_F(Cli, HelpAndVersion) {
  // For --version, out_starts is the whole expected output; for the help rows it is only the
  // opening words.
  struct Row {
    const char* exe;
    std::vector<std::string> args;
    std::string out_starts;
  };
  const Row rows[] = {
      {"vanec", {"--version"}, std::string("vanec ") + VANE_VERSION + "\n"},
      {"vawk", {"--version"}, std::string("vawk ") + VANE_VERSION + "\n"},
      {"vanec", {"--help"}, "Usage: vanec [options]"},
      {"vanec", {"-h"}, "Usage: vanec [options]"},
      {"vawk", {"--help"}, "Usage: vawk [-F fs]"},
      {"vawk", {"--version", "BEGIN { print 1 }"}, std::string("vawk ") + VANE_VERSION + "\n"},
  };
  for (const Row& row : rows) {
    // Labels any failure with the executable and its first argument.
    SCOPED_TRACE(std::string(row.exe) + " " + row.args[0]);
    Outcome r = run(row.exe, row.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Only the start of the output is compared here; the --version rows are checked in full just
    // below.
    EXPECT_EQ(r.out.substr(0, row.out_starts.size()), row.out_starts);
    if (row.args[0] == "--version") {
      EXPECT_EQ(r.out, row.out_starts);  // the one line and nothing else
    }
  }
  // The help texts name the exit status and the --version option.
  EXPECT_NE(run("vawk", {"--help"}).out.find("Exit status"), std::string::npos);
  EXPECT_NE(run("vanec", {"--help"}).out.find("--version"), std::string::npos);
  // Long options end at the first operand, like the short ones: here
  // --version is the program's ARGV[1].
  Outcome r = run("vawk", {"BEGIN { print ARGV[1] }", "--version"});
  // The program runs normally: the first operand is the program text, and everything after it goes
  // to ARGV.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "--version\n");
  // An unknown long option is a usage error, with status 2 and the usage written to standard
  // error.
  r = run("vawk", {"--bogus"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Usage: vawk"), std::string::npos);
}

}  // namespace
