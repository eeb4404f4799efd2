// Image bytes: the reader walks an image exactly as the loader does (the
// optional initial value after VARIABLE records, ARGC's exception, one body
// per USERFUNC, trailing bytes), refuses every truncation with a clear error,
// and reads and writes trees of any depth. Here the bytes themselves are
// under test, so the images are built byte by byte.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/compiler/compile_util.h"
#include "tools/image/image_bytes.h"
#include "tools/image/listing_reader.h"
#include "tools/image/listing_writer.h"

namespace {

using vane::img::Image;
using vane::img::ImageError;
using vane::img::readimage;
using vane::img::writeimage;

// Builds image bytes piece by piece.
class Bytes {
 public:
  Bytes& magic() { return raw("<ZEV AWKC>"); }
  Bytes& byte(int b) {
    s_.push_back(static_cast<char>(b));
    return *this;
  }
  Bytes& word(int w) { return byte((w >> 8) & 0xFF).byte(w & 0xFF); }
  Bytes& raw(const std::string& t) {
    s_ += t;
    return *this;
  }
  Bytes& text(const std::string& t) { return word(static_cast<int>(t.size())).raw(t); }
  Bytes& header(int poolsize) { return magic().word(0x00CC).word(0).byte(1).byte(0).byte(0).word(poolsize); }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

constexpr int CONSTANT_BYTE = 176, VARIABLE_BYTE = 177, USERFUNC_BYTE = 132, PARAM_BYTE = 130;
constexpr int RULE_BYTE = 184, BEGIN_BYTE = 180, PRINT_BYTE = 163, NOT_BYTE = 137;

TEST(ImageBytes, ReadsRecordsAsTheLoaderDoes) {
  Bytes b;
  b.header(5)
      .byte(CONSTANT_BYTE).word(0x0101).text("hi")
      .byte(VARIABLE_BYTE).word(0x0444).text("NF").byte(1).text("0")  // initial value
      .byte(VARIABLE_BYTE).word(0x0500).text("x")                      // none: next record follows
      .byte(USERFUNC_BYTE).word(0x0500).text("f")
      .byte(VARIABLE_BYTE).word(0x0444).text("ARGC")                   // never takes one
      // The 1 after ARGC starts the body of f: an interior node of type byte 1.
      .byte(1).byte(0).byte(0)
      // program: RULE(BEGIN, PRINT("hi"))
      .byte(RULE_BYTE).byte(BEGIN_BYTE).byte(0).byte(0).byte(PRINT_BYTE)
      .byte(CONSTANT_BYTE).word(0x0101).word(0).byte(0)
      .raw("tail");
  Image im = readimage(b.str());
  ASSERT_EQ(im.pool.size(), 5u);
  EXPECT_EQ(im.pool[0].text, "hi");
  EXPECT_TRUE(im.pool[1].has_init);
  EXPECT_EQ(im.pool[1].init, "0");
  EXPECT_FALSE(im.pool[2].has_init);
  EXPECT_FALSE(im.pool[4].has_init);
  ASSERT_EQ(im.bodies.size(), 1u);
  EXPECT_EQ(im.nodes[im.bodies[0]].type, 1);
  ASSERT_NE(im.program, vane::img::NO_NODE);
  EXPECT_EQ(im.nodes[im.program].type, RULE_BYTE);
  EXPECT_EQ(im.trailing, "tail");
  EXPECT_EQ(writeimage(im), b.str());
  EXPECT_EQ(vane::img::assemble(vane::img::listimage(im)), b.str());
}

TEST(ImageBytes, ArgcNameIsComparedUpToItsFirstNul) {
  Bytes b;
  b.header(1).byte(VARIABLE_BYTE).word(0x0444).text(std::string("ARGC\0x", 6)).byte(1).byte(0).byte(0);
  Image im = readimage(b.str());
  EXPECT_FALSE(im.pool[0].has_init);
  EXPECT_EQ(writeimage(im), b.str());
}

TEST(ImageBytes, LeafWordsAreKeptAsStored) {
  // Out-of-range and negative indices, a leaf type that differs from its pool
  // record and built-in indices 0, 1 and 26 are the loader's to refuse; the
  // tools keep them so that such images can be listed and rebuilt.
  Bytes b;
  b.header(1).byte(CONSTANT_BYTE).word(0x0440).text("1");
  b.byte(190)  // LIST
      .byte(VARIABLE_BYTE).word(0x0500).word(0)  // type differs from record 0
      .byte(190)
      .byte(CONSTANT_BYTE).word(0x0440).word(0xFFFF)  // index -1
      .byte(190)
      .byte(178).word(0).word(0)  // BUILTIN 0
      .byte(190)
      .byte(178).word(0).word(26)
      .byte(159).word(7);  // REGEX index 7
  Image im = readimage(b.str());
  std::string listing = vane::img::listimage(im);
  EXPECT_NE(listing.find("(CONSTANT#-1 0x0440)"), std::string::npos) << listing;
  EXPECT_NE(listing.find("(BUILTIN#0 0x0000)"), std::string::npos) << listing;
  EXPECT_NE(listing.find("(REGEX#7)"), std::string::npos) << listing;
  EXPECT_EQ(vane::img::assemble(listing), b.str());
}

TEST(ImageBytes, EveryTruncationIsAnError) {
  std::string full = writeimage(testutil::compiletext(
      "function f(a, b) { return a b }\nBEGIN { NF = 2; x = f(1, \"two\") }\n/x/ { print x > \"out\" }"));
  ASSERT_NO_THROW(readimage(full));
  for (size_t n = 0; n < full.size(); ++n) {
    try {
      readimage(full.substr(0, n));
      ADD_FAILURE() << "a prefix of " << n << " bytes was accepted";
    } catch (const ImageError& e) {
      EXPECT_LE(e.offset(), n);
      std::string what = e.what();
      EXPECT_TRUE(what.find("truncated") != std::string::npos || what.find("magic") != std::string::npos)
          << what;
    }
  }
}

TEST(ImageBytes, HeaderFaults) {
  try {
    readimage("<ZEV AWKX>" + std::string(9, '\0'));
    FAIL();
  } catch (const ImageError& e) {
    EXPECT_EQ(std::string(e.what()), "bad magic: the image does not begin with \"<ZEV AWKC>\"");
  }
  Bytes neg;
  neg.header(0xFFFF).byte(0);
  try {
    readimage(neg.str());
    FAIL();
  } catch (const ImageError& e) {
    EXPECT_EQ(std::string(e.what()), "negative pool size -1");
    EXPECT_EQ(e.offset(), 17u);
  }
  Bytes shorttext;
  shorttext.header(1).byte(CONSTANT_BYTE).word(0x0101).word(10).raw("abc");
  try {
    readimage(shorttext.str());
    FAIL();
  } catch (const ImageError& e) {
    EXPECT_EQ(std::string(e.what()), "image truncated in a literal text at byte 27");
  }
}

TEST(ImageBytes, DeepTreesNeedNoDeepStack) {
  const int depth = 100000;
  Bytes b;
  b.header(0);
  for (int i = 0; i < depth; ++i) b.byte(NOT_BYTE);
  b.byte(0);
  for (int i = 0; i < depth; ++i) b.byte(0);
  Image im = readimage(b.str());
  EXPECT_EQ(im.nodes.size(), static_cast<size_t>(depth));
  EXPECT_EQ(writeimage(im), b.str());
  std::string listing = vane::img::listimage(im);
  EXPECT_EQ(vane::img::assemble(listing), b.str());
}

TEST(ImageBytes, WriterRefusesWhatBytesCannotHold) {
  Image im;
  vane::img::Literal lit;
  lit.type = CONSTANT_BYTE;
  lit.flags = 0x0101;
  lit.text = std::string(0x10000, 'a');
  im.pool.push_back(lit);
  EXPECT_THROW(writeimage(im), ImageError);

  Image nobody;
  lit.type = USERFUNC_BYTE;
  lit.text = "f";
  nobody.pool.push_back(lit);
  EXPECT_THROW(writeimage(nobody), ImageError);  // a USERFUNC record needs its body

  Image badinit;
  lit.type = PARAM_BYTE;
  lit.has_init = true;
  badinit.pool.push_back(lit);
  EXPECT_THROW(writeimage(badinit), ImageError);
}

TEST(ImageBytes, FindsTheImageBehindAnExecutable) {
  std::ifstream self("/proc/self/exe", std::ios::binary);
  std::ostringstream buf;
  buf << self.rdbuf();
  std::string exe = buf.str();
  ASSERT_GT(exe.size(), 64u);
  // Nothing is attached to this test program: its declared size is its size.
  EXPECT_EQ(vane::img::attachedoffset(exe), exe.size());
  std::string image = writeimage(testutil::compiletext("BEGIN { print \"attached\" }"));
  std::string joined = exe + image;
  size_t offset = vane::img::attachedoffset(joined);
  ASSERT_EQ(offset, exe.size());
  EXPECT_EQ(writeimage(readimage(std::string_view(joined).substr(offset))), image);
  EXPECT_EQ(vane::img::attachedoffset(image), 0u);
}

}  // namespace
