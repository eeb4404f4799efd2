// The filter image compiled from filter/logvane.awk: header and the 43-entry
// literal pool (kind, flags, text, order) as the attached filter has them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tools/compiler/compile.h"
#include "tools/image/image.h"
#include "tools/image/listing_writer.h"

namespace {

// One expected pool record, in the order the image holds them; kind is compared with the name
// typebytename gives for the record's type byte, so it must be spelled exactly as that function
// spells it.
struct Entry {
  const char* kind;
  uint16_t flags;
  std::string text;
};

// Reads the whole filter script under VANE_SOURCE_DIR in binary mode, so newline translation
// cannot alter its bytes. If the file cannot be opened, the result is an empty string and the
// checks below fail instead of the test aborting.
std::string source() {
  std::ifstream in(std::string(VANE_SOURCE_DIR) + "/filter/logvane.awk", std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

TEST(FilterImage, HeaderAndPoolMatchTheFilterLayout) {
  vane::awkc::CompileOptions options;
  // With the default option, this header field reads 0, as every golden listing row shows; turning
  // it on is what makes the check for 1 below hold.
  options.eager_split = vane::awkc::EagerSplit::On;
  vane::img::Image im = vane::awkc::compileprogram({{"logvane.awk", source()}}, options);
  EXPECT_EQ(im.format, 0x00CC);
  EXPECT_EQ(im.second, 0);
  EXPECT_EQ(im.has_main, 1);
  EXPECT_EQ(im.eager_split, 1);
  EXPECT_EQ(im.use_environ, 0);
  const std::string banner = "\nLOGVANE version 1.0 (c) the logvane developers, free software\n\n";
  const Entry expected[] = {
      {"CONSTANT", 0x0101, banner},
      {"VARIABLE", 0x0500, "DEBUG"},
      {"CONSTANT", 0x0440, "0"},
      {"CONSTANT", 0x0101, "\n\n\n\a\aDEBUG FLAG IS ON\a\a\n\n\n"},
      {"REGEX", 0x0200, "\\(|\\)"},
      {"VARIABLE", 0x0500, "line_length"},
      {"VARIABLE", 0x0500, "TeXieFILE"},
      {"CONSTANT", 0x0101, ""},
      {"VARIABLE", 0x0500, "i"},
      {"CONSTANT", 0x0440, "1"},
      {"VARIABLE", 0x0500, "char"},
      {"CONSTANT", 0x0101, ")"},
      {"USERFUNC", 0x0500, "pop1"},
      {"VARIABLE", 0x0500, "stack1index"},
      {"VARIABLE", 0x0500, "tmpvalue"},
      {"VARIABLE", 0x0500, "stack1"},
      {"CONSTANT", 0x0101, "("},
      {"VARIABLE", 0x0500, "insideEOLflag"},
      {"CONSTANT", 0x0101, " "},
      {"USERFUNC", 0x0500, "push1"},
      {"PARAM", 0x0100, "thisvalue"},
      {"REGEX", 0x0200, "^!"},
      {"VARIABLE", 0x0500, "message"},
      {"REGEX", 0x0200, "^l\\.[0-9][0-9]*"},
      {"CONSTANT", 0x0440, "2"},
      {"VARIABLE", 0x0444, "NF"},
      {"VARIABLE", 0x0500, "context"},
      {"VARIABLE", 0x0500, "tmp"},
      {"VARIABLE", 0x0500, "decpos"},
      {"CONSTANT", 0x0101, "."},
      {"VARIABLE", 0x0500, "linenostr"},
      {"VARIABLE", 0x0500, "lineno"},
      {"VARIABLE", 0x0500, "y"},
      {"USERFUNC", 0x0500, "readstack1"},
      {"CONSTANT", 0x0101, "Error %s %d: %s\n"},
      {"CONSTANT", 0x0101, "%s \n\n"},
      {"REGEX", 0x0200, "^.+erfull"},
      {"CONSTANT", 0x0101, "Warning %s %d:\n"},
      {"CONSTANT", 0x0101, "%s\n\n"},
      {"CONSTANT", 0x0101,
       "\nWarning and Error ------- LOGVANE Process Completed  ------- 999999999:"},
      {"CONSTANT", 0x0101, "stack1 should be empty for a successful run"},
      {"CONSTANT", 0x0101, "i = "},
      {"CONSTANT", 0x0101, "  stack1[i] = "},
  };
  // ASSERT stops the test on a size mismatch, so the loop never indexes past the end of expected.
  ASSERT_EQ(im.pool.size(), std::size(expected));
  for (size_t i = 0; i < im.pool.size(); ++i) {
    // Each failure inside the loop then names the entry index it came from.
    SCOPED_TRACE("pool entry " + std::to_string(i));
    EXPECT_EQ(vane::img::typebytename(im.pool[i].type), expected[i].kind);
    EXPECT_EQ(im.pool[i].flags, expected[i].flags);
    EXPECT_EQ(im.pool[i].text, expected[i].text);
  }
  // NF carries its initial value 0; no other variable has one.
  for (const auto& lit : im.pool) {
    // Records are picked by text, so any record whose text is "NF" must carry init "0"; in this
    // pool only the variable has that text.
    if (lit.text == "NF") {
      EXPECT_TRUE(lit.has_init);
      EXPECT_EQ(lit.init, "0");
    } else {
      EXPECT_FALSE(lit.has_init) << lit.text;
    }
  }
}

}  // namespace
