// No input crashes the tools: random token soups and mutated programs either
// compile or give a CompileError; random and mutated image bytes either read
// or give an ImageError; random listings either assemble or give a
// ListingError. Whatever compiles or reads must survive the byte round trip.
// The generator is a fixed-seed LCG, so every run sees the same inputs.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/compiler/compile_util.h"
#include "tools/image/image_bytes.h"
#include "tools/image/listing_reader.h"
#include "tools/image/listing_writer.h"

namespace {

class Lcg {
 public:
  explicit Lcg(uint32_t seed) : s_(seed) {}
  uint32_t next() {
    // The state wraps modulo 2^32 through unsigned overflow, which is well defined for uint32_t,
    // so every run repeats the same sequence.
    s_ = s_ * 1103515245u + 12345u;
    // Dropping the low 8 bits keeps each result below 2^24.
    return s_ >> 8;
  }
  // Returns 0 for n == 0 instead of dividing by zero; otherwise a value in 0..n-1, e.g. below(3)
  // gives 0, 1 or 2.
  size_t below(size_t n) { return n ? next() % n : 0; }

 private:
  uint32_t s_;
};

// Whole keywords, operators and names mixed with pieces that cannot stand alone: f( without its
// call, an unterminated string, an open /[, a comment, a backslash-newline, and a stray @ and tab.
const char* const vocabulary[] = {
    "BEGIN", "END", "{", "}", "(", ")", "[", "]", ";", ",", "\n", "+", "-", "*", "/", "%", "^", "!",
    ">", "<", "|", "?", ":", "~", "!~", "$", "=", "+=", "-=", "*=", "/=", "%=", "^=", "==", "<=",
    ">=", "!=", "++", "--", "&&", "||", ">>", "x", "y", "a", "f", "f(", "NF", "NR", "FS", "1",
    "2.5", "\"s\"", "/re/", "if", "else", "while", "for", "do", "break", "continue", "next",
    "exit", "return", "delete", "getline", "print", "printf", "in", "function", "length",
    "substr", "split", "sub", "#c\n", "\\\n", "\"\\", "/[", "@", "\t",
};

// The image must survive writing, reading and rewriting unchanged, and its listing must assemble
// to the same bytes. A failed ASSERT here ends only this helper; gtest still records the failure
// against the calling test.
void roundtrip(const vane::img::Image& image) {
  std::string bytes = vane::img::writeimage(image);
  vane::img::Image back = vane::img::readimage(bytes);
  ASSERT_EQ(vane::img::writeimage(back), bytes);
  ASSERT_EQ(vane::img::assemble(vane::img::listimage(back)), bytes);
}

TEST(Robustness, RandomTokenSoups) {
  Lcg rng(12345);
  int compiled = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string program;
    size_t n = 1 + rng.below(40);
    for (size_t i = 0; i < n; ++i) {
      program += vocabulary[rng.below(std::size(vocabulary))];
      // Two times in three a space follows; otherwise tokens fuse, so + and + can become ++, or x
      // and y the single name xy.
      program += rng.below(3) ? " " : "";
    }
    // Only CompileError is caught; any other exception, or a failed round trip, fails the test.
    try {
      roundtrip(testutil::compiletext(program));
      ++compiled;
    } catch (const vane::awkc::CompileError&) {
    }
  }
  EXPECT_GT(compiled, 0);  // the soups are not all nonsense
}

TEST(Robustness, MutatedPrograms) {
  const std::string base = R"(function f(a, b,   t) { t = a b; return t }
BEGIN { FS = ":"; while ((getline line < "f") > 0) n++ }
/x/, /y/ { a[$1, $2]++; if (!($1 in a)) print $0 > "out"; else printf "%s\n", f($1, $NF) | "sort" }
END { for (k in a) { split(k, p, SUBSEP); s += p[1] * -2 ^ 2 } print s, length, substr(s, 2) })";
  // The mutations start from a program known to compile, so many rounds stay close to valid
  // syntax.
  ASSERT_NO_THROW(testutil::compiletext(base));
  Lcg rng(777);
  for (int round = 0; round < 3000; ++round) {
    std::string program = base;
    for (int edits = 1 + static_cast<int>(rng.below(4)); edits > 0; --edits) {
      size_t at = rng.below(program.size());
      switch (rng.below(3)) {
        // std::string::erase stops at the end of the string, so deleting up to three bytes near
        // the end cannot overrun.
        case 0: program.erase(at, 1 + rng.below(3)); break;
        // Insertion may add any byte, NUL and bytes above 127 included, while replacement below
        // stays within 0..127.
        case 1: program.insert(at, 1, static_cast<char>(rng.below(256))); break;
        default: program[at] = static_cast<char>(rng.below(128)); break;
      }
    }
    try {
      roundtrip(testutil::compiletext(program));
    } catch (const vane::awkc::CompileError&) {
    }
  }
}

TEST(Robustness, MutatedImageBytes) {
  const std::string good = vane::img::writeimage(testutil::compiletext(
      "function f(a) { return a * 2 }\nBEGIN { x[1] = f(NF) }\n{ print $1 > \"o\" }\nEND { exit }"));
  Lcg rng(4242);
  int readable = 0;
  for (int round = 0; round < 5000; ++round) {
    std::string bytes = good;
    for (int edits = 1 + static_cast<int>(rng.below(3)); edits > 0; --edits) {
      size_t at = rng.below(bytes.size());
      // One edit in four truncates at the chosen position; at position 0 that empties the string.
      if (rng.below(4) == 0)
        bytes.resize(at);
      else
        bytes[at] = static_cast<char>(rng.below(256));
      // Once empty, below(0) gives 0 and bytes[0] would index an empty string, so editing stops
      // here.
      if (bytes.empty()) break;
    }
    try {
      // An image that reads must list and assemble back to exactly the mutated bytes.
      vane::img::Image im = vane::img::readimage(bytes);
      ++readable;
      // Whatever reads lists and assembles back to the very same bytes.
      ASSERT_EQ(vane::img::assemble(vane::img::listimage(im)), bytes);
    } catch (const vane::img::ImageError&) {
    }
  }
  EXPECT_GT(readable, 0);
}

// Section keywords, entry kinds and operands of the listing format, plus broken pieces such as an
// unclosed (0x01, the escape \q and a ;c comment.
TEST(Robustness, RandomListingText) {
  const char* const pieces[] = {"header", "pool", "func", "program", "trailing", "(", ")", "-",
                                "LIST", "RULE", "VARIABLE#0", "CONSTANT#1", "BUILTIN#substr",
                                "0x0500", "\"x\"", "=", "has_main=1", "0", "CONSTANT", "VARIABLE",
                                "\n", ";c\n", "\"\\q\"", "#", "(0x01"};
  Lcg rng(99);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Zero to 29 pieces, so an empty listing is tried as well.
    for (size_t n = rng.below(30); n > 0; --n) {
      text += pieces[rng.below(std::size(pieces))];
      text += " ";
    }
    try {
      // Text may fail as a listing (ListingError) or assemble into bytes the image reader rejects
      // (ImageError); whatever assembles and reads must rewrite to the same bytes.
      std::string bytes = vane::img::assemble(text);
      ASSERT_EQ(vane::img::writeimage(vane::img::readimage(bytes)), bytes);
    } catch (const vane::img::ListingError&) {
    } catch (const vane::img::ImageError&) {
    }
  }
}

}  // namespace
