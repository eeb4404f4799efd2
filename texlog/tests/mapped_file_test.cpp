// Logs read in place from a mapped file: the same lines as read(2) gives,
// the files that are read instead, and a file cut short while it is read.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "texlog/lib/limits.h"
#include "texlog/lib/line_reader.h"
#include "texlog/lib/mapped_file.h"
#include "texlog/tests/support.h"

namespace texlog::test {
namespace {

class MappedFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = tempdir(); }
  void TearDown() override { removetree(dir_); }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
};

TEST_F(MappedFileTest, GivesTheLinesReadingGives) {
  // Several steps of the view, a long line across a step's end, CR LF, and
  // a last line without an end.
  std::string bytes;
  for (int i = 0; bytes.size() < kViewStep - 100; ++i) bytes += "(./file" + std::to_string(i) + ".tex)\n";
  bytes += std::string(kMaxPhysicalPiece + 300, 'w') + "\r\n";
  for (int i = 0; bytes.size() < 3 * kViewStep; ++i) bytes += "Overfull \\hbox " + std::to_string(i) + "\r\n";
  bytes += "the end";
  writefile(path("a.log"), bytes);

  int fd = ::open(path("a.log").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  MappedFile mapped(fd);
  ASSERT_TRUE(mapped.ok());
  EXPECT_EQ(mapped.bytes().size(), bytes.size());
  LineReader inplace(mapped);
  std::vector<std::string> viewed = drain(inplace);
  ::close(fd);

  fd = ::open(path("a.log").c_str(), O_RDONLY);
  FdSource source(fd);
  LineReader buffered(source);
  std::vector<std::string> read = drain(buffered);
  ::close(fd);
  ASSERT_GT(read.size(), 100000u);
  EXPECT_EQ(viewed, read);
  EXPECT_EQ(read.back(), std::to_string(read.size() - 1) + ":the end");
}

TEST_F(MappedFileTest, WhatCannotBeMappedIsRead) {
  writefile(path("empty.log"), "");
  int fd = ::open(path("empty.log").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(MappedFile(fd).ok());
  ::close(fd);

  int pipefds[2];
  ASSERT_EQ(::pipe(pipefds), 0);
  EXPECT_FALSE(MappedFile(pipefds[0]).ok());
  ::close(pipefds[0]);
  ::close(pipefds[1]);

  // One file at a time: a second one is read while the first is mapped.
  writefile(path("b.log"), "b\n");
  int first = ::open(path("b.log").c_str(), O_RDONLY), second = ::open(path("b.log").c_str(), O_RDONLY);
  {
    MappedFile one(first);
    EXPECT_TRUE(one.ok());
    EXPECT_FALSE(MappedFile(second).ok());
  }
  EXPECT_TRUE(MappedFile(second).ok());
  ::close(first);
  ::close(second);
}

TEST_F(MappedFileTest, AFileCutShortWhileReadEndsWithoutACrash) {
  std::string bytes;
  for (int i = 0; bytes.size() < 3 * kViewStep; ++i) bytes += "line " + std::to_string(i) + "\n";
  writefile(path("cut.log"), bytes);
  int fd = ::open(path("cut.log").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  MappedFile mapped(fd);
  ASSERT_TRUE(mapped.ok());
  LineReader reader(mapped);
  PhysicalLine line;
  std::vector<std::string> before;
  for (int i = 0; i < 1000 && reader.next(line); ++i) before.emplace_back(line.text);
  // TeX starts a new run over the log: what the reader has not reached
  // yet is gone.
  const std::size_t kept = 20000;
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kept)), 0);
  std::size_t after = 0, lines = 0;
  while (reader.next(line)) {
    after += line.text.size() + 1;
    ++lines;
  }
  ::close(fd);
  ASSERT_EQ(before.size(), 1000u);
  EXPECT_EQ(before[999], "line 999");
  // Reading stops by the end of the view's step that held the cut.
  EXPECT_LE(after, kViewStep + kMaxPhysicalPiece);
  EXPECT_GT(lines, 0u);
  EXPECT_EQ(mapped.bytes().size(), kept);
}

}  // namespace
}  // namespace texlog::test
