// findany against a plain loop, for every start and end of strings of
// every length up to 70 (the vector blocks, the block that ends at the
// limit, the short spans) with the bytes sought at random places.
#include <gtest/gtest.h>

#include <random>

#include "texlog/lib/byte_search.h"

namespace texlog {
namespace {

std::size_t plainfind(std::string_view text, std::size_t from, std::size_t limit, char a, char b, char c) {
  for (std::size_t i = from; i < limit; ++i)
    if (text[i] == a || text[i] == b || text[i] == c) return i;
  return limit;
}

TEST(ByteSearch, AgreesWithAPlainLoop) {
  std::mt19937 random(7);
  const char alphabet[] = {'x', 'y', '(', ')', '[', ' ', '\0', '\xff'};
  for (int round = 0; round < 200; ++round) {
    std::size_t size = random() % 71;
    std::string text(size, 'x');
    for (char& ch : text)
      if (random() % 6 == 0) ch = alphabet[random() % sizeof alphabet];
    for (std::size_t from = 0; from <= size; ++from)
      for (std::size_t limit = from; limit <= size; ++limit) {
        ASSERT_EQ(findany(text, from, limit, '(', ')', '['), plainfind(text, from, limit, '(', ')', '['))
            << "text '" << text << "' from " << from << " limit " << limit;
        ASSERT_EQ(findany(text, from, limit, ' ', '\0', '\xff'), plainfind(text, from, limit, ' ', '\0', '\xff'));
      }
  }
}

}  // namespace
}  // namespace texlog
