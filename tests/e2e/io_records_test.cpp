// Record input end to end: the three record readers chosen by RS, records
// of up to 65535 bytes and the error for longer ones, read errors, every form of getline with its results and what
// it changes, the walk over the command-line operands, hostile input (CR LF,
// NUL bytes, binary data, no final newline), the standard input position
// left after the run, and what the END actions see.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

using e2e::Case;

namespace {

// A temporary directory that is the working directory of the runs.
struct Dir {
  // Each Dir gets its own fresh temporary directory when constructed, and the destructor removes
  // the whole tree.
  std::string path = e2e::tempdir();
  Dir() = default;
  // Copying is deleted so that exactly one object owns the directory and removes it once.
  Dir(const Dir&) = delete;
  Dir& operator=(const Dir&) = delete;
  ~Dir() { e2e::removetree(path); }
  // Names are taken relative to the directory, so the programs can open them by bare name.
  void write(const std::string& name, const std::string& text) const { e2e::writefile(path + "/" + name, text); }
  // Running with the directory as the working directory lets relative names in programs and
  // operands, such as "f1" or "huge", find the files written there.
  e2e::Result awk(const std::string& program, const std::string& input,
                  const std::vector<std::string>& operands = {}) const {
    e2e::Options opt;
    opt.cwd = path;
    return e2e::awk(program, input, operands, opt);
  }
  // Runs one table case inside the directory and checks output, diagnostics and exit status
  // separately, tagging every failure with the case name and program.
  void check(const Case& c) const {
    SCOPED_TRACE(c.name);
    e2e::Result r = awk(c.program, c.input, c.operands);
    EXPECT_EQ(r.out, c.out) << "program: " << c.program;
    EXPECT_EQ(r.err, c.err) << "program: " << c.program;
    EXPECT_EQ(r.status, c.status) << "program: " << c.program;
  }
};

// Brackets around $0 make empty records and newlines kept inside a record visible, and END prints
// the final NR so the record count is checked as well.
const char* const kShow = R"({ printf "%d:[%s]\n", NR, $0 } END { print NR })";

TEST(IoRecords, RecordSeparators) {
  // Under RS = "ab" only the first character counts, so "1a2b3a4" splits at each 'a' into 1, 2b3
  // and 4. RS = 0.5 becomes the string "0.5", whose first character '0' splits "a5b0.5c" into a5b
  // and .5c. A new RS takes effect from the next record read, so in rs_changed_between_records the
  // newline still ends "b". The separator is matched as a literal character, so "." does not act
  // as a regex.
  const Case cases[] = {
      {"newline", kShow, "a\nb\n", "1:[a]\n2:[b]\n2\n", "", 0},
      {"no_final_newline", kShow, "a\nb", "1:[a]\n2:[b]\n2\n", "", 0},
      {"empty_lines_are_records", kShow, "\n\na\n", "1:[]\n2:[]\n3:[a]\n3\n", "", 0},
      {"empty_input", kShow, "", "0\n", "", 0},
      {"sep_trailing", R"(BEGIN { RS = ";" } { printf "%d:[%s]\n", NR, $0 } END { print NR })", "a;b;",
       "1:[a]\n2:[b]\n2\n", "", 0},
      {"sep_no_trailing", R"(BEGIN { RS = ";" } { printf "%d:[%s]\n", NR, $0 } END { print NR })", "a;b",
       "1:[a]\n2:[b]\n2\n", "", 0},
      {"sep_final_newline_is_data", R"(BEGIN { RS = ";" } { printf "%d:[%s]\n", NR, $0 } END { print NR })",
       "a;b\n", "1:[a]\n2:[b\n]\n2\n", "", 0},
      {"sep_adjacent", R"(BEGIN { RS = ";" } { printf "%d:[%s]\n", NR, $0 })", ";a;;b", "1:[]\n2:[a]\n3:[]\n4:[b]\n",
       "", 0},
      {"sep_newlines_inside", R"(BEGIN { RS = ";" } { printf "%d:[%s] %d\n", NR, $0, NF })", "x y\nz;w",
       "1:[x y\nz] 3\n2:[w] 1\n", "", 0},
      {"sep_only_first_char", R"(BEGIN { RS = "ab" } { printf "%d:[%s]\n", NR, $0 })", "1a2b3a4",
       "1:[1]\n2:[2b3]\n3:[4]\n", "", 0},
      {"sep_regex_chars_literal", R"(BEGIN { RS = "." } { printf "%d:[%s]\n", NR, $0 })", "a.b|c.",
       "1:[a]\n2:[b|c]\n", "", 0},
      {"two_newlines_is_newline_mode", R"(BEGIN { RS = "\n\n" } { printf "%d:[%s]\n", NR, $0 })", "a\n\nb\n",
       "1:[a]\n2:[]\n3:[b]\n", "", 0},
      {"paragraphs", R"(BEGIN { RS = "" } { printf "%d:[%s]\n", NR, $0 } END { print NR })", "\n\na\nb\n\n\nc",
       "1:[a\nb]\n2:[c]\n2\n", "", 0},
      {"paragraph_blank_lines_at_end", R"(BEGIN { RS = "" } { printf "%d:[%s]\n", NR, $0 } END { print NR })",
       "x\n\n\n\n", "1:[x]\n1\n", "", 0},
      {"paragraph_only_blank_lines", R"(BEGIN { RS = "" } END { print NR })", "\n\n\n", "0\n", "", 0},
      {"paragraph_fields_span_lines", R"(BEGIN { RS = "" } { print NF, $NF })", "a b\nc\n\nd\n", "3 c\n1 d\n", "", 0},
      {"paragraph_line_of_blanks_is_data", R"(BEGIN { RS = "" } { printf "%d:[%s]\n", NR, $0 })", "a\n \nb\n",
       "1:[a\n \nb]\n", "", 0},
      {"rs_changed_between_records", R"(NR == 1 { RS = ";" } { printf "%d:[%s]\n", NR, $0 })", "a\nb;c;d\n",
       "1:[a]\n2:[b]\n3:[c]\n4:[d\n]\n", "", 0},
      {"rs_back_to_newline", R"(BEGIN { RS = "" } NR == 1 { RS = "\n" } { printf "%d:[%s]\n", NR, $0 })",
       "a\nb\n\nc\nd\n", "1:[a\nb]\n2:[c]\n3:[d]\n", "", 0},
      {"rs_number", R"(BEGIN { RS = 0.5 } { printf "[%s]", $0 } END { print NR })", "a5b0.5c", "[a5b][.5c]2\n", "", 0},
      {"getline_follows_rs", R"(BEGIN { RS = ";"; while ((getline x) > 0) printf "[%s]", x; print "" })", "p;q;r",
       "[p][q][r]\n", "", 0},
  };
  // These cases need no files, so they run through the harness's own check rather than a Dir.
  for (const auto& c : cases) e2e::check(c);
}

TEST(IoRecords, LongRecords) {
  // A line of any length up to 65535 bytes is one record, in every reader,
  // and nothing follows it but the next line. Each record shows its length
  // and its first and last character.
  const std::string show = R"({ printf "%d %d %s%s\n", NR, length($0), substr($0, 1, 1), substr($0, length($0)) })";
  // Exactly at the record limit; the rows build inputs around it and its neighbours 2047, 2048 and
  // 5000.
  const std::string a65535(65535, 'a');
  struct Row {
    const char* name;
    std::string rs;
    std::string input;
    const char* out;
  };
  // crlf_line_of_65535 holds 65536 bytes before the LF, but the CR is dropped, so the record is
  // exactly 65535 bytes. paragraph_of_two_lines joins 40000 + 1 + 25534 = 65535 bytes, with the
  // inner newline counted as data.
  const Row rows[] = {
      {"line_of_2047", "\n", std::string(2047, 'a') + "\nc\n", "1 2047 aa\n2 1 cc\n"},
      {"line_of_2048", "\n", std::string(2048, 'a') + "\nc\n", "1 2048 aa\n2 1 cc\n"},
      {"line_of_5000", "\n", std::string(4999, 'a') + "b\nc\n", "1 5000 ab\n2 1 cc\n"},
      {"line_of_65535", "\n", a65535 + "\nc\n", "1 65535 aa\n2 1 cc\n"},
      {"line_of_65535_at_end_of_input", "\n", a65535, "1 65535 aa\n"},
      {"line_of_65535_then_empty_line", "\n", a65535 + "\n\nc\n", "1 65535 aa\n2 0 \n3 1 cc\n"},
      {"crlf_line_of_65535", "\n", a65535 + "\r\nc\r\n", "1 65535 aa\n2 1 cc\n"},
      {"separator_5000", ";", std::string(5000, 'a') + ";c", "1 5000 aa\n2 1 cc\n"},
      {"separator_65535", ";", a65535 + ";c", "1 65535 aa\n2 1 cc\n"},
      {"separator_65535_at_end", ";", a65535, "1 65535 aa\n"},
      {"paragraph_5000", "", std::string(5000, 'a') + "\n\nc\n", "1 5000 aa\n2 1 cc\n"},
      {"paragraph_65535", "", a65535 + "\n\nc\n", "1 65535 aa\n2 1 cc\n"},
      {"paragraph_65535_one_newline_at_end", "", a65535 + "\n", "1 65535 aa\n"},
      {"paragraph_of_two_lines", "", std::string(40000, 'a') + "\n" + std::string(25534, 'b') + "\n\n\nc",
       "1 65535 ab\n2 1 cc\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // RS is set by an assignment operand placed before "-", so it is in force before standard
    // input is read. A newline separator is passed as the two characters backslash and n, which
    // the assignment turns back into a newline.
    e2e::Result res = e2e::awk(show, r.input, {"RS=" + (r.rs == "\n" ? std::string("\\n") : r.rs), "-"});
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.err, "");
    EXPECT_EQ(res.status, 0);
  }
  // getline into a variable follows the same rule, from a file and from the
  // main input; in the main pass it takes the following record, moving on
  // from the file to standard input like the main loop.
  Dir d;
  d.write("long", std::string(5000, 'a') + "\nz\n");
  // Traced: BEGIN reads "long" as 5000 and 1. The main pass starts on the 5000-byte record of
  // "long", and its getline takes "z" with NR 2. The next record is the first line of standard
  // input (65535 bytes), and getline takes the 3000-byte line, leaving NR at 4.
  e2e::Result r = d.awk(R"(BEGIN { while ((getline l < "long") > 0) printf "%d ", length(l); print "" }
                          { getline l; printf "%d %d %d\n", length($0), length(l), NR })",
                        a65535 + "\n" + std::string(3000, 'b') + "\n", {"long", "-"});
  EXPECT_EQ(r.out, "5000 1 \n5000 1 2\n65535 3000 4\n");
  EXPECT_EQ(r.status, 0);
}

TEST(IoRecords, RecordTooLong) {
  // One byte more than a record holds stops the run, naming the input and
  // the record; what came before is processed and printed.
  const std::string over(65536, 'a');
  struct Row {
    const char* name;
    std::string program;
    std::string rs;
    std::string input;
    std::vector<std::string> operands;
    const char* out;
    const char* err;
  };
  Dir d;
  // The first record "ok" (length 2) is processed and printed before the oversized second record
  // stops the run.
  d.write("huge", "ok\n" + over + "\n");
  const Row rows[] = {
      {"newline", "{ print length($0) }", "\\n", "x\n" + over + "\ny\n", {"-"}, "1\n",
       "vawk: line 0 (NR=1): Record too long (LIMIT: 65535 bytes): record 2 of \"-\"\n"},
      {"newline_at_end_of_input", "{ print length($0) }", "\\n", over, {"-"}, "",
       "vawk: line 0 (NR=0): Record too long (LIMIT: 65535 bytes): record 1 of \"-\"\n"},
      {"separator", "{ print length($0) }", ";", "x;" + over, {"-"}, "1\n",
       "vawk: line 0 (NR=1): Record too long (LIMIT: 65535 bytes): record 2 of \"-\"\n"},
      {"paragraph", "{ print length($0) }", "", std::string(65535, 'a') + "\nb\n", {"-"}, "",
       "vawk: line 0 (NR=0): Record too long (LIMIT: 65535 bytes): record 1 of \"-\"\n"},
      {"named_operand", "{ print length($0) }", "\\n", "", {"huge"}, "2\n",
       "vawk: line 0 (NR=1): Record too long (LIMIT: 65535 bytes): record 2 of \"huge\"\n"},
      {"getline_from_file", "BEGIN { while ((getline l < \"huge\") > 0) print length(l) }", "\\n", "", {}, "2\n",
       "vawk: line 1 (BEGIN): Record too long (LIMIT: 65535 bytes): record 2 of \"huge\"\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The RS assignment always comes first. getline_from_file adds no operands, so its run reads
    // no main input.
    std::vector<std::string> operands = {"RS=" + r.rs};
    operands.insert(operands.end(), r.operands.begin(), r.operands.end());
    e2e::Result res = d.awk(r.program, r.input, operands);
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.err, r.err);
    // Every oversized record must end the run with status 1, whichever reader met it.
    EXPECT_EQ(res.status, 1);
  }
}

// A read error on the main input is not its end: the run stops with the
// report an unopenable operand gets and status 1, before the END actions,
// so that no partial result passes for a complete one. A getline source
// that fails to read gives -1.
TEST(IoRecords, ReadErrors) {
  Dir d;
  // The directory serves both as a redirected standard input and as a getline source that cannot
  // be read.
  std::filesystem::create_directory(d.path + "/adir");
  d.write("first", "one\n");
  // Single-quoted because it is pasted into a shell command line.
  const std::string prog = R"('{ print FILENAME ": " $0 } END { print "end", NR }')";
  struct Row {
    const char* name;
    std::string command;
    const char* out;
    std::string err;
  };
  // Run from a shell, the program's name is its path.
  const std::string vawk = e2e::bin("vawk");
  // `< adir` makes standard input a directory, and `<&-` closes standard input altogether. In the
  // rows with "first", that file's record is printed before the later failure, and END never runs
  // in any row, so "end" never appears.
  const Row rows[] = {
      {"directory_as_standard_input", "\"$VAWK\" " + prog + " < adir", "", vawk + ": input file \"-\": Is a directory\n"},
      {"closed_standard_input", "\"$VAWK\" " + prog + " <&-", "", vawk + ": input file \"-\": invalid handle\n"},
      {"unreadable_after_a_good_operand", "\"$VAWK\" " + prog + " first /proc/self/mem", "first: one\n",
       vawk + ": input file \"/proc/self/mem\": Input/output error\n"},
      {"closed_input_after_standard_input_named", "\"$VAWK\" " + prog + " first - <&-", "first: one\n",
       vawk + ": input file \"-\": invalid handle\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    e2e::Options opt;
    opt.cwd = d.path;
    // The command strings refer to the program as "$VAWK", so its path goes through the
    // environment rather than being spliced into the text.
    opt.env = {"VAWK=" + e2e::bin("vawk")};
    // Run through /bin/sh so that the redirections in the command apply to the program's standard
    // input.
    e2e::Result res = e2e::run("/bin/sh", {"-c", r.command}, opt);
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.err, r.err);
    EXPECT_EQ(res.status, 1);
  }
  // getline from a source that cannot be read gives -1 and the run goes on.
  e2e::Result g = d.awk(R"(BEGIN { print (getline l < "adir"), (getline m < "/proc/self/mem"), (getline n < "first"), n })", "");
  EXPECT_EQ(g.out, "-1 -1 1 one\n");
  EXPECT_EQ(g.status, 0);
}

TEST(IoRecords, Getline) {
  Dir d;
  d.write("f1", "1\n2\n");
  d.write("f2", "3\n4\n");
  d.write("ten", "10\n");
  d.write("semi", ";\n");
  d.write("colon", ":\n");
  // Both files as operands: the main input is 1, 2, 3, 4, with FNR restarting at the second file.
  const std::vector<std::string> both{"f1", "f2"};
  // In plain_moves_through_files the loop reads records 2 to 4 across the file change with NR and
  // FNR updated. At the end it gives 0 and leaves $0 as "4", and a further plain getline is
  // expected to give -1. var_is_plain_string expects x to compare as text ("10" before "9"), while
  // $0 from input compares as a number. into_rs and into_fs read ";" and ":" from the files and
  // change how later records and fields are split.
  const Case cases[] = {
      {"plain_moves_through_files",
       R"(NR == 1 { while ((r = getline) > 0) print r, NR, FNR, FILENAME, $0; print r, NR, FNR, "[" $0 "]"; print getline, "[" $0 "]" })",
       "", "1 2 2 f1 2\n1 3 1 f2 3\n1 4 2 f2 4\n0 4 2 [4]\n-1 [4]\n", "", 0, both},
      {"plain_replaces_fields", R"(NR == 1 { x = $2; getline; print x, $2, $3 })", "a b\nc d e\n", "b d e\n", "", 0},
      {"plain_var_moves_through_files",
       R"(NR == 1 { while ((r = getline v) > 0) print r, NR, FNR, FILENAME, v, $0; print r, "[" v "]", NR; print (getline v), "[" v "]" })",
       "", "1 2 2 f1 2 1\n1 3 1 f2 3 1\n1 4 2 f2 4 1\n0 [] 4\n-1 []\n", "", 0, both},
      {"var_keeps_fields", R"(NR == 1 { getline v; print $0, $2, NF, v })", "a b\nc d e\n", "a b b 2 c d e\n", "", 0},
      {"from_file_sets_record_only",
       R"(BEGIN { while ((r = (getline < "f2")) > 0) print r, NR, FNR, $0, $1; print r, "[" $0 "]"; print (getline < "f2"), close("f2"), (getline < "f2"), $0 })",
       "", "1 0 0 3 3\n1 0 0 4 4\n0 [4]\n0 0 1 3\n", "", 0},
      {"var_from_file_reread_after_close",
       R"(BEGIN { while ((getline line < "f1") > 0) n++; print n, "[" line "]", NR; print (getline line < "f1"), "[" line "]"; print close("f1"); print (getline line < "f1"), line })",
       "", "2 [] 0\n0 []\n0\n1 1\n", "", 0},
      {"file_that_cannot_be_opened",
       R"(BEGIN { $0 = "keep"; v = "old"; print (getline < "nosuch"), (getline v < "nosuch"), $0, v, close("nosuch") })", "",
       "-1 -1 keep old 1\n", "", 0},
      {"read_error_empties_var", R"(BEGIN { v = "old"; print (getline v < "."), "[" v "]" })", "", "-1 []\n", "", 0},
      {"in_begin_opens_first_file", R"(BEGIN { getline; print "begin", $0, NR, FNR, FILENAME } { print "main", $0, NR })",
       "", "begin 1 1 1 f1\nmain 2 2\nmain 3 3\nmain 4 4\n", "", 0, both},
      {"in_begin_without_input", R"(BEGIN { print getline, "[" $0 "]", NR; print getline, (getline v) })", "",
       "0 [] 0\n-1 -1\n", "", 0},
      {"var_reused_across_lengths",
       R"(BEGIN { c = "printf 'aaaaaaaa\nb\n\ncccccccccccccccc\n'"; while ((c | getline v) > 0) printf "%d[%s]", length(v), v; print "" })",
       "", "8[aaaaaaaa]1[b]0[]16[cccccccccccccccc]\n", "", 0},
      {"var_is_plain_string", R"(NR == 1 { getline x; print (x < 9), ($0 < 9), (x + 0 < 9) })", "10\n10\n", "1 0 0\n", "",
       0},
      {"var_from_file_is_plain_string", R"(BEGIN { getline x < "ten"; print (x < 9), (x == 10) })", "", "1 1\n", "", 0},
      {"into_array_element", R"(BEGIN { getline a["k"] < "ten"; for (k in a) print k, a[k], (a[k] < 9) })", "",
       "k 10 1\n", "", 0},
      {"into_field", R"({ getline $2 < "ten"; print; print NF, $2 })", "a b c\n", "a 10 c\n3 10\n", "", 0},
      {"into_record", R"({ getline $0 < "f1"; print NF, $1, NR })", "a b c\n", "1 1 1\n", "", 0},
      {"into_parameter", R"(function f(p) { getline p < "ten"; return p } BEGIN { x = f(1); print x, (x < 9) })", "",
       "10 1\n", "", 0},
      {"into_array_parameter", R"(function f(arr) { getline arr["z"] < "ten" } BEGIN { f(A); print A["z"] })", "",
       "10\n", "", 0},
      {"into_rs", R"(BEGIN { getline RS < "semi" } { printf "[%s]", $0 } END { print NR })", "a;b;c", "[a][b][c]3\n", "", 0},
      {"into_fs", R"(BEGIN { getline FS < "colon" } { print $2 })", "a:b c:d\n", "b c\n", "", 0},
      {"redirected_in_end", R"(END { getline v < "f1"; print v, NR, $0 "|" })", "", "1 4 |\n", "", 0, both},
      {"plain_in_end", R"(END { getline; print "not reached" })", "", "",
       "vawk: line 1 (END): unredirected getline in END action\n", 1, both},
      {"plain_var_in_end", R"(END { getline v; print "not reached" })", "x\n", "",
       "vawk: line 1 (END): unredirected getline in END action\n", 1},
  };
  // d.check is used so the files written above are found by bare name.
  for (const auto& c : cases) d.check(c);
}

TEST(IoRecords, Operands) {
  Dir d;
  d.write("f1", "1\n2\n");
  d.write("f2", "3\n4\n");
  d.write("f3", "5\n");
  const char* show = R"({ print FILENAME, NR, FNR, $0 })";
  // The report for a missing operand; twice is expected when two missing operands are each
  // reported.
  const std::string nosuch = "vawk: input file \"nosuch\": no such file or directory\n";
  const std::string twice = nosuch + nosuch;
  // A missing operand is reported, reading continues with the next operand, and the status becomes
  // 1 unless exit sets it, as with 3 in exit_value_wins. When every operand fails, standard input
  // is still not read, so "never" is not printed. NR set to 2147483647 prints as is, and the next
  // record increments it to 2147483648, which prints as 2.14748e+09. After NR = 10 and FNR = 2.5,
  // the next file continues at NR 11 with FNR restarting at 1.
  const Case cases[] = {
      {"fnr_restarts", show, "", "f1 1 1 1\nf1 2 2 2\nf2 3 1 3\nf2 4 2 4\n", "", 0, {"f1", "f2"}},
      {"filename_outside_main", R"(BEGIN { print "[" FILENAME "]" } END { print FILENAME, NR, FNR })", "", "[]\nf2 4 2\n",
       "", 0, {"f1", "f2"}},
      {"empty_operands_skipped", show, "never\n", "f1 1 1 1\nf1 2 2 2\nf2 3 1 3\nf2 4 2 4\n", "", 0,
       {"", "f1", "", "f2", ""}},
      {"only_empty_operand_reads_stdin", show, "s\n", "- 1 1 s\n", "", 0, {""}},
      {"no_operands_stdin", show, "s\nt", "- 1 1 s\n- 2 2 t\n", "", 0},
      {"dash_between_files", show, "s\n", "f1 1 1 1\nf1 2 2 2\n- 3 1 s\nf3 4 1 5\n", "", 0, {"f1", "-", "f3"}},
      {"same_file_twice", show, "", "f3 1 1 5\nf3 2 1 5\n", "", 0, {"f3", "f3"}},
      {"missing_file_then_more", show, "", "f2 1 1 3\nf2 2 2 4\n", nosuch.c_str(), 1, {"nosuch", "f2"}},
      {"missing_file_between", R"(END { print NR, FILENAME })", "", "3 f3\n", nosuch.c_str(), 1, {"f1", "nosuch", "f3"}},
      {"only_missing_files_no_stdin", R"({ print "read", $0 } END { print NR })", "never\n", "0\n",
       twice.c_str(), 1, {"nosuch", "nosuch"}},
      {"exit_value_wins", R"(END { exit 3 })", "", "", nosuch.c_str(), 3, {"nosuch", "f1"}},
      {"directory_operand", R"(END { print NR })", "", "1\n", "vawk: input file \".\": Is a directory\n", 1, {".", "f3"}},
      {"argv_replaced_in_begin", R"(BEGIN { ARGV[1] = "f2" } { print FILENAME, $0 })", "", "f2 3\nf2 4\n", "", 0, {"f1"}},
      {"argc_raised_in_begin", R"(BEGIN { ARGV[2] = "f3"; ARGC = 3 } { print FILENAME, $0 })", "", "f1 1\nf1 2\nf3 5\n", "",
       0, {"f1"}},
      {"argc_lowered_reads_stdin", R"(BEGIN { ARGC = 1 } { print FILENAME, $0 })", "s\n", "- s\n", "", 0, {"f1"}},
      {"deleted_operand_skipped", R"(BEGIN { delete ARGV[1] } { print FILENAME, $0 })", "", "f2 3\nf2 4\n", "", 0,
       {"f1", "f2"}},
      {"nr_fnr_assigned_numbers", R"($0 == "2" { NR = 10; FNR = 2.5 } { print NR, FNR })", "", "1 1\n10 2.5\n11 1\n", "", 0,
       {"f1", "f3"}},
      {"nr_fnr_assigned_strings", R"($0 == "1" { NR = "x"; FNR = "s" } { print FILENAME, NR, FNR })", "",
       "f1 x s\nf1 1 1\nf2 2 1\nf2 3 2\n", "", 0, {"f1", "f2"}},
      {"nr_beyond_integers", R"($0 == "1" { NR = 2147483647 } { print NR })", "", "2147483647\n2.14748e+09\n", "", 0, {"f1"}},
      {"argv_changed_during_main_pass", R"(FNR == 1 && FILENAME == "f1" { ARGV[2] = "f3" } { print FILENAME, $0 })", "",
       "f1 1\nf1 2\nf3 5\n", "", 0, {"f1", "f2"}},
  };
  // Run in the directory so f1, f2 and f3 resolve; "nosuch" and "." stay relative to it.
  for (const auto& c : cases) d.check(c);
}

// The expected text of input read through the runtime: a carriage return
// directly before a line feed is dropped.
std::string dropcrlf(const std::string& s) {
  // Example: "a\r\nb\r" becomes "a\nb\r". Only a CR immediately followed by LF is skipped, and a
  // CR at the very end is kept.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The bound check keeps a CR in the last position from reading past the end.
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    out += s[i];
  }
  return out;
}

TEST(IoRecords, CarriageReturns) {
  const Case cases[] = {
      {"crlf_dropped", R"({ print length($0), $NF })", "ab\r\nc d\r\n", "2 ab\n3 d\n", "", 0},
      {"only_cr_before_lf", R"({ printf "%d:%s|\n", length($0), $0 })", "b\r\r\nc\rd\n\r\n",
       "2:b\r|\n3:c\rd|\n0:|\n", "", 0},
      {"lone_cr_at_end_is_data", R"({ printf "%d|", length($0) } END { print NR })", "a\r\nz\r", "1|2|2\n", "", 0},
      {"crlf_no_final_newline", R"({ printf "[%s]", $0 } END { print NR })", "a\r\nb", "[a][b]2\n", "", 0},
      {"paragraphs", R"(BEGIN { RS = "" } { printf "[%s]", $0 } END { print NR })", "a\r\nb\r\n\r\n\r\nc\r\n",
       "[a\nb][c]2\n", "", 0},
      {"separator_mode", R"(BEGIN { RS = ";" } { printf "[%s]", $0 } END { print NR })", "a\r\nb;c\r\n",
       "[a\nb][c\n]2\n", "", 0},
      {"getline_from_stdin", R"(BEGIN { while ((getline l < "-") > 0) printf "[%s]", l; print "" })", "x\r\ny\r\n",
       "[x][y]\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
  // A CR LF pair may be split between two reads of the file: lines of every
  // length from 1 to 9 put a pair across any buffer boundary.
  for (int len = 1; len <= 9; ++len) {
    SCOPED_TRACE(len);
    std::string line = std::string(len, 'x') + "\r\n", input;
    while (input.size() < 150000) input += line;
    input += "\r";
    // Integer division drops the final CR, giving the count of whole lines. For len 1, 50000 lines
    // of 3 bytes make 150000 bytes, so NR should be 50001 and the total length 50001.
    size_t lines = input.size() / line.size();
    // cr + 0 prints 0 rather than an empty string if no record held a CR. The only CR that should
    // survive is the final one, which has no LF after it.
    e2e::Result r = e2e::awk(R"({ n += length($0); if (index($0, "\r")) cr++ } END { print NR, n, cr + 0 })", input);
    EXPECT_EQ(r.out, std::to_string(lines + 1) + " " + std::to_string(lines * len + 1) + " 1\n");
  }
}

TEST(IoRecords, BinaryInput) {
  // Every byte value, lines well under the record limit: print passes the
  // records through unchanged but for CR LF.
  uint32_t seed = 12345;
  // A fixed seed and a fixed update step give the same pseudo-random input on every run.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  std::string input;
  for (int line = 0; line < 400; ++line) {
    // Line lengths range from 0 to 1499 bytes, well under the record limit.
    size_t len = next() % 1500;
    for (size_t i = 0; i < len; ++i) {
      // Each byte is taken from bits 16 to 23 of the state.
      char c = static_cast<char>((next() >> 16) & 0xff);
      // Newlines inside the generated data are replaced, so there are exactly 400 lines.
      input += c == '\n' ? 'n' : c;
    }
    input += '\n';
  }
  // A final line of all 256 byte values, with newline swapped for a space and no final newline,
  // makes 401 records in all.
  for (int c = 0; c < 256; ++c) input += static_cast<char>(c == '\n' ? ' ' : c);
  e2e::Result r = e2e::awk("{ print }", input);
  // print appends ORS to the last record, which had no newline, hence the added "\n". CR LF pairs
  // in the random data are expected to lose their CR.
  EXPECT_TRUE(r.out == dropcrlf(input) + "\n") << "output differs from input";
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  // The same data through splitting, assignment and the other readers: no
  // crash, no diagnostic, every record counted.
  struct Row {
    const char* program;
    const char* out;
  };
  // Paragraphs of one line each: the whole input as one paragraph would be
  // longer than a record may be.
  std::string paragraphs;
  // Each newline is doubled, so every original line becomes its own paragraph.
  for (char c : input) paragraphs += c == '\n' ? std::string("\n\n") : std::string(1, c);
  const Row rows[] = {
      {R"({ n += NF; $1 = $1 } END { print NR })", "401\n"},
      {R"(BEGIN { FS = "[a-f]+" } { n += NF; $2 = "x" } END { print NR })", "401\n"},
      {R"(BEGIN { FS = "," } { x = $NF } END { print NR })", "401\n"},
      {R"(BEGIN { RS = "" } { n += NF } END { print (NR > 0) })", "1\n"},
      {R"(BEGIN { RS = "\377" } { n += NF } END { print (NR > 0) })", "1\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.program);
    // The paragraph input is chosen by finding RS = "" in the program text.
    const bool paragraph = std::string(row.program).find("RS = \"\"") != std::string::npos;
    e2e::Result b = e2e::awk(row.program, paragraph ? paragraphs : input);
    EXPECT_EQ(b.out, row.out);
    EXPECT_EQ(b.err, "");
    EXPECT_EQ(b.status, 0);
  }
}

TEST(IoRecords, NulBytes) {
  // The record keeps every byte read; string operations and the field
  // splitter see the text up to the first NUL.
  const std::string input("ab\0cd e\nx\0\n\0\n", 13);
  // Each record is printed twice, once by print and once by print $0, so the 13 input bytes become
  // 26.
  e2e::Result r = e2e::awk("{ print; print $0 }", input);
  EXPECT_EQ(r.out, std::string("ab\0cd e\nab\0cd e\nx\0\nx\0\n\0\n\0\n", 26));
  EXPECT_EQ(r.status, 0);
  // The first record "ab\0cd e" counts as length 2 with one field "ab". The third record, a lone
  // NUL, has no fields and length 0.
  r = e2e::awk(R"({ print NR, NF, length($0), "[" $1 "]" })", input);
  EXPECT_EQ(r.out, "1 1 2 [ab]\n2 1 1 [x]\n3 0 0 []\n");
  // $2 is empty in every record because splitting stops at the first NUL, which leaves the space
  // after each $1.
  r = e2e::awk(R"({ print $1, $2 })", input);
  EXPECT_EQ(r.out, "ab \nx \n \n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST(IoRecords, EndOfInputKeepsRecord) {
  // A getline that meets the end of its input leaves $0 and the fields as
  // they were.
  Dir d;
  d.write("abc", "abc def\n");
  // In main_input_unsplit, $3 comes from the last record read ("c d e") even though the loop never
  // referred to a field before the end of input.
  const Case cases[] = {
      {"redirected",
       R"(BEGIN { getline < "abc"; r = getline < "abc"; printf "%d [%s] %d %d %s\n", r, $0, length($0), NF, $2; print })", "",
       "0 [abc def] 7 2 def\nabc def\n", "", 0},
      {"main_input", R"(NR == 1 { while ((getline) > 0); print "[" $0 "]", $1, NF })", "a b\nc d e\n", "[c d e] c 3\n", "",
       0},
      {"main_input_unsplit", R"(NR == 1 { while ((getline) > 0); print "[" $0 "]", $3 })", "a b\nc d e\n", "[c d e] e\n",
       "", 0},
      {"paragraph", R"(BEGIN { RS = "" } NR == 1 { r = getline; print r, "[" $0 "]", $2 })", "a b\n\n\n", "0 [a b] b\n",
       "", 0},
  };
  for (const auto& c : cases) d.check(c);
}

TEST(IoRecords, EndActions) {
  // $0 is empty in END; the fields of the last record stay if it was split.
  const Case cases[] = {
      {"split_record_stays", R"(END { print "[" $0 "]", $1, NF })", "a b\nc d e\n", "[] c 3\n", "", 0},
      {"assign_in_end", R"(END { $0 = "x y"; print NF, $2 })", "a\n", "2 y\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
  // Without eager splitting a record never split is split from the emptied
  // $0 in END; NF shows the count of the record split last.
  Dir d;
  struct Row {
    const char* name;
    const char* program;
    const char* out;
  };
  // In nf_of_record_split_last only record 1 is split, so NF stays 2 for record 2, which is never
  // split. In split_in_main_pass, $1 in END gives "c" from the split last record.
  const Row rows[] = {
      {"never_split", R"(END { print "[" $1 "]"; print NF })", "[]\n0\n"},
      {"split_in_main_pass", R"({ x = $1 } END { print $1; print NF })", "c\n3\n"},
      {"nf_of_record_split_last", R"(NR == 1 { x = $1 } { print NF })", "2\n2\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The compiled program is placed in the temporary directory, so it is removed with it.
    std::string exe = d.path + "/prog";
    e2e::Result c = e2e::run(e2e::bin("vanec"), {"-x", "-o", exe, r.program});
    // ASSERT rather than EXPECT: without a compiled program there is nothing to run.
    ASSERT_EQ(c.status, 0) << c.err;
    e2e::Options opt;
    opt.input = "a b\nc d e\n";
    e2e::Result res = e2e::run(exe, {}, opt);
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.status, 0);
  }
}

TEST(IoRecords, StandardInputPositionAfterRun) {
  // A shared standard input stands just after the last record consumed.
  Dir d;
  d.write("lf", "1\n2\n3\n4\n");
  d.write("crlf", "a\r\nb\r\nc\r\n");
  d.write("para", "a\r\n\r\nb\r\n\r\n\r\nc\r\n");
  struct Row {
    const char* name;
    const char* program;
    const char* file;
    const char* out;
  };
  // After a paragraph ends, the blank line that closed it is consumed too, so cat resumes at "b".
  // Two getlines in BEGIN consume "a" and "b", leaving only "c\r\n".
  const Row rows[] = {
      {"lf_exit", "NR == 2 { exit }", "lf", "3\n4\n"},
      {"crlf_exit", "NR == 1 { exit }", "crlf", "b\r\nc\r\n"},
      {"crlf_exit_second", "NR == 2 { exit }", "crlf", "c\r\n"},
      {"paragraph_exit", "BEGIN { RS = \"\" } NR == 1 { exit }", "para", "b\r\n\r\n\r\nc\r\n"},
      {"begin_getline_only", "BEGIN { getline; getline }", "crlf", "c\r\n"},
      {"all_read", "{ n++ }", "crlf", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    e2e::Options opt;
    opt.cwd = d.path;
    // Inside the shell, $0 is the program path, $1 the awk program and $2 the file. The braces
    // give vawk and cat one shared standard input open on the file, so cat prints whatever vawk
    // left unread.
    e2e::Result res = e2e::run("/bin/sh", {"-c", "{ \"$0\" \"$1\"; cat; } < \"$2\"", e2e::bin("vawk"), r.program, r.file},
                               opt);
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.status, 0);
  }
}

}  // namespace
