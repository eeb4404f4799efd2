// The line table: an optional trailer right after an image's program tree
// that tells, for every interior node, the source file and line it was
// compiled from, so that the runtime's messages can name them. Runtimes
// that do not look for it, and images without it, are unaffected: the
// loader reads nothing after the program tree unless the trailer's magic
// is there.
//
// Layout (words big-endian, as in the image): the magic "<ZEV LINES>"; a
// word F and F file names, each a length word and its bytes; then runs of
// three words (count, file, line) giving `count` consecutive interior
// nodes in the order the loader reads them (function bodies in pool order,
// then the program, each in prefix order) that file (1..F, 0 for none) and
// line; a count of 0 ends the table.
#pragma once
#include <string>
#include <string_view>

#include "tools/image/image.h"

namespace vane::img {

inline constexpr std::string_view LINES_MAGIC = "<ZEV LINES>";

// The trailer for an image whose nodes carry source positions (a compiled
// one, with `files` set); empty for any other image.
std::string linetable(const Image& image);

}  // namespace vane::img
