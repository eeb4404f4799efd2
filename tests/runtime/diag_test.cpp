// Diagnostics: printable forms for the context display, the host error
// texts and the errno mapping, the warning layout, and the fatal layouts
// before and while the program runs (each fatal report ends the process,
// so those run as death tests).
#include "eval/assign.h"
#include "model/diag.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "model/node.h"
#include "model/symtab.h"

namespace {

TEST(Diag, Printable) {
  struct Row {
    int c;
    const char* want;
  } rows[] = {
      {1, "^A"},      {0, "^@"},      {27, "^["},     {31, "^_"}, {10, "^J"},
      {9, "\t"},      {32, " "},      {'a', "a"},     {126, "~"}, {127, "^?"},
      {128, "\\200"}, {200, "\\310"}, {255, "\\377"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(vane::printable(static_cast<unsigned char>(r.c)), r.want) << r.c;
}

TEST(Diag, HostErrorTexts) {
  EXPECT_STREQ(vane::hosterrtext(0), "error 0");
  EXPECT_STREQ(vane::hosterrtext(2), "no such file or directory");
  EXPECT_STREQ(vane::hosterrtext(14), "error 14");
  EXPECT_STREQ(vane::hosterrtext(16), "attempt to remove the current directory");
  EXPECT_STREQ(vane::hosterrtext(32), "sharing violation");
  EXPECT_STREQ(vane::hosterrtext(33), "argument too large");
  EXPECT_STREQ(vane::hosterrtext(34), "result too large");
  EXPECT_STREQ(vane::hosterrtext(37), "directory not empty");
  EXPECT_STREQ(vane::hosterrtext(38), "");
  EXPECT_STREQ(vane::hosterrtext(-1), "");
  for (int i = 0; i <= 37; ++i) EXPECT_STRNE(vane::hosterrtext(i), "") << i;
}

TEST(Diag, ErrnoMapping) {
  struct Row {
    int err;
    const char* text;
  } rows[] = {
      {0, "error 0"},
      {ENOENT, "no such file or directory"},
      {ENOTDIR, "not a directory or path not found"},
      {EMFILE, "too many open files"},
      {ENFILE, "too many open files"},
      {EACCES, "access denied"},
      {EPERM, "access denied"},
      {EBADF, "invalid handle"},
      {ENOMEM, "insufficient memory"},
      {EXDEV, "not the same device"},
      {EROFS, "write protected disk"},
      {EDOM, "argument too large"},
      {ERANGE, "result too large"},
      {ESRCH, "no such process"},
      {ENOSPC, "no space left on device"},
      {ENOTEMPTY, "directory not empty"},
      // No counterpart: the host's own text, never an empty one.
      {EISDIR, "Is a directory"},
      {ENAMETOOLONG, "File name too long"},
      {EPIPE, "Broken pipe"},
  };
  for (const Row& r : rows)
    EXPECT_STREQ(vane::hosterrtext(vane::hosterror(r.err)), r.text) << r.err;
}

// warn: program name, message, and the text of the host error number saved
// on entry; it returns the count of characters written.
TEST(Diag, WarningLayout) {
  struct Row {
    int err;
    std::string want;
  } rows[] = {
      {ENOENT, "vane: input file \"x\": no such file or directory\n"},
      {EISDIR, "vane: input file \"x\": Is a directory\n"},
      {0, "vane: input file \"x\": error 0\n"},
  };
  for (const Row& r : rows) {
    testing::internal::CaptureStderr();
    errno = r.err;
    int n = vane::warn("input file \"%s\"", "x");
    std::string got = testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, r.want);
    EXPECT_EQ(n, static_cast<int>(r.want.size()));
  }
}

// Before the program runs: no position prefix, and fatal and fatalsys show
// the lexer context (empty here), fatalbare never does.
TEST(DiagDeathTest, BeforeTheRun) {
  ASSERT_FALSE(vane::running);
  EXPECT_EXIT(vane::fatal("bad %d", 7), testing::ExitedWithCode(1),
              "^vane: bad 7  Context is:\n>>>\t\t<<<\n$");
  EXPECT_EXIT(
      {
        errno = ENOENT;
        vane::fatalsys("Cannot open/read self (%s)\n", "p");
      },
      testing::ExitedWithCode(1),
      "^vane: Cannot open/read self \\(p\\)\n: no such file or directory  Context "
      "is:\n>>>\t\t<<<\n$");
  EXPECT_EXIT(vane::fatalbare("Bad magic"), testing::ExitedWithCode(1), "^vane: Bad magic\n$");
}

// The context: 50 slots from the oldest character, newlines starting a new
// ">>>" line, control characters in printable form; the file and line prefix
// when the lexer's line counter is not 0.
TEST(DiagDeathTest, ContextAndLexerPosition) {
  EXPECT_EXIT(
      {
        vane::ctxclear();
        for (char c : std::string("a=1\nb\x01")) vane::ctxput(c);
        vane::ctxput('x');
        vane::ctxunput();  // a pushed-back character is erased
        vane::lexname = "cmd";
        vane::lexline = 3;
        vane::fatal("syntax error");
      },
      testing::ExitedWithCode(1),
      "^vane: file \"cmd\": line 3: syntax error  Context is:\n>>>\ta=1\n>>>\tb\\^A\t<<<\n$");
  EXPECT_EXIT(
      {
        vane::ctxclear();
        for (int i = 0; i < 60; ++i) vane::ctxput(static_cast<char>('0' + i % 10));
        vane::fatalbare("no context");
      },
      testing::ExitedWithCode(1), "^vane: no context\n$");
  // Only the latest 50 characters are kept, oldest first.
  EXPECT_EXIT(
      {
        vane::ctxclear();
        for (int i = 0; i < 60; ++i) vane::ctxput(static_cast<char>('0' + i % 10));
        vane::fatal("full");
      },
      testing::ExitedWithCode(1), "^vane: full  Context is:\n>>>\t(0123456789){5}\t<<<\n$");
}

// While the program runs: "line 0 (" and the pass, no context.
TEST(DiagDeathTest, WhileRunning) {
  EXPECT_EXIT(
      {
        vane::running = true;
        vane::phase = vane::BEGIN;
        vane::fatal("division (/ or %%) by zero");
      },
      testing::ExitedWithCode(1), "^vane: line 0 \\(BEGIN\\): division \\(/ or %\\) by zero\n$");
  EXPECT_EXIT(
      {
        vane::running = true;
        vane::phase = vane::END;
        errno = ENOSPC;
        vane::fatalsys("error on print");
      },
      testing::ExitedWithCode(1),
      "^vane: line 0 \\(END\\): error on print: no space left on device\n$");
  EXPECT_EXIT(
      {
        vane::running = true;
        vane::phase = 0;
        vane::Node* twelve = vane::intnode(12);
        vane::setvalue(vane::NRnode, twelve);
        vane::fatal("x");
      },
      testing::ExitedWithCode(1), "^vane: line 0 \\(NR=12\\): x\n$");
  EXPECT_EXIT(
      {
        vane::running = true;
        vane::phase = 0;
        vane::Node* minus = vane::intnode(-2);
        vane::setvalue(vane::NRnode, minus);
        vane::fatal("x");
      },
      testing::ExitedWithCode(1), "^vane: line 0 \\(NR=4294967294\\): x\n$");
  // The line number of the current tree node is shown.
  EXPECT_EXIT(
      {
        vane::running = true;
        vane::phase = vane::BEGIN;
        vane::Node* t = vane::treenode(vane::ADD, nullptr, nullptr);
        t->value.pos.line = 42;
        vane::curnode = t;
        vane::fatal("x");
      },
      testing::ExitedWithCode(1), "^vane: line 42 \\(BEGIN\\): x\n$");
}

// The error number is saved on entry: printing the prefix may change errno,
// the report still names the original failure.
TEST(DiagDeathTest, ErrorNumberSavedOnEntry) {
  EXPECT_EXIT(
      {
        vane::running = true;
        vane::phase = 0;
        vane::Node* nr = vane::strnode("7", 1, 1);
        vane::setvalue(vane::NRnode, nr);
        errno = EROFS;
        vane::fatalsys("output file \"%s\"", "f");
      },
      testing::ExitedWithCode(1),
      "^vane: line 0 \\(NR=7\\): output file \"f\": write protected disk\n$");
}

}  // namespace
