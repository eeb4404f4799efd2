// Output streams end to end: the redirections >, >> and < over real files,
// "-" as standard output and input, close results, the 16-slot stream table,
// print formatting (OFS, ORS, OFMT), and every failure: a target that cannot
// be opened, a 17th stream, writes to a full device or a closed output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

using e2e::Case;

namespace {

namespace fs = std::filesystem;

// The same fixture without write or check; files are written through the harness directly.
struct Dir {
  std::string path = e2e::tempdir();
  Dir() = default;
  Dir(const Dir&) = delete;
  Dir& operator=(const Dir&) = delete;
  ~Dir() { e2e::removetree(path); }
  // Runs with the directory as the working directory and empty standard input by default, so
  // relative targets land in it.
  e2e::Result awk(const std::string& program, const std::string& input = "",
                  const std::vector<std::string>& operands = {}) const {
    e2e::Options opt;
    opt.cwd = path;
    return e2e::awk(program, input, operands, opt);
  }
};

TEST(IoStreams, Redirections) {
  struct Row {
    const char* name;
    const char* program;
    const char* out;
    std::vector<std::pair<const char*, const char*>> before;  // files made first
    std::vector<std::pair<const char*, const char*>> after;   // files expected
    const char* input = "";
  };
  // In target_before_items the target is evaluated first (i = 1 gives "f1"), then the items 1 and
  // 2. In number_as_target, close(12) closes the stream and returns 0, so close("12") finds
  // nothing and returns 1. In output_and_input_are_two_streams the first read sees an empty file,
  // and only after two closes does a read see "x".
  const Row rows[] = {
      {"write_then_append_one_stream", R"(BEGIN { print "a" > "f"; print "b" >> "f" })", "", {}, {{"f", "a\nb\n"}}},
      {"append_first_keeps_content", R"(BEGIN { print "x" >> "f"; print "y" > "f" })", "", {{"f", "old\n"}},
       {{"f", "old\nx\ny\n"}}},
      {"write_truncates", R"(BEGIN { print "new" > "f" })", "", {{"f", "old\nlonger\n"}}, {{"f", "new\n"}}},
      {"reopen_after_close_truncates", R"(BEGIN { print "a" > "f"; print close("f"); print "b" > "f" })", "0\n", {},
       {{"f", "b\n"}}},
      {"append_after_close", R"(BEGIN { print "a" > "f"; close("f"); print "b" >> "f" })", "", {}, {{"f", "a\nb\n"}}},
      {"printf_redirections", R"(BEGIN { printf "%s-%d\n", "a", 1 > "f"; printf "b" >> "f" })", "", {}, {{"f", "a-1\nb"}}},
      {"target_before_items", R"(BEGIN { i = 1; print i++, i > ("f" i) })", "", {}, {{"f1", "1 2\n"}}},
      {"names_byte_exact", R"(BEGIN { print "1" > "f"; print "2" > "F"; print "3" > "f " })", "", {},
       {{"f", "1\n"}, {"F", "2\n"}, {"f ", "3\n"}}},
      {"number_as_target", R"(BEGIN { print "x" > 12; print close(12), close("12") })", "0 1\n", {}, {{"12", "x\n"}}},
      {"written_in_main_pass", R"({ print $2 > $1 } END { close("a"); while ((getline l < "a") > 0) print "a:", l })",
       "a: 1\na: 3\n", {}, {{"a", "1\n3\n"}, {"b", "2\n"}}, "a 1\nb 2\na 3\n"},
      {"output_and_input_are_two_streams",
       R"(BEGIN { print "x" > "f"; r1 = (getline l < "f"); c1 = close("f"); r2 = (getline l < "f"); c2 = close("f"); r3 = (getline l < "f"); print r1, c1, r2, c2, r3, l })",
       "0 0 0 0 1 x\n", {}, {{"f", "x\n"}}},
      {"dash_is_stdout", R"(BEGIN { print "a" > "-"; printf "b\n" > "-"; print "c"; print close("-"); print "d" > "-" })",
       "a\nb\nc\n0\nd\n", {}, {}},
      {"dash_is_stdin", R"(BEGIN { getline l < "-"; print l; print close("-") } { print "main", $0 })", "in1\n0\nmain in2\n",
       {}, {}, "in1\nin2\n"},
      {"stdout_flushed_before_open", R"(BEGIN { print "a"; print "b" > "/dev/stdout"; print "c" })", "a\nb\nc\n", {}, {}},
      {"streams_closed_at_end", R"(BEGIN { print "x" > "f"; printf "y" > "g" } END { print "end" })", "end\n", {},
       {{"f", "x\n"}, {"g", "y"}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A fresh directory for each row, so the file count starts from the row's own before files.
    Dir d;
    for (const auto& [name, text] : r.before) e2e::writefile(d.path + "/" + name, text);
    e2e::Result res = d.awk(r.program, r.input);
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.err, "");
    EXPECT_EQ(res.status, 0);
    // Every entry is counted, so any stray file fails the row, such as one named "-" or
    // "/dev/stdout" created in the directory.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(d.path)) {
      (void)entry;
      ++files;
    }
    EXPECT_EQ(files, r.after.size());
    for (const auto& [name, text] : r.after) EXPECT_EQ(e2e::readfile(d.path + "/" + name), text) << name;
  }
}

TEST(IoStreams, Print) {
  // Integral numbers print as integers and other reals through OFMT. In ofs_once_ors_after_items
  // the OFS change made inside f() does not affect the print already evaluating its items, while
  // the new ORS does apply. In ofmt_read_per_item, 1.25 uses the old OFMT and 1.75 the new "%.1f",
  // giving 1.8.
  const Case cases[] = {
      {"no_items_writes_record_as_held", R"(BEGIN { OFS = "-" } { print })", "a  b\tc\n", "a  b\tc\n", "", 0},
      {"ofs_between_items", R"(BEGIN { OFS = "-"; print 1, 2, 3; print "a" "b", "c" })", "", "1-2-3\nab-c\n", "", 0},
      {"numbers", R"(BEGIN { print 3.14159265, 1000000, 1e6, 0.1 + 0.2, -7, 1 / 4 })", "",
       "3.14159 1000000 1e+06 0.3 -7 0.25\n", "", 0},
      {"ofmt_for_reals_only", R"(BEGIN { OFMT = "%.2f"; x = 3.14159; print x, 2.5, 7, "3.14159", x "" })", "",
       "3.14 2.50 7 3.14159 3.14159\n", "", 0},
      {"fields_as_read", R"({ print $1, $2 + 0 })", "0.10 1e3\n", "0.10 1000\n", "", 0},
      {"fields_as_they_stand",
       R"({ k = 3; print $1, $2, $k, $9, $NF; $2 = "X"; print $2, $0; print $(k - 1); print $1 })",
       "012 0x1A 1e3 -0\n", "012 0x1A 1e3  -0\nX 012 X 1e3 -0\nX\n012\n", "", 0},
      {"ofs_once_ors_after_items",
       R"(function f() { OFS = "+"; ORS = "!\n"; return "b" } BEGIN { print "a", f(), "c"; print "d", "e" })", "",
       "a b c!\nd+e!\n", "", 0},
      {"ofmt_read_per_item", R"(function f() { OFMT = "%.1f"; return 2 } BEGIN { print 1.25, f(), 1.75 })", "",
       "1.25 2 1.8\n", "", 0},
      {"empty_ors", R"(BEGIN { ORS = ""; print "a"; print "b"; printf "\n" })", "", "ab\n", "", 0},
      {"long_ofs", R"(BEGIN { OFS = sprintf("%40s", "|"); print 1, 2 })", "",
       "1                                       |2\n", "", 0},
  };
  // No files are involved, so the harness's check is enough.
  for (const auto& c : cases) e2e::check(c);
}

TEST(IoStreams, StreamTable) {
  // The two reports differ only in the operation named; both cases open "o17" as the 17th stream.
  const std::string tooprint = "vawk: line 1 (BEGIN): too many open streams to print/printf onto \"o17\"\n";
  const std::string toogetline = "vawk: line 1 (BEGIN): too many open streams to getline onto \"o17\"\n";
  // "-" fills one of the 16 slots, so o2 to o16 fill the table and o17 overflows it. An input and
  // an output on one name take two slots, so 8 pairs fill 16. Writing and appending to one name
  // share a slot. Each of the 20 failed getlines gives -1, for a total of -20, and takes no slot.
  // Closing an unknown name or the empty string gives 1.
  const Case cases[] = {
      {"sixteen_outputs", R"(BEGIN { for (i = 1; i <= 16; i++) print i > ("o" i); print "ok" })", "", "ok\n", "", 0},
      {"seventeenth_output", R"(BEGIN { for (i = 1; i <= 17; i++) print i > ("o" i); print "not reached" })", "", "",
       tooprint.c_str(), 1},
      {"seventeenth_printf", R"(BEGIN { for (i = 1; i <= 16; i++) print i > ("o" i); printf "x" > "o17" })", "", "",
       tooprint.c_str(), 1},
      {"seventeenth_input", R"(BEGIN { for (i = 1; i <= 16; i++) print i > ("o" i); getline x < "o17" })", "", "",
       toogetline.c_str(), 1},
      {"dash_takes_a_slot", R"(BEGIN { print "-" > "-"; for (i = 2; i <= 17; i++) print i > ("o" i) })", "", "-\n",
       tooprint.c_str(), 1},
      {"append_same_slot_as_write", R"(BEGIN { for (i = 1; i <= 16; i++) { print i > ("o" i); print i >> ("o" i) } print "ok" })",
       "", "ok\n", "", 0},
      {"input_and_output_two_slots",
       R"(BEGIN { for (i = 1; i <= 8; i++) { print i > ("o" i); getline x < ("o" i) } print "full"; print 17 > "o17" })", "",
       "full\n", tooprint.c_str(), 1},
      {"close_frees_a_slot",
       R"(BEGIN { for (i = 1; i <= 16; i++) print i > ("o" i); print close("o3"); print "x" > "o17"; print close("o17"), close("o3") })",
       "", "0\n0 1\n", "", 0},
      {"failed_input_takes_no_slot",
       R"(BEGIN { for (i = 1; i <= 20; i++) r += getline x < ("missing" i); for (i = 1; i <= 16; i++) print i > ("o" i); print r })",
       "", "-20\n", "", 0},
      {"reused_target_one_slot", R"(BEGIN { for (i = 1; i <= 100; i++) print i > "o1"; for (i = 2; i <= 16; i++) print i > ("o" i); print "ok" })",
       "", "ok\n", "", 0},
      {"close_unknown", R"(BEGIN { print close("none"), close("") })", "", "1 1\n", "", 0},
  };
  for (const auto& c : cases) {
    // A fresh directory for each case, so no o files or "missing" files remain from another case.
    Dir d;
    SCOPED_TRACE(c.name);
    e2e::Result r = d.awk(c.program, c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

TEST(IoStreams, Failures) {
  Dir d;
  // A directory, to be used as an output target that cannot be opened.
  fs::create_directory(d.path + "/sub");
  // The loops write 100000 × 11 = 1100000 bytes to /dev/full, so a write fails while the loop runs
  // and the message names print or printf. A single short line fails only when its stream is
  // flushed: at close, after "before" was printed, or at the end of the run, which is reported as
  // END.
  const Case cases[] = {
      {"missing_directory", R"(BEGIN { print "x" > "nodir/f" })", "", "",
       "vawk: line 1 (BEGIN): output file \"nodir/f\": no such file or directory\n", 1},
      {"append_missing_directory", R"({ print "x" >> "nodir/f" })", "a\n", "",
       "vawk: line 1 (NR=1): output file \"nodir/f\": no such file or directory\n", 1},
      {"directory", R"(BEGIN { printf "x" > "sub" })", "", "", "vawk: line 1 (BEGIN): output file \"sub\": Is a directory\n",
       1},
      {"full_device_print", R"(BEGIN { for (i = 0; i < 100000; i++) print "0123456789" > "/dev/full"; print "not reached" })",
       "", "", "vawk: line 1 (BEGIN): error on print: no space left on device\n", 1},
      {"full_device_printf",
       R"(BEGIN { for (i = 0; i < 100000; i++) printf "%s\n", "0123456789" > "/dev/full"; print "not reached" })", "", "",
       "vawk: line 1 (BEGIN): error on printf: no space left on device\n", 1},
      {"full_device_close", R"(BEGIN { print "x" > "/dev/full"; print "before"; close("/dev/full"); print "not reached" })",
       "", "before\n", "vawk: line 1 (BEGIN): error on stream \"/dev/full\": no space left on device\n", 1},
      {"full_device_at_end", R"(BEGIN { print "x" > "/dev/full"; print "done" })", "", "done\n",
       "vawk: line 1 (END): error on stream \"/dev/full\": no space left on device\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Result r = d.awk(c.program, c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
  // The failed opens must not have created the missing directory.
  EXPECT_FALSE(fs::exists(d.path + "/nodir"));
}

TEST(IoStreams, StandardOutputFailures) {
  // Standard output on a full device or closed: never silent loss.
  const std::string vawk = e2e::bin("vawk");
  struct Row {
    const char* name;
    const char* redirect;
    const char* program;
    std::string err;
  };
  // A short write to standard output fails only when it is flushed at the end, hence END in
  // full_small, closed and main_pass. The large loops fail while BEGIN is still running. full_dash
  // fails at close("-").
  const Row rows[] = {
      {"full_small", ">/dev/full", R"(BEGIN { print "x" })",
       vawk + ": line 1 (END): error on print: no space left on device\n"},
      {"full_large", ">/dev/full", R"(BEGIN { for (i = 0; i < 100000; i++) print "0123456789" })",
       vawk + ": line 1 (BEGIN): error on print: no space left on device\n"},
      {"full_printf", ">/dev/full", R"(BEGIN { for (i = 0; i < 100000; i++) printf "%d\n", i })",
       vawk + ": line 1 (BEGIN): error on printf: no space left on device\n"},
      {"full_dash", ">/dev/full", R"(BEGIN { print "x" > "-"; close("-") })",
       vawk + ": line 1 (BEGIN): error on stream \"-\": no space left on device\n"},
      {"closed", ">&-", R"(BEGIN { print "x" })", vawk + ": line 1 (END): error on print: invalid handle\n"},
      {"main_pass", ">/dev/full", R"({ print } END { print NR })", vawk + ": line 1 (END): error on print: no space left on device\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    e2e::Options opt;
    opt.input = "a\nb\n";
    e2e::Result res =
        e2e::run("/bin/sh", {"-c", std::string("exec \"$0\" \"$1\" ") + r.redirect, vawk, r.program}, opt);
    EXPECT_EQ(res.out, "");
    EXPECT_EQ(res.err, r.err);
    EXPECT_EQ(res.status, 1);
  }
}

}  // namespace

namespace {

// Runs a shell command line with $VAWK naming the program under test, in a
// fresh directory whose files are then compared.
struct ShellRow {
  const char* name;
  std::string command;
  std::vector<std::pair<const char*, const char*>> after;  // files expected
  // Most rows check only files and expect nothing on standard output.
  const char* out = "";
};

void runshellrows(const std::vector<ShellRow>& rows) {
  for (const ShellRow& r : rows) {
    SCOPED_TRACE(r.name);
    // A fresh directory for each row, so files such as app.log or f are created anew by the
    // command.
    Dir d;
    e2e::Options opt;
    opt.cwd = d.path;
    // The command strings name the program as "$VAWK".
    opt.env = {"VAWK=" + e2e::bin("vawk")};
    e2e::Result res = e2e::run("/bin/sh", {"-c", r.command}, opt);
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.err, "");
    EXPECT_EQ(res.status, 0);
    for (const auto& [name, text] : r.after) EXPECT_EQ(e2e::readfile(d.path + "/" + name), text) << name;
  }
}

}  // namespace

// /dev/stdout, /dev/stderr and "-" as targets are the process's own
// streams, and /dev/stdin and "-" as sources its own input: the file
// behind a redirected stream is never opened afresh, so it is neither
// truncated nor written at a second position.
TEST(IoStreams, StandardStreamNamesAreTheProcessStreams) {
  // In stdin_names_share_the_input, the main record is "a", then getline < "/dev/stdin" takes "b"
  // and getline < "-" takes "c", so the main pass continues with "d". In
  // close_keeps_the_stream_open, close gives 0, and "b" still reaches the same redirected standard
  // error as "a".
  runshellrows({
      {"stderr_appends_to_a_log", R"(printf 'old\n' > app.log; "$VAWK" 'BEGIN { print "w" > "/dev/stderr" }' 2>>app.log)",
       {{"app.log", "old\nw\n"}}},
      {"stdout_into_a_file",
       R"("$VAWK" 'BEGIN { print "first"; print "second" > "/dev/stdout"; printf "third\n" > "/dev/stdout"; print "fourth" }' > f)",
       {{"f", "first\nsecond\nthird\nfourth\n"}}},
      {"stdout_appended", R"(printf 'old\n' > f; "$VAWK" 'BEGIN { print "new" >> "/dev/stdout"; print "last" }' >> f)",
       {{"f", "old\nnew\nlast\n"}}},
      {"both_into_one_file",
       R"("$VAWK" 'BEGIN { print "o1"; print "e1" > "/dev/stderr"; print "o2" > "/dev/stdout"; close("/dev/stdout"); print "e2" > "/dev/stderr"; print "o3" > "-" }' > f 2>&1)",
       {{"f", "o1\ne1\no2\ne2\no3\n"}}},
      {"close_keeps_the_stream_open",
       R"("$VAWK" 'BEGIN { print "a" > "/dev/stderr"; print close("/dev/stderr"); print "b" > "/dev/stderr" }' 2>e >o)",
       {{"e", "a\nb\n"}, {"o", "0\n"}}},
      {"stdin_names_share_the_input",
       R"(printf 'a\nb\nc\nd\n' | "$VAWK" 'NR == 1 { getline x < "/dev/stdin"; getline y < "-"; print $0, x, y; next } { print "main", $0 }')",
       {}, "a b c\nmain d\n"},
  });
}
