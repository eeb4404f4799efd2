// Fields end to end: the three splitters chosen by FS, lazy splitting and
// FS changes, field assignment (in place and rebuilt with OFS), NF, and the
// 1024-field and 2048-byte limits with their messages.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

using e2e::Case;

namespace {

// Prints NF and every field in brackets.
const char* const kFields = R"({ printf "%d", NF; for (i = 1; i <= NF; i++) printf " [%s]", $i; print "" })";

// The separator is pasted inside double quotes in the awk source, so "\\t" here becomes \t in awk,
// which awk reads as a tab. For example, withfs(",") gives BEGIN { FS = "," } followed by kFields.
std::string withfs(const char* fs) { return std::string("BEGIN { FS = \"") + fs + "\" } " + kFields; }

TEST(IoFields, Splitting) {
  struct Row {
    const char* name;
    const char* fs;
    const char* input;
    const char* out;
  };
  // Each row changes only FS, and its output reads as NF followed by each field in brackets. For
  // example, "a,,b," with FS "," gives 4 fields, the last one empty, and an empty record gives 0
  // under every FS.
  const Row rows[] = {
      {"blank_default", " ", " a  b\t\n", "2 [a] [b]\n"},
      {"blank_all_blanks", " ", "  \t \n", "0\n"},
      {"blank_empty_record", " ", "\n", "0\n"},
      {"blank_not_other_space", " ", "a\vb\fc\rd\n", "1 [a\vb\fc\rd]\n"},
      {"comma", ",", "a,,b,\n", "4 [a] [] [b] []\n"},
      {"comma_empty_record", ",", "\n", "0\n"},
      {"comma_alone", ",", ",\n", "2 [] []\n"},
      {"comma_keeps_blanks", ",", " a , b \n", "2 [ a ] [ b ]\n"},
      {"tab", "\\t", "\ta\t\tb\n", "4 [] [a] [] [b]\n"},
      {"letter_case_sensitive", "a", "bAcad\n", "2 [bAc] [d]\n"},
      {"dot_is_literal", ".", "a.b\n", "2 [a] [b]\n"},
      {"bar_is_literal", "|", "a|b|\n", "3 [a] [b] []\n"},
      {"empty_fs_one_field", "", "abc\n", "1 [abc]\n"},
      {"empty_fs_keeps_blanks", "", "a b\n", "1 [a b]\n"},
      {"empty_fs_empty_record", "", "\n", "0\n"},
      {"regex_leading_blanks", "[ ]+", "  a b\n", "3 [] [a] [b]\n"},
      {"regex_trailing_blanks", "[ ]+", "a b  \n", "3 [a] [b] []\n"},
      {"regex_blank_plus", " +", " a  b\n", "3 [] [a] [b]\n"},
      {"regex_class", "[,;]", "a,b;;c\n", "4 [a] [b] [] [c]\n"},
      {"regex_two_letters", "XX", "aXXbXc\n", "2 [a] [bXc]\n"},
      {"regex_alternation", "ab|cd", "1ab2cd3\n", "3 [1] [2] [3]\n"},
      // One byte class, or a run of one, at the ends and alone.
      {"regex_class_at_both_ends", "[:,]", ":a,,b:\n", "5 [] [a] [] [b] []\n"},
      {"regex_class_empty_record", "[:,]", "\n", "0\n"},
      {"regex_class_run_at_both_ends", "[ /]+", "/x y/\n", "4 [] [x] [y] []\n"},
      {"regex_class_run_alone", "[ /]+", " / \n", "2 [] []\n"},
      {"regex_char_run", "x+", "axxbxc\n", "3 [a] [b] [c]\n"},
      {"regex_negated_class_run", "[^a-z]+", "ab12cd!e\n", "3 [ab] [cd] [e]\n"},
      {"regex_class_optional_is_general", "[,]?x", "a,xbxc\n", "3 [a] [b] [c]\n"},
  };
  // These rows expect empty stderr and status 0; SCOPED_TRACE names the failing row.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    e2e::Result res = e2e::awk(withfs(r.fs), r.input);
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.err, "");
    EXPECT_EQ(res.status, 0);
  }
  // Unlike rows, each Case carries its own expected stderr and exit status, and e2e::check
  // compares all three.
  const Case cases[] = {
      {"bad_regex_fs", R"(BEGIN { FS = "((" })", "", "", "vawk: line 1 (BEGIN): syntax error \"( ) or \\( \\) inbalance\" in /((/\n",
       1},
      {"fields_classified", R"({ print ($1 < 9), ($1 == 10), ($2 < 9), ($3 == "") })", "10.0 abc  \n", "0 1 0 1\n", "", 0},
      {"split_once_per_record", R"({ a = $1; $0 = "x y"; print a, $1, $2 })", "p q\n", "p x y\n", "", 0},
      // FS changes take effect at the next record, class and general
      // separators in turn.
      {"fs_class_and_general_in_turn", R"({ print NF; FS = (NR % 2) ? "ab|c" : "[c]" })",
       "xabycz\nxabycz\nxabycz\nxabycz\n", "1\n3\n2\n3\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

TEST(IoFields, FsChanges) {
  // A record is split with the FS in force at its first field reference;
  // vawk splits eagerly when the program names NF.
  const Case cases[] = {
      {"change_before_first_reference", R"({ FS = ":"; print $1 })", "a:b c\n", "a\n", "", 0},
      {"change_applies_to_next_record", R"({ print $1; FS = ":" })", "a:b c\nd:e f\n", "a:b\nd\n", "", 0},
      {"already_split_record_kept", R"({ x = $1; FS = ":"; print $1 })", "a:b c\n", "a:b\n", "", 0},
      {"record_reassigned", R"({ FS = ":"; x = $1; $0 = $0; print $1 })", "a b:c\n", "a b\n", "", 0},
      {"nf_named_splits_eagerly", R"({ FS = ":"; print $1, NF })", "a:b c\n", "a:b 2\n", "", 0},
      {"fs_from_begin", R"(BEGIN { FS = ":" } { print $2 })", "a:b c\n", "b c\n", "", 0},
      {"fs_back_to_blank", R"(BEGIN { FS = ":"; FS = " " } { print $2 })", "a:b c\n", "c\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
  // The same programs from images compiled with and without eager splitting.
  std::string dir = e2e::tempdir();
  struct Row {
    const char* name;
    bool eager;
    const char* program;
    const char* out;
  };
  const Row rows[] = {
      {"lazy_fs_change", false, R"({ FS = ":"; print $1 })", "a\nd\n"},
      {"eager_fs_change", true, R"({ FS = ":"; print $1 })", "a:b\nd\n"},
      {"lazy_nf_before_field", false, R"({ x = NF; y = $1; print x, NF })", "0 2\n2 3\n"},
      {"eager_nf_before_field", true, R"({ x = NF; y = $1; print x, NF })", "2 2\n3 3\n"},
  };
  // Each row compiles its program into the same dir/prog, overwriting the previous image, then
  // runs it on two records. In lazy_fs_change, FS = ":" comes before the first field reference, so
  // "a:b c" gives "a". In eager_fs_change, the record was already split with blanks, giving "a:b".
  // Both give "d" on the second record, because FS is ":" by then.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string exe = dir + "/prog";
    std::vector<std::string> args{"-x", "-o", exe};
    // The -s flag is what makes the image split eagerly.
    if (r.eager) args.push_back("-s");
    args.push_back(r.program);
    e2e::Result c = e2e::run(e2e::bin("vanec"), args);
    // If compiling fails, the test stops here and vanec's stderr is printed.
    ASSERT_EQ(c.status, 0) << c.err;
    e2e::Options opt;
    opt.input = "a:b c\nd:e f g\n";
    // The image takes no arguments; both records come on standard input.
    e2e::Result res = e2e::run(exe, {}, opt);
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.status, 0);
  }
  e2e::removetree(dir);
}

TEST(IoFields, Assignment) {
  // For example, "aaa b c" with $1 = "x" becomes "x b c", 5 bytes long, and $2 = "long" in "a   b
  // c" rebuilds the record as "a long c" with a one-blank OFS. NF = 1 leaves the record text
  // alone, and $2 can still be read as "b".
  const Case cases[] = {
      {"beyond_last_field", R"({ $3 = "x"; print NF, "[" $2 "]"; print })", "a\n", "3 []\na  x\n", "", 0},
      {"longer_text_rebuilds_with_ofs", R"({ $2 = "long"; print; print NF })", "a   b  c\n", "a long c\n3\n", "", 0},
      {"shorter_text_rebuilds_with_ofs", R"(BEGIN { OFS = "-" } { $2 = "B"; print })", "a   b  c\n", "a-B-c\n", "", 0},
      {"in_place_keeps_other_fields", R"({ $1 = "x"; print $1 $2 $3, length($0) })", "aaa b c\n", "xbc 5\n", "", 0},
      {"same_value_rebuilds", R"(BEGIN { OFS = ":" } { $1 = $1; print })", "a  b\tc\n", "a:b:c\n", "", 0},
      {"ofs_at_assignment_time", R"({ $1 = $1; OFS = "-"; $2 = $2; print })", "a b c\n", "a-b-c\n", "", 0},
      {"nf_assignment_leaves_record", R"({ NF = 1; print; print NF, $2 })", "a   b  c\n", "a   b  c\n1 b\n", "", 0},
      {"nf_assignment_then_field", R"({ NF = 2; $1 = $1; print; print NF })", "a b c\n", "a b c\n3\n", "", 0},
      {"read_beyond_nf", R"({ x = $(NF + 2); print "[" x "]", NF; print })", "a b c\n", "[] 3\na b c\n", "", 0},
      {"read_negative", R"({ print "[" $(-1) "]", NF })", "a b c\n", "[] 3\n", "", 0},
      {"assign_negative", R"({ $(-1) = "x" })", "a\n", "", "vawk: line 1 (NR=1): attempt to assign to field -1\n", 1},
      {"record_resplit", R"({ $0 = "x  y"; print NF, $2; print })", "a b c\n", "2 y\nx  y\n", "", 0},
      // The record given a part of itself, a field of itself, a text with a
      // NUL (cut there), and by sub/gsub (with and without a match).
      {"record_from_itself",
       R"({ $0 = substr($0, 3); print NF, $1; $0 = $2; print; $0 = "p q\0r"; print NF, length($0); gsub(/z/, "Z"); print NF; sub(/p/, "P P"); print NF, $0 })",
       "a b  c d\n", "3 b\nc\n2 3\n2\n3 P P q\n", "", 0},
      {"empty_fields_added", R"({ $5 = ""; print; print NF })", "a b c\n", "a b c  \n5\n", "", 0},
      {"field_emptied", R"({ $2 = ""; print; print NF })", "a b c\n", "a  c\n3\n", "", 0},
      {"numbers_converted", R"({ $2 = 3.5 * 2; $3 = 1 / 3; $4 = 12; print })", "a\n", "a 7 0.333333 12\n", "", 0},
      {"value_from_own_fields", R"({ $3 = $1 $1; $1 = $2; print })", "ab c d\n", "c c abab\n", "", 0},
      {"whole_record_into_field", R"({ $1 = $0; print; print NF, $1 })", "a b\n", "a b b\n2 a b\n", "", 0},
      {"in_begin", R"(BEGIN { $2 = "x"; print; print NF })", "", " x\n2\n", "", 0},
      {"next_record_fresh", R"(NR == 1 { $4 = "x" } { print NF ": " $0 })", "a\nb c\n", "4: a   x\n2: b c\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// A long record split by a run of one byte class: 601 fields, the last
// one empty after the trailing separator.
TEST(IoFields, LongRecordByteClassSeparator) {
  std::string record;
  // Words 0-9 take 4 bytes each ("wN/ "), 10-99 take 5 and 100-599 take 6, so 40 + 450 + 3000 =
  // 3490. Dropping the final blank gives 3489, the length checked below, and the record now ends
  // in "/".
  for (int i = 0; i < 600; ++i) record += "w" + std::to_string(i) + "/ ";
  record.pop_back();
  record += "\n";
  // With the single class [ \/] each "/ " makes two separators: 599 * 2 + 1 = 1199 of them, so
  // 1200 elements. a[2] is empty, w599 lands at a[1199] and a[1200] is empty.
  const Case cases[] = {
      {"fs_class_run", R"(BEGIN { FS = "[ /]+" } { print NF, $1, $600, "[" $601 "]", length($0) })", record.c_str(),
       "601 w0 w599 [] 3489\n", "", 0},
      {"split_class", R"({ n = split($0, a, /[ \/]/); print n, a[1], "[" a[2] "]", a[1199], "[" a[1200] "]" })",
       record.c_str(), "1200 w0 [] w599 []\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

TEST(IoFields, Limits) {
  // 1023 commas followed by "z" make exactly 1024 fields; 1024 commas make 1025.
  const std::string commas1023(1023, ','), commas1024(1024, ',');
  const std::string toomany = "vawk: line 1 (NR=1): Too many fields (LIMIT: 1024)\n";
  const std::string toolong = "vawk: line 1 (NR=1): Record too long (LIMIT: 65535 bytes)\n";
  const std::string in1024 = commas1023 + "z\n", in1025 = commas1024 + "z\n";
  // rep(n): a text of n bytes "y" (sprintf stops at 2058).
  const std::string rep = R"(function rep(n,  s) { s = "y"; while (2 * length(s) <= n) s = s s; return s substr(s, 1, n - length(s)) } )";
  // rep doubles s while twice its length fits in n, then tops it up with a prefix. For rep(5), s
  // grows y, yy, yyyy, stops because 8 > 5, and returns yyyy plus y. Here $2 = rep(65532) rebuilds
  // "a" as 1 + 1 + 65532 = 65534 bytes with NF 2.
  const std::string fit = rep + R"({ $2 = rep(65532); print length($0), NF })";
  // This is one byte more in $2 than fit, and it stops with the record-too-long message.
  const std::string overflow = rep + R"({ $2 = rep(65533); print "not reached" })";
  // 1 + 2 + 65532 = 65535 bytes passes; with the three-byte OFS on the next line, 65536 fails.
  const std::string rebuilt65535 = rep + R"(BEGIN { OFS = "--" } { $2 = rep(65532); print length($0) })";
  const std::string rebuilt65536 = rep + R"(BEGIN { OFS = "---" } { $2 = rep(65532); print "not reached" })";
  // Setting $700 puts 699 separators of 100 bytes each into the record, 69900 bytes, far past
  // 65535.
  const std::string longofs = rep + R"(BEGIN { OFS = rep(100) } { $700 = "x"; print "not reached" })";
  // The first assignment gives 1 + 1 + 40000 = 40002, which is printed. Adding $3 would put about
  // another 40001 bytes on top, so the run stops after that line.
  const std::string second = rep + R"({ s = rep(40000); $2 = s; print length($0); $3 = s; print "not reached" })";
  // 65535 bytes and a blank make 65536, which fails with the string-storage message rather than
  // the record limit.
  const std::string record65535 = rep + R"({ $0 = rep(65535) " " ; print "not reached" })";
  // 65534 y's and a "z" make 65535 bytes in a single field, and substr from 65534 gives "yz".
  const std::string whole65535 = rep + R"({ $0 = rep(65534) "z"; print length($0), NF, substr($NF, 65534) })";
  // 30000 + 1 + 35534 = 65535 bytes split into two fields.
  const std::string fields65535 = rep + R"({ $0 = rep(30000) " " rep(35534); print NF, length($1), length($2) })";
  // unreferenced_record_not_split shows that 1025 fields are an error only once a field is
  // referenced.
  const Case cases[] = {
      {"split_1024_fields", R"(BEGIN { FS = "," } { print NF, $1024, "[" $1023 "]" })", in1024.c_str(), "1024 z []\n", "",
       0},
      {"unreferenced_record_not_split", R"(BEGIN { FS = "," } { print "read" })", in1025.c_str(), "read\n", "", 0},
      {"split_1025_fields_referenced", R"(BEGIN { FS = "," } { print $1 })", in1025.c_str(), "", toomany.c_str(), 1},
      {"split_1025_regex_fields", R"(BEGIN { FS = "[,]" } { x = $1 })", in1025.c_str(), "", toomany.c_str(), 1},
      {"assign_1024", R"({ $1024 = "x"; print NF, length($0), $1024 })", "a\n", "1024 1025 x\n", "", 0},
      {"assign_1025", R"({ $1025 = "x"; print "not reached" })", "a\n", "", toomany.c_str(), 1},
      {"assign_far_beyond", R"({ $70000 = "x"; print "not reached" })", "a\n", "", toomany.c_str(), 1},
      {"field_texts_fit", fit.c_str(), "a\n", "65534 2\n", "", 0},
      {"field_texts_overflow", overflow.c_str(), "a\n", "", toolong.c_str(), 1},
      {"rebuilt_record_65535", rebuilt65535.c_str(), "a\n", "65535\n", "", 0},
      {"rebuilt_record_65536", rebuilt65536.c_str(), "a\n", "", toolong.c_str(), 1},
      {"long_ofs_overflow", longofs.c_str(), "a\n", "", toolong.c_str(), 1},
      {"second_long_field", second.c_str(), "a\n", "40002\n", toolong.c_str(), 1},
      {"record_of_65535", whole65535.c_str(), "a\n", "65535 1 yz\n", "", 0},
      {"fields_of_a_long_record", fields65535.c_str(), "a\n", "2 30000 35534\n", "", 0},
      {"record_over_string_limit", record65535.c_str(), "a\n", "",
       "vawk: line 1 (NR=1): insufficient memory for string storage\n", 1},
  };
  for (const auto& c : cases) e2e::check(c);
}

}  // namespace
