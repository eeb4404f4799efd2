// The loader in-process: images whose shape makes the loader give back
// trees it has read, and loading again after an unload.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "model/node.h"
#include "model/symtab.h"
#include "runtime/loader.h"
#include "tools/image/listing_reader.h"

namespace {

using vane::Node;

Node* load(std::string& bytes) {
  std::FILE* in = fmemopen(bytes.data(), bytes.size(), "rb");
  EXPECT_NE(in, nullptr);
  Node* root = vane::loadimage(in);
  std::fclose(in);
  return root;
}

// Pool: the variable f, then the function f (the same symbol), so the
// loader reads a body for each entry and the second replaces the first.
std::string withbody(const std::string& body) {
  return vane::img::assemble(
      "header has_main=0\npool 2\n 0 VARIABLE 0x0500 \"f\"\n 1 USERFUNC 0x0500 \"f\"\n"
      "func 1\n " + body + "\nprogram\n (RULE (BEGIN) (PRINT (CALL (USERFUNC#1) -)))\n");
}

TEST(Loader, ReplacedFunctionBodyLeavesBuiltInSymbolsAlone) {
  // The listing format has one body per function record; the image this
  // test needs has two, so the body's bytes are repeated by hand.
  const std::string body = "(FUNCBODY - (PRINT (CALLBUILTIN (BUILTIN#getline)) (CALLBUILTIN (BUILTIN#length))))";
  const std::string once = withbody(body);
  const std::string empty = withbody("-");  // the same image with a one-byte empty body
  size_t prefix = 0;
  while (prefix < empty.size() && once[prefix] == empty[prefix]) ++prefix;
  const size_t program = empty.size() - prefix - 1;
  const std::string bodybytes = once.substr(prefix, once.size() - program - prefix);
  std::string twice = once.substr(0, prefix) + bodybytes + bodybytes + once.substr(once.size() - program);

  Node* getline = vane::symlookup("getline", true);
  Node* length = vane::symlookup("length", true);
  ASSERT_NE(getline, nullptr);
  ASSERT_NE(length, nullptr);
  const uint16_t getlinetype = getline->type;
  const uint16_t lengthtype = length->type;
  ASSERT_NE(load(twice), nullptr);
  // A symbol given back as if it were the replaced body's would be handed
  // out again by the next allocation of a named node.
  Node* fresh = vane::symlookup("loader_test_fresh", false);
  EXPECT_NE(fresh, getline);
  EXPECT_NE(fresh, length);
  EXPECT_EQ(vane::symlookup("getline", true), getline);
  EXPECT_EQ(getline->type, getlinetype);
  EXPECT_STREQ(getline->name(), "getline");
  EXPECT_EQ(length->type, lengthtype);
  EXPECT_STREQ(length->name(), "length");
  vane::unloadimage();
}

}  // namespace
