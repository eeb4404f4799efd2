// A problem cleared for reuse is the same as a fresh one.
#include <gtest/gtest.h>

#include "texlog/lib/problem.h"

namespace texlog {
namespace {

TEST(Problem, AClearedProblemIsAFreshOne) {
  // Every member away from its fresh value, the strings longer than fits
  // in place.
  Problem p;
  p.kind = Kind::box;
  p.category = "a category longer than the string keeps in place";
  p.package = "a package name longer than the string keeps in place";
  p.file = "./a/file/name/longer/than/the/string/keeps/in/place.tex";
  p.line = 12;
  p.output = true;
  p.page = 3;
  p.message = std::string(200, 'm');
  p.headline = std::string(200, 'h');
  p.context = {"l.12 some context", std::string(100, 'c')};
  p.logline = 99;
  ASSERT_FALSE(p == Problem{});
  p.clear();
  EXPECT_TRUE(p == Problem{});
  // And it takes a problem of its own again.
  p.message = "next";
  p.context.emplace_back("l.1 x");
  Problem expected;
  expected.message = "next";
  expected.context = {"l.1 x"};
  EXPECT_TRUE(p == expected);
}

}  // namespace
}  // namespace texlog
