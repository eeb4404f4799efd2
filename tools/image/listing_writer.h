// The listing writer: turns an Image into the readable text form that the
// assembler (listing_reader.h) reads back to the same bytes. The format is
// described in docs/listing.md.
#pragma once
#include <string>

#include "tools/image/image.h"

namespace vane::img {

struct ListingStyle {
  size_t width = 100;  // a tree that fits on a line of this width is printed on one line
};

std::string listimage(const Image& image, const ListingStyle& style = {});

// Listing text of one tree (as inside a "program" or "func" section), without
// a final newline; lines after the first are indented by `indent` blanks.
std::string listtree(const Image& image, int root, size_t indent = 0,
                     const ListingStyle& style = {});

// The name a type byte has in listings: the NodeType name, or 0xNN for bytes
// that name no NodeType.
std::string typebytename(uint8_t byte);

}  // namespace vane::img
