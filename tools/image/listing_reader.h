// The assembler: reads a listing (the text form written by listing_writer.h,
// or written by hand) and builds the Image whose bytes it describes. Syntax is
// checked strictly; meaning only as far as a typo would show (pool order of
// function bodies, leaf texts against the pool), so that deliberately broken
// images can still be written for loader tests.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/image/image.h"

namespace vane::img {

class ListingError : public std::runtime_error {
 public:
  ListingError(const std::string& what, int line, int column)
      : std::runtime_error(what), line_(line), column_(column) {}
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  int line_;
  int column_;
};

Image readlisting(std::string_view text);

// readlisting followed by writeimage.
std::string assemble(std::string_view text);

}  // namespace vane::img
