// libFuzzer target for the image tools: the first byte picks the part under
// test and the rest is its input.
//   0: the AWK compiler (lexer, parser, tree builder)
//   1: the image byte reader
//   2: the listing assembler
// Whatever is accepted must survive the round trip bytes -> listing -> bytes;
// a difference aborts, so the fuzzer reports it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/compiler/compile.h"
#include "tools/image/image_bytes.h"
#include "tools/image/listing_reader.h"
#include "tools/image/listing_writer.h"

namespace {

void roundtrip(const std::string& bytes) {
  vane::img::Image back = vane::img::readimage(bytes);
  if (vane::img::writeimage(back) != bytes) std::abort();
  if (vane::img::assemble(vane::img::listimage(back)) != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    switch (data[0] % 3) {
      case 0:
        roundtrip(vane::img::writeimage(vane::awkc::compileprogram({{"fuzz.awk", input}})));
        break;
      case 1:
        vane::img::readimage(input);
        roundtrip(input);
        break;
      default:
        roundtrip(vane::img::assemble(input));
        break;
    }
  } catch (const vane::awkc::CompileError&) {
  } catch (const vane::img::ImageError&) {
  } catch (const vane::img::ListingError&) {
  }
  return 0;
}
