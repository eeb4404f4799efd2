// Pipes and commands end to end, over real child processes: output pipes
// feed a command started when the stream opens, input pipes are read while
// their command runs, system() and its status, /bin/sh as the interpreter
// whatever SHELL says, the limit of ten pipes, and that no temporary file
// is made and no command outlives the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory, named as TMPDIR too: nothing may appear in it.
struct PipeEnv {
  std::string dir = e2e::tempdir();
  e2e::Options opt;
  PipeEnv() {
    opt.env = {"TMPDIR=" + dir};
    opt.unsetenv = {"COMSPEC", "ROOTDIR"};
    opt.cwd = dir;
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
      {"output_pipe_command_sees_eof_at_close", R"(BEGIN { print "b" | "sort"; print "a" | "sort"; close("sort"); print "after" })",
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
      {"command_sees_environment", R"(BEGIN { system("echo $SEEN_BY_COMMAND") })", "seen\n"},
      {"many_lines_through_a_pipe", R"(BEGIN { c = "seq 1 200000"; while ((c | getline x) > 0) { n++; s += x }; printf "%d %d\n", n, s })",
       "200000 20000100000\n"},
      {"many_lines_into_a_pipe", R"(BEGIN { for (i = 1; i <= 100000; i++) print i | "wc -l"; close("wc -l"); print "done" })",
       "100000\ndone\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PipeEnv env;
    env.opt.env.emplace_back("SEEN_BY_COMMAND=seen");
    e2e::Result res = env.run(r.program, r.input);
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.err, "");
    EXPECT_EQ(res.status, 0);
    EXPECT_TRUE(env.empty()) << "files left behind";
  }
}

// The command of an output pipe starts when the stream opens, once, and
// reads what the program prints while both run.
TEST(IoPipes, OutputPipeCommandStartsAtOpen) {
  PipeEnv env;
  const std::string prog = R"(BEGIN { c = "echo started >> log; cat > out"; print "b" | c
                                      system("i=0; while [ ! -s log ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done; cat log")
                                      print "a" | c; close(c)
                                      system("cat out log") })";
  e2e::Result r = env.run(prog);
  EXPECT_EQ(r.out, "started\nb\na\nstarted\n");
  EXPECT_EQ(r.status, 0);
}

// An input pipe gives each line as the command writes it: the command
// writes its second line only after the program has acted on the first.
// A runtime that ran the command to completion first would give
// "no-mark" (after the command's own wait ran out).
TEST(IoPipes, InputPipeReadWhileCommandRuns) {
  PipeEnv env;
  const std::string prog = R"(BEGIN {
    c = "echo 1; i=0; while [ ! -e mark ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done; if [ -e mark ]; then echo saw-mark; else echo no-mark; fi"
    c | getline a; printf "" > "mark"; close("mark"); c | getline b; print a, b })";
  e2e::Result r = env.run(prog);
  EXPECT_EQ(r.out, "1 saw-mark\n");
  EXPECT_EQ(r.status, 0);

  // A slow command: every line arrives, in order, with the loop condition
  // seeing 1 for each and 0 at the end.
  r = env.run(R"(BEGIN { c = "for i in 1 2 3; do echo $i; sleep 1; done"; while ((r = (c | getline x)) > 0) printf "%s:%d ", x, r; print r })");
  EXPECT_EQ(r.out, "1:1 2:1 3:1 0\n");
}

// A command that never ends is left when the program stops reading: at
// close or at the end of the run it sees a broken pipe and ends.
TEST(IoPipes, EndlessCommandEndsWithTheProgram) {
  const Row rows[] = {
      {"read_one_line", R"(BEGIN { "yes" | getline x; print x })", "y\n"},
      {"read_a_few_then_close", R"(BEGIN { while (("yes" | getline x) > 0 && ++n < 5); print n, close("yes") })", "5 0\n"},
      {"main_pass", R"({ "yes" | getline y; print $0, y })", "a y\nb y\n", "a\nb\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PipeEnv env;
    e2e::Result res = env.run(r.program, r.input);
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.status, 0);
    EXPECT_TRUE(env.empty());
  }
}

// When the program itself is killed, a command still writing to it sees
// a broken pipe and ends too: nothing keeps running or filling a disk.
TEST(IoPipes, CommandEndsWhenTheProgramIsKilled) {
  PipeEnv env;
  const std::string pidfile = env.dir + "/pid";
  e2e::Result r = env.run("BEGIN { c = \"echo $$ > " + pidfile + "; exec yes\"; c | getline x; print x; system(\"kill -9 $PPID\") }");
  EXPECT_EQ(r.status, 128 + SIGKILL);
  pid_t pid = static_cast<pid_t>(std::stol(e2e::readfile(pidfile)));
  // The command is not our child: it is gone when signal 0 finds nothing.
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    gone = kill(pid, 0) != 0 && errno == ESRCH;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(gone) << "the command " << pid << " outlived the program";
}

// Commands run with /bin/sh -c, whatever SHELL or COMSPEC name, and also
// when neither is set.
TEST(IoPipes, Interpreter) {
  PipeEnv env;
  std::string shell = env.dir + "/myshell";
  e2e::writefile(shell, "#!/bin/sh\necho not this one; exit 5\n");
  chmod(shell.c_str(), 0755);
  const std::string prog =
      R"(BEGIN { r = system("echo $0 sys"); print r; c = "echo $0 out; cat >/dev/null"; print "x" | c; close(c)
                 "echo $0 in" | getline y; print y })";
  const std::string want = "/bin/sh sys\n0\n/bin/sh out\n/bin/sh in\n";
  struct Setting {
    const char* name;
    std::vector<std::string> env;
    std::vector<std::string> unset;
  };
  const Setting settings[] = {
      {"shell_names_another_program", {"SHELL=" + shell}, {"COMSPEC"}},
      {"comspec_only", {"COMSPEC=" + shell}, {"SHELL"}},
      {"neither", {}, {"SHELL", "COMSPEC"}},
      {"shell_cannot_be_started", {"SHELL=" + env.dir + "/nosuch"}, {}},
  };
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.name);
    e2e::Options opt = env.opt;
    opt.env.insert(opt.env.end(), s.env.begin(), s.env.end());
    opt.unsetenv.insert(opt.unsetenv.end(), s.unset.begin(), s.unset.end());
    e2e::Result r = e2e::awk(prog, "", {}, opt);
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
  // system() without a usable command: the interpreter exists.
  e2e::Result r = env.run(R"(BEGIN { print system("exit 3"), system("nosuchcommand-xyz 2>/dev/null") })");
  EXPECT_EQ(r.out, "3 127\n");
}

// Ten pipes can be open at once, of either kind; the eleventh stops the
// run on the input side as on the output side.
TEST(IoPipes, TenPipesAtOnce) {
  PipeEnv env;
  e2e::Result r = env.run(R"(BEGIN { for (i = 0; i < 10; i++) print i | ("cat; #" i) })");
  EXPECT_EQ(r.out, "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n");
  EXPECT_EQ(r.status, 0);
  r = env.run(R"(BEGIN { for (i = 0; i < 10; i++) { ("echo " i) | getline x; s = s x }; print s })");
  EXPECT_EQ(r.out, "0123456789\n");
  EXPECT_EQ(r.status, 0);
  r = env.run(R"(BEGIN { for (i = 0; i < 5; i++) { print i | ("cat; #" i); ("echo " i) | getline x; s = s x }; close("cat; #0"); "echo z" | getline z; print s z })");
  // The commands write at their close, the program's own output is
  // written last, at the end of the run.
  EXPECT_EQ(r.out, "0\n1\n2\n3\n4\n01234z\n");
  EXPECT_EQ(r.status, 0);

  const struct {
    const char* name;
    const char* program;
    const char* out;
    const char* err;
  } rows[] = {
      {"eleventh_output_pipe", R"(BEGIN { for (i = 0; i < 11; i++) print i | ("cat >/dev/null #" i) })", "",
       "vawk: line 1 (BEGIN): output file \"cat >/dev/null #10\": too many open files\n"},
      {"eleventh_input_pipe",
       R"(BEGIN { for (i = 0; i < 11; i++) { r = (("echo " i) | getline x); print r, x } })",
       "1 0\n1 1\n1 2\n1 3\n1 4\n1 5\n1 6\n1 7\n1 8\n1 9\n",
       "vawk: line 1 (BEGIN): input file \"echo 10\": too many open files\n"},
      {"eleventh_pipe_in_a_loop_condition",
       R"(BEGIN { for (i = 0; i < 10; i++) print i | ("cat >/dev/null; #" i); while (("echo a" | getline x) > 0) n++; print "not reached" })",
       "", "vawk: line 1 (BEGIN): input file \"echo a\": too many open files\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    e2e::Result res = env.run(row.program);
    EXPECT_EQ(res.out, row.out);
    EXPECT_EQ(res.err, row.err);
    EXPECT_EQ(res.status, 1);
  }
}

// A fatal error with pipes open: what the program printed into an output
// pipe still reaches the command, and no file is left behind.
TEST(IoPipes, FatalErrorWithOpenPipes) {
  const struct {
    const char* name;
    const char* program;
    const char* out;
    const char* err;
  } rows[] = {
      {"output_pipe", R"(BEGIN { print "x" | "cat"; y = 1 / 0 })", "x\n",
       "vawk: line 1 (BEGIN): division (/ or %) by zero\n"},
      {"input_pipe", R"(BEGIN { "echo a" | getline x; print x; y = 1 / 0 })", "a\n",
       "vawk: line 1 (BEGIN): division (/ or %) by zero\n"},
      {"failing_commands", R"(BEGIN { print "x" | "exit 1"; close("exit 1"); "exit 2" | getline y; print "ok" })", "ok\n",
       ""},
  };
  for (const auto& f : rows) {
    SCOPED_TRACE(f.name);
    PipeEnv env;
    e2e::Result r = env.run(f.program);
    EXPECT_EQ(r.out, f.out);
    EXPECT_EQ(r.err, f.err);
    EXPECT_EQ(r.status, *f.err ? 1 : 0);
    EXPECT_TRUE(env.empty()) << "files left behind";
  }
}

// Pipes need no temporary directory: with TMPDIR naming nothing usable
// and no /tmp under ROOTDIR, everything still runs.
TEST(IoPipes, NoTemporaryDirectoryNeeded) {
  PipeEnv env;
  e2e::Options opt = env.opt;
  opt.env = {"TMPDIR=" + env.dir + "/missing", "ROOTDIR=" + env.dir + "/noroot"};
  e2e::Result r = e2e::awk(R"(BEGIN { print "x" | "cat"; close("cat"); "echo y" | getline y; print y })", "", {}, opt);
  EXPECT_EQ(r.out, "x\ny\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(env.empty());
}

}  // namespace
