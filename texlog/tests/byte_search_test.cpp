// findany and ByteFinder against a plain loop: findany for every start and
// end of strings of every length up to 70 (the vector blocks, the block
// that ends at the limit, the short spans); ByteFinder for runs of calls
// over strings of up to three blocks, the way the line reader makes them.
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

TEST(ByteSearch, FinderAgreesWithAPlainLoop) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::size_t size = random() % 200;
    std::string text(size, 'x');
    int density = 1 + static_cast<int>(random() % 40);  // from dense to sparse line ends
    for (char& ch : text)
      if (static_cast<int>(random() % density) == 0) ch = '\n';
    for (std::size_t limit = 0; limit <= size; ++limit) {
      ByteFinder finder('\n');
      finder.reset(text.data(), size);
      // Successive line ends, then jumps ahead as after a cut piece.
      std::size_t from = 0;
      while (from <= limit) {
        std::size_t at = finder.find(from, limit);
        ASSERT_EQ(at, plainfind(text, from, limit, '\n', '\n', '\n'))
            << "size " << size << " from " << from << " limit " << limit;
        from = at < limit && random() % 4 != 0 ? at + 1 : from + 1 + random() % 70;
      }
    }
  }
}

TEST(ByteSearch, FinderSeesATextThatGrew) {
  // The reader's view widens: after reset() the new bytes count, and bytes
  // past the old end never counted before it.
  std::string text = std::string(100, 'x') + "\n" + std::string(40, 'y') + "\n";
  ByteFinder finder('\n');
  finder.reset(text.data(), 90);
  EXPECT_EQ(finder.find(0, 90), 90u);
  finder.reset(text.data(), text.size());
  EXPECT_EQ(finder.find(0, text.size()), 100u);
  EXPECT_EQ(finder.find(101, text.size()), 141u);
  finder.reset(text.data(), 120);
  EXPECT_EQ(finder.find(101, 120), 120u);
}

}  // namespace
}  // namespace texlog
