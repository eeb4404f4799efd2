// Numeric-string classification: the flags a string value receives, by
// its characters, with the decimal point known and before it is known.
#include <gtest/gtest.h>

#include <string>

#include "model/node.h"

namespace {

using vane::classifytext;

struct Row {
  std::string text;
  uint16_t flags;
};

class DecimalPoint {
 public:
  explicit DecimalPoint(char c) : saved_(vane::decimalpoint) { vane::decimalpoint = c; }
  ~DecimalPoint() { vane::decimalpoint = saved_; }

 private:
  char saved_;
};

TEST(Classify, TextsWithTheDecimalPointKnown) {
  DecimalPoint point('.');
  const Row rows[] = {
      {"", 0x0500},
      {"   ", 0x0100},
      {" 12", 0x0500},
      {"12 ", 0x0100},
      {"-7", 0x0500},
      {"+7", 0x0500},
      {"+", 0x0100},
      {"-", 0x0100},
      {"+-7", 0x0100},
      {"12345678", 0x0500},
      {"123456789", 0x0900},
      {"-12345678", 0x0500},
      {"00000000012", 0x0900},
      {".5", 0x0900},
      {".", 0x0100},
      {".x", 0x0100},
      {"-.5", 0x0900},
      {"3.", 0x0900},
      {"2.x", 0x0900},
      {"1.2.3", 0x0900},
      {"1e", 0x0900},
      {"1E5", 0x0900},
      {"e5", 0x0100},
      {"-e5", 0x0100},
      {"12abc", 0x0100},
      {"abc", 0x0100},
      {"0x1A", 0x0100},
      {"\t\n\v\f\r 42", 0x0500},
      {"\x80"
       "1",
       0x0100},
      {"1\x80", 0x0100},
      {"1,5", 0x0100},
      {"1 2", 0x0100},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(classifytext(r.text.c_str()), r.flags) << '"' << r.text << '"';
  }
}

// Before start-up reads the decimal point no character is one: ARGV
// elements such as 1.5 are plain strings then.
TEST(Classify, TextsBeforeTheDecimalPointIsKnown) {
  DecimalPoint point(0);
  const Row rows[] = {
      {"1.5", 0x0100}, {".5", 0x0100}, {"5.", 0x0100}, {"12", 0x0500},
      {"1e3", 0x0900}, {"", 0x0500},   {"-3", 0x0500}, {"123456789", 0x0900},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(classifytext(r.text.c_str()), r.flags) << '"' << r.text << '"';
  }
}

// classify reads the NUL-terminated characters, not the stored length.
TEST(Classify, NodeIsReadUpToItsNul) {
  DecimalPoint point('.');
  char text[] = "12\0abc";
  vane::Node* n = vane::strnode(text, 0, 6);
  EXPECT_EQ(vane::classify(n), 0x0500);
  vane::nodefree(n);
}

}  // namespace
