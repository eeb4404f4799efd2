// Pipes and commands end to end: output pipes run at close on the collected
// text, input pipes run at the first read, system() and its status, the
// interpreter named by SHELL or COMSPEC, and the temporary files (their
// names, their directory, and that none outlives the run).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory for temporary files, and a shell environment using it.
struct PipeEnv {
  std::string dir = e2e::tempdir();
  e2e::Options opt;
  PipeEnv() {
    opt.env = {"SHELL=/bin/sh", "TMPDIR=" + dir};
    opt.unsetenv = {"COMSPEC", "ROOTDIR"};
  }
  ~PipeEnv() { e2e::removetree(dir); }
  bool empty() const { return fs::is_empty(dir); }
  e2e::Result run(const std::string& program, const std::string& input = "",
                  const std::vector<std::string>& operands = {}) {
    return e2e::awk(program, input, operands, opt);
  }
};

struct Row {
  const char* name;
  const char* program;
  const char* out;
  const char* input = "";
};

TEST(IoPipes, OrderOfEvents) {
  const Row rows[] = {
      {"output_pipe_runs_at_close", R"(BEGIN { print "b" | "sort"; print "a" | "sort"; close("sort"); print "after" })",
       "a\nb\nafter\n"},
      {"flushed_before_open", R"(BEGIN { printf "first "; print "x" | "cat"; close("cat") })", "first x\n"},
      {"not_flushed_at_close", R"(BEGIN { print "x" | "cat"; print "second"; close("cat") })", "x\nsecond\n"},
      {"end_of_run_in_slot_order", R"(BEGIN { print "b" | "sort"; print "z" | "cat"; print "a" | "sort" })",
       "a\nb\nz\n"},
      {"input_pipe_lines",
       R"(BEGIN { c = "echo 1; echo 2"; c | getline a; c | getline b; r = (c | getline d); print a, b, r; close(c); c | getline e; print e })",
       "1 2 0\n1\n"},
      {"input_pipe_main_pass", R"({ ("echo " $1) | getline x; print x, NR })", "p 1\nq 2\n", "p\nq\n"},
      {"getline_record_from_pipe", R"(BEGIN { while (("printf 'a b\\nc d e\\n'" | getline) > 0) print NF, $2 })",
       "2 b\n3 d\n"},
      {"close_result_of_failed_command", R"(BEGIN { print "x" | "exit 7"; print close("exit 7") })", "0\n"},
      {"same_text_both_kinds", R"(BEGIN { c = "cat"; print "out" | c; c | getline x; print "[" x "]"; close(c); close(c) })",
       "out\n[]\n"},
      {"system_flushes_stdout", R"(BEGIN { printf "a"; system("echo b"); print "c" })", "ab\nc\n"},
      {"system_status", R"(BEGIN { print system("exit 3"), system("true"), system("exit 300"), system("kill -9 $$"), system("kill -TERM $$") })",
       "3 0 44 137 143\n"},
      {"child_keeps_default_interrupt", R"(BEGIN { r = system("kill -INT $$; echo survived"); print r })", "130\n"},
      {"runtime_ignores_interrupt_while_waiting",
       R"(BEGIN { r = system("kill -INT $PPID; kill -QUIT $PPID; echo alive"); print r, "after" })", "alive\n0 after\n"},
      {"system_output_goes_to_stdout", R"(BEGIN { system("echo one"); print "two" })", "one\ntwo\n"},
      {"command_sees_environment", R"(BEGIN { system("echo $TMPDIR_SEEN") })", "seen\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PipeEnv env;
    env.opt.env.emplace_back("TMPDIR_SEEN=seen", 16);
    e2e::Result res = env.run(r.program, r.input);
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.err, "");
    EXPECT_EQ(res.status, 0);
    EXPECT_TRUE(env.empty()) << "temporary files left";
  }
}

TEST(IoPipes, OutputPipeCommandRunsOnceAtClose) {
  PipeEnv env;
  std::string log = env.dir + "/log", out = env.dir + "/out";
  std::string prog = "BEGIN { c = \"echo run >> " + log + "; sort > " + out + "\"; print \"b\" | c; print \"a\" | c; " +
                     "system(\"test -e " + out + " && echo exists || echo missing\"); close(c); " +
                     "system(\"cat " + out + " " + log + "\") }";
  e2e::Result r = env.run(prog);
  EXPECT_EQ(r.out, "missing\na\nb\nrun\n");
  EXPECT_EQ(r.status, 0);
}

TEST(IoPipes, InputPipeRunsBeforeFirstLine) {
  PipeEnv env;
  std::string mark = env.dir + "/mark";
  std::string prog = "BEGIN { c = \"echo hi > " + mark + "; echo out\"; c | getline x; getline y < \"" + mark +
                     "\"; print x, y; close(\"" + mark + "\") }";
  e2e::Result r = env.run(prog);
  EXPECT_EQ(r.out, "out hi\n");
  EXPECT_EQ(r.status, 0);
}

TEST(IoPipes, TemporaryNames) {
  PipeEnv env;
  std::string prog = "BEGIN { print \"x\" | \"cat\"; print \"y\" | \"sort\"; system(\"ls " + env.dir +
                     "\"); close(\"cat\"); close(\"sort\"); system(\"ls " + env.dir + "\"); " +
                     "\"echo z\" | getline z; system(\"ls " + env.dir + "\"); close(\"echo z\"); system(\"ls " +
                     env.dir + "\"); print z }";
  e2e::Result r = env.run(prog);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      r.out, m, std::regex(R"(pi\$\$([0-9A-F]{4})\.aaa\npi\$\$([0-9A-F]{4})\.aab\nx\ny\npi\$\$([0-9A-F]{4})\.aac\nz\n)")))
      << r.out;
  EXPECT_EQ(m[1], m[2]);
  EXPECT_EQ(m[1], m[3]);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(env.empty());
}

TEST(IoPipes, ExistingNameIsSkipped) {
  // While the first pipe is open, a file is made under the third name; the
  // third pipe passes over it to the fourth name and leaves it alone.
  PipeEnv env;
  std::string prog = "BEGIN { print \"x\" | \"cat\"; system(\"cd " + env.dir +
                     " && echo keep > $(ls | sed s/aaa/aac/)\"); print \"y\" | \"sort\"; "
                     "print \"z\" | \"tr z Z\"; system(\"ls " + env.dir + "\") }";
  e2e::Result r = env.run(prog);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      r.out, m,
      std::regex(R"((pi\$\$[0-9A-F]{4})\.aaa\npi\$\$[0-9A-F]{4}\.aab\npi\$\$[0-9A-F]{4}\.aac\npi\$\$[0-9A-F]{4}\.aad\nx\ny\nZ\n)")))
      << r.out;
  std::string kept = env.dir + "/" + m[1].str() + ".aac";
  EXPECT_EQ(e2e::readfile(kept), "keep\n");
  fs::remove(kept);
  EXPECT_TRUE(env.empty());
}

TEST(IoPipes, TemporaryDirectory) {
  std::string cwd = e2e::tempdir(), root = e2e::tempdir(), rootwithtmp = e2e::tempdir();
  fs::create_directory(rootwithtmp + "/tmp");
  const std::regex one(R"(pi\$\$[0-9A-F]{4}\.aaa\nx\n)");
  {
    // No TMPDIR, no /tmp under ROOTDIR: the current directory.
    e2e::Options opt;
    opt.env = {"SHELL=/bin/sh", "ROOTDIR=" + root};
    opt.unsetenv = {"TMPDIR", "COMSPEC"};
    opt.cwd = cwd;
    e2e::Result r = e2e::awk(R"(BEGIN { print "x" | "cat"; system("ls") })", "", {}, opt);
    EXPECT_TRUE(std::regex_match(r.out, one)) << r.out;
  }
  {
    // ROOTDIR with a trailing slash maps /tmp under it.
    e2e::Options opt;
    opt.env = {"SHELL=/bin/sh", "ROOTDIR=" + rootwithtmp + "/"};
    opt.unsetenv = {"TMPDIR", "COMSPEC"};
    opt.cwd = cwd;
    e2e::Result r = e2e::awk("BEGIN { print \"x\" | \"cat\"; system(\"ls " + rootwithtmp + "/tmp\") }", "", {}, opt);
    EXPECT_TRUE(std::regex_match(r.out, one)) << r.out;
  }
  {
    // A TMPDIR that is no directory is passed over.
    e2e::Options opt;
    opt.env = {"SHELL=/bin/sh", "ROOTDIR=" + rootwithtmp, "TMPDIR=" + cwd + "/missing"};
    opt.unsetenv = {"COMSPEC"};
    opt.cwd = cwd;
    e2e::Result r = e2e::awk("BEGIN { print \"x\" | \"cat\"; system(\"ls " + rootwithtmp + "/tmp\") }", "", {}, opt);
    EXPECT_TRUE(std::regex_match(r.out, one)) << r.out;
  }
  EXPECT_TRUE(fs::is_empty(cwd));
  EXPECT_TRUE(fs::is_empty(rootwithtmp + "/tmp"));
  for (const auto& d : {cwd, root, rootwithtmp}) e2e::removetree(d);
}

TEST(IoPipes, TemporaryFilesRemovedOnFailures) {
  struct Fail {
    const char* name;
    const char* program;
    const char* out;
    const char* err;
  };
  const Fail rows[] = {
      {"fatal_with_open_output_pipe", R"(BEGIN { print "x" | "cat"; y = 1 / 0 })", "",
       "vawk: line 0 (BEGIN): division (/ or %) by zero\n"},
      {"fatal_with_open_input_pipe", R"(BEGIN { "echo a" | getline x; print x; y = 1 / 0 })", "a\n",
       "vawk: line 0 (BEGIN): division (/ or %) by zero\n"},
      {"eleventh_pipe",
       R"(BEGIN { for (i = 0; i < 11; i++) print i | ("cat #" i) })", "",
       "vawk: line 0 (BEGIN): output file \"cat #10\": too many open files\n"},
      {"failing_commands", R"(BEGIN { print "x" | "exit 1"; close("exit 1"); "exit 2" | getline y; print "ok" })", "ok\n",
       ""},
  };
  for (const Fail& f : rows) {
    SCOPED_TRACE(f.name);
    PipeEnv env;
    e2e::Result r = env.run(f.program);
    EXPECT_EQ(r.out, f.out);
    EXPECT_EQ(r.err, f.err);
    EXPECT_EQ(r.status, *f.err ? 1 : 0);
    EXPECT_TRUE(env.empty()) << "temporary files left";
  }
}

TEST(IoPipes, TenPipesAtOnce) {
  PipeEnv env;
  e2e::Result r = env.run(R"(BEGIN { for (i = 0; i < 10; i++) print i | ("cat; #" i) })");
  EXPECT_EQ(r.out, "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(env.empty());
}

TEST(IoPipes, Interpreter) {
  PipeEnv env;
  std::string shell = env.dir + "/myshell";
  e2e::writefile(shell, "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\"; echo; exit 5\n");
  chmod(shell.c_str(), 0755);
  const std::string prog = R"(BEGIN { r = system("hello world"); print r; print "x" | "cmd"; close("cmd"); "in" | getline y; print y })";
  {
    e2e::Options opt;
    opt.env = {"SHELL=" + shell, "COMSPEC=/bin/false"};
    e2e::Result r = e2e::awk(prog, "", {}, opt);
    EXPECT_EQ(r.out, shell + "|-c|hello world|\n5\n" + shell + "|-c|cmd|\n" + shell + "|-c|in|\n");
  }
  {
    e2e::Options opt;
    opt.env = {"COMSPEC=" + shell};
    opt.unsetenv = {"SHELL"};
    e2e::Result r = e2e::awk(prog, "", {}, opt);
    EXPECT_EQ(r.out, shell + "|/c|hello world|\n5\n" + shell + "|/c|cmd|\n" + shell + "|/c|in|\n");
  }
  {
    // No interpreter: system yields 255, an output pipe's command is lost,
    // an input pipe cannot be read.
    e2e::Options opt;
    opt.env = {"TMPDIR=" + env.dir};
    opt.unsetenv = {"SHELL", "COMSPEC"};
    e2e::Result r = e2e::awk(
        R"(BEGIN { print system("exit 3"); print "x" | "cat"; print close("cat"); print ("echo a" | getline y), "[" y "]" })", "",
        {}, opt);
    EXPECT_EQ(r.out, "255\n0\n-1 []\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
  {
    // An interpreter that cannot be started.
    e2e::Options opt;
    opt.env = {"SHELL=" + env.dir + "/nosuch", "TMPDIR=" + env.dir};
    e2e::Result r = e2e::awk(R"(BEGIN { print system("true"); print ("echo a" | getline y) })", "", {}, opt);
    EXPECT_EQ(r.out, "255\n-1\n");
    EXPECT_EQ(r.status, 0);
  }
  fs::remove(shell);
  EXPECT_TRUE(env.empty());
}

}  // namespace
