// Conversion between image bytes and the Image model: readimage parses a byte
// string exactly as the runtime's loader walks it (one pass, prefix-order trees,
// the optional initial value after VARIABLE records); writeimage produces the
// bytes back. Reading never trusts the input: every shortfall is an ImageError
// naming the byte offset, and trees of any depth are read without recursion.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/image/image.h"

namespace vane::img {

class ImageError : public std::runtime_error {
 public:
  ImageError(const std::string& what, size_t offset)
      : std::runtime_error(what), offset_(offset) {}
  size_t offset() const { return offset_; }

 private:
  size_t offset_;
};

// Parses an image. Bytes after the program tree are kept in `trailing`.
Image readimage(std::string_view bytes);

// Serialises an image. Throws ImageError when a text does not fit a length word
// or a tree reference is broken.
std::string writeimage(const Image& image);

// Where the image begins in an executable with an attached image: the size that
// its ELF header declares. Returns 0 when the bytes are not an ELF file.
size_t attachedoffset(std::string_view file);

}  // namespace vane::img
