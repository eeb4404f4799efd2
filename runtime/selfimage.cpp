// Where the attached image begins: right behind the size the executable's
// own ELF header declares (the largest end of its section-header table, of
// any section with contents, and of any segment). Attaching an image is
// therefore a plain concatenation of the runtime file and the image.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/start.h"

namespace vane {

namespace {

bool readat(std::FILE* f, uint64_t off, void* buf, size_t n) {
  if (off > static_cast<uint64_t>(INT64_MAX)) return false;
  if (std::fseek(f, static_cast<long>(off), SEEK_SET) != 0) return false;
  return std::fread(buf, 1, n, f) == n;
}

template <typename T>
T field(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

long imageoffset(std::FILE* self) {
  unsigned char eh[64];
  if (!readat(self, 0, eh, sizeof eh) || std::memcmp(eh, "\x7f" "ELF", 4) != 0 || eh[4] != 2)
    return 0;  // not a 64-bit ELF file: nothing to skip
  uint64_t phoff = field<uint64_t>(eh + 0x20);
  uint64_t shoff = field<uint64_t>(eh + 0x28);
  uint16_t phentsize = field<uint16_t>(eh + 0x36);
  uint16_t phnum = field<uint16_t>(eh + 0x38);
  uint16_t shentsize = field<uint16_t>(eh + 0x3a);
  uint16_t shnum = field<uint16_t>(eh + 0x3c);
  uint64_t end = 64;
  end = std::max<uint64_t>(end, shoff + uint64_t(shnum) * shentsize);
  end = std::max<uint64_t>(end, phoff + uint64_t(phnum) * phentsize);
  unsigned char buf[64];
  for (uint16_t i = 0; i < phnum && phentsize >= 56; ++i) {
    if (!readat(self, phoff + uint64_t(i) * phentsize, buf, 56)) break;
    end = std::max(end, field<uint64_t>(buf + 8) + field<uint64_t>(buf + 32));  // p_offset + p_filesz
  }
  for (uint16_t i = 0; i < shnum && shentsize >= 64; ++i) {
    if (!readat(self, shoff + uint64_t(i) * shentsize, buf, 64)) break;
    if (field<uint32_t>(buf + 4) == 8) continue;  // SHT_NOBITS occupies no file space
    end = std::max(end, field<uint64_t>(buf + 24) + field<uint64_t>(buf + 32));  // sh_offset + sh_size
  }
  if (end > static_cast<uint64_t>(INT64_MAX)) return -1;
  return static_cast<long>(end);
}

}  // namespace vane
