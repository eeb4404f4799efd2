// Image bytes <-> Image model. The reader follows the loader's walk: header,
// pool records (with the one-byte look-ahead for a VARIABLE's initial value),
// one tree per USERFUNC record, the program tree. Words are big-endian.
#include "tools/image/image_bytes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "tools/image/line_table.h"

namespace vane::img {

namespace {

// Cursor over the image bytes. Each read checks the remaining length first, so a short image
// raises ImageError, with the total size as its offset, instead of reading past the end.
class ByteReader {
 public:
  ByteReader(std::string_view bytes, size_t start) : bytes_(bytes), pos_(start) {}

  size_t offset() const { return pos_; }
  bool atend() const { return pos_ >= bytes_.size(); }
  // Has no bounds check of its own; callers test atend first, as readliteral does before looking
  // for the initial-value mark.
  uint8_t peek() const { return static_cast<uint8_t>(bytes_[pos_]); }

  uint8_t byte(const char* what) {
    need(1, what);
    return static_cast<uint8_t>(bytes_[pos_++]);
  }
  uint16_t word(const char* what) {
    need(2, what);
    uint16_t hi = static_cast<uint8_t>(bytes_[pos_]);
    uint16_t lo = static_cast<uint8_t>(bytes_[pos_ + 1]);
    pos_ += 2;
    // Big-endian: the bytes 0x01 0x02 give 0x0102 = 258.
    return static_cast<uint16_t>(hi << 8 | lo);
  }
  std::string text(size_t n, const char* what) {
    need(n, what);
    std::string s(bytes_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  std::string rest() {
    std::string s(bytes_.substr(pos_));
    pos_ = bytes_.size();
    return s;
  }

 private:
  // Written as size minus position so that a large n cannot overflow the sum; pos_ never passes
  // the size, because every advance follows need or is the clamp in rest.
  void need(size_t n, const char* what) {
    if (bytes_.size() - pos_ < n)
      throw ImageError(std::string("image truncated in ") + what + " at byte " +
                           std::to_string(bytes_.size()),
                       bytes_.size());
  }

  std::string_view bytes_;
  size_t pos_;
};

// Record layout: type byte, flags word, length word, text bytes. Only for records that takesinit
// accepts, an optional mark byte and a second length-prefixed text follow.
Literal readliteral(ByteReader& in) {
  Literal lit;
  lit.type = in.byte("a literal record");
  lit.flags = in.word("a literal record");
  uint16_t len = in.word("a literal record");
  lit.text = in.text(len, "a literal text");
  // The look-ahead byte is consumed only when it is the mark, so a next record whose type byte
  // differs stays unread; atend guards the peek when the image ends right after this record.
  if (takesinit(lit) && !in.atend() && in.peek() == INIT_VALUE_MARK) {
    in.byte("an initial value");
    uint16_t initlen = in.word("an initial value");
    lit.init = in.text(initlen, "an initial value");
    lit.has_init = true;
  }
  return lit;
}

// Reads one tree node; interior nodes are returned with their children unread.
int readnode(ByteReader& in, Image& image, bool& interior) {
  interior = false;
  uint8_t type = in.byte("a tree");
  // A zero type byte is an empty subtree: nothing is added to the arena and the caller stores
  // NO_NODE.
  if (type == EMPTY_TREE_BYTE) return NO_NODE;
  TreeNode node;
  node.type = type;
  switch (leafkind(type)) {
    case LeafKind::Regex:
      // The image holds no flags word for a REGEX leaf, so the model fills in F_EXPR; writetree
      // never writes it back.
      node.flags = F_EXPR;
      node.index = in.word("a tree leaf");
      break;
    case LeafKind::Pool:
    case LeafKind::Builtin:
      node.flags = in.word("a tree leaf");
      node.index = in.word("a tree leaf");
      break;
    case LeafKind::Interior:
      // An interior node's two subtrees follow it in the byte stream; readtree reads them and
      // links them in.
      interior = true;
      break;
  }
  return image.addnode(node);
}

// Prefix-order tree walk with an explicit stack, so that hostile images with
// deep trees cannot exhaust the process stack.
int readtree(ByteReader& in, Image& image) {
  struct Pending {
    int node;
    int filled;  // children read so far
  };
  // Each entry is an interior node still waiting for children; `filled` goes 0, 1, 2, and the top
  // entry receives the next node read, left then right, which is prefix order. Example: for A with
  // left B and empty right, A is pushed, B is read as A.left and pushed, two zero bytes fill B, B
  // is popped, a zero byte fills A.right, A is popped.
  std::vector<Pending> stack;
  bool interior = false;
  int root = readnode(in, image, interior);
  // A leaf or empty root ends the tree at once.
  if (interior) stack.push_back({root, 0});
  while (!stack.empty()) {
    if (stack.back().filled == 2) {
      stack.pop_back();
      continue;
    }
    int parent = stack.back().node;
    int which = stack.back().filled++;
    int child = readnode(in, image, interior);
    if (which == 0)
      image.nodes[parent].left = child;
    else
      image.nodes[parent].right = child;
    if (interior) stack.push_back({child, 0});
  }
  return root;
}

void putword(std::string& out, uint16_t w) {
  out.push_back(static_cast<char>(w >> 8));
  out.push_back(static_cast<char>(w & 0xFF));
}

// The length is a single word, so texts over 65535 bytes are rejected; the offset reported is
// where the length word would have gone.
void puttext(std::string& out, const std::string& text, const char* what) {
  if (text.size() > 0xFFFF)
    throw ImageError(std::string(what) + " of " + std::to_string(text.size()) +
                         " bytes does not fit a length word",
                     out.size());
  putword(out, static_cast<uint16_t>(text.size()));
  out += text;
}

// Right is pushed before left so that left is written first: prefix order, exactly what readtree
// walks. NO_NODE becomes the zero byte, and the explicit stack keeps deep trees off the process
// stack.
void writetree(std::string& out, const Image& image, int root) {
  std::vector<int> stack{root};
  while (!stack.empty()) {
    int id = stack.back();
    stack.pop_back();
    if (id == NO_NODE) {
      out.push_back(static_cast<char>(EMPTY_TREE_BYTE));
      continue;
    }
    // Any other negative id or an index past the arena is reported instead of being read.
    if (id < 0 || static_cast<size_t>(id) >= image.nodes.size())
      throw ImageError("broken tree reference " + std::to_string(id), out.size());
    const TreeNode& n = image.nodes[id];
    // A zero type byte would read back as an empty subtree, so the node's other bytes would be
    // taken as the following nodes.
    if (n.type == EMPTY_TREE_BYTE)
      throw ImageError("tree node with type byte 0", out.size());
    out.push_back(static_cast<char>(n.type));
    switch (leafkind(n.type)) {
      case LeafKind::Regex:
        putword(out, n.index);
        break;
      case LeafKind::Pool:
      case LeafKind::Builtin:
        putword(out, n.flags);
        putword(out, n.index);
        break;
      case LeafKind::Interior:
        stack.push_back(n.right);
        stack.push_back(n.left);
        break;
    }
  }
}

}  // namespace

Image readimage(std::string_view bytes) {
  if (bytes.size() < IMAGE_MAGIC.size() || bytes.substr(0, IMAGE_MAGIC.size()) != IMAGE_MAGIC)
    throw ImageError("bad magic: the image does not begin with \"<ZEV AWKC>\"", 0);
  ByteReader in(bytes, IMAGE_MAGIC.size());
  Image image;
  image.format = in.word("the header");
  image.second = in.word("the header");
  image.has_main = in.byte("the header");
  image.eager_split = in.byte("the header");
  image.use_environ = in.byte("the header");
  // The pool size is read as signed, so a word of 0x8000 or above is rejected here; writeimage
  // caps the pool at 0x7FFF to match.
  int16_t poolsize = static_cast<int16_t>(in.word("the header"));
  if (poolsize < 0)
    throw ImageError("negative pool size " + std::to_string(poolsize), in.offset() - 2);
  for (int i = 0; i < poolsize; ++i) image.pool.push_back(readliteral(in));
  // Bodies follow the pool in pool order, exactly one tree per USERFUNC record; the record count
  // decides how many trees are read.
  for (const Literal& lit : image.pool)
    if (typecode(lit.type) == USERFUNC) image.bodies.push_back(readtree(in, image));
  image.program = readtree(in, image);
  // Everything after the program tree, a line table included, is kept verbatim, since files stays
  // empty here.
  image.trailing = in.rest();
  return image;
}

std::string writeimage(const Image& image) {
  if (image.pool.size() > 0x7FFF)
    throw ImageError("pool of " + std::to_string(image.pool.size()) +
                         " literals does not fit the pool size word",
                     0);
  // The reader takes one tree per USERFUNC record, so any other body count would shift every later
  // tree.
  if (image.bodies.size() != userfunccount(image))
    throw ImageError("the pool has " + std::to_string(userfunccount(image)) +
                         " USERFUNC records but the image holds " +
                         std::to_string(image.bodies.size()) + " function bodies",
                     0);
  std::string out(IMAGE_MAGIC);
  putword(out, image.format);
  putword(out, image.second);
  out.push_back(static_cast<char>(image.has_main));
  out.push_back(static_cast<char>(image.eager_split));
  out.push_back(static_cast<char>(image.use_environ));
  putword(out, static_cast<uint16_t>(image.pool.size()));
  for (const Literal& lit : image.pool) {
    out.push_back(static_cast<char>(lit.type));
    putword(out, lit.flags);
    puttext(out, lit.text, "a literal text");
    if (lit.has_init) {
      // The loader looks for the mark only after records takesinit accepts; on any other record
      // the mark and text would be read as the next record.
      if (!takesinit(lit))
        throw ImageError("initial value on a record that takes none (\"" + lit.text + "\")",
                         out.size());
      out.push_back(static_cast<char>(INIT_VALUE_MARK));
      puttext(out, lit.init, "an initial value");
    }
  }
  for (int body : image.bodies) writetree(out, image, body);
  writetree(out, image, image.program);
  // Empty unless files is set; for an image from readimage files stays empty, so its trailing
  // bytes come back right after the program tree as they were read.
  out += linetable(image);
  out += image.trailing;
  return out;
}

namespace {

// Little-endian, read from the last byte to the first: the bytes 0x34 0x12 give 0x1234. No bounds
// check; the callers test the size first.
uint64_t getle(std::string_view f, size_t off, size_t width) {
  uint64_t v = 0;
  for (size_t i = width; i-- > 0;) v = v << 8 | static_cast<uint8_t>(f[off + i]);
  return v;
}

}  // namespace

// The end is the furthest byte claimed by the ELF header, the program and section header tables,
// any segment's file extent, or any section that occupies file space.
size_t attachedoffset(std::string_view f) {
  // Byte 4 is the ELF class (2 for 64-bit) and byte 5 the data encoding (1 for little-endian); 52
  // is the size of a 32-bit header, 64 that of a 64-bit one.
  if (f.size() < 52 || f.substr(0, 4) != "\x7f" "ELF" || f[5] != 1) return 0;  // little-endian only
  const bool is64 = f[4] == 2;
  if (is64 && f.size() < 64) return 0;
  const size_t w = is64 ? 8 : 4;  // width of offsets and sizes
  uint64_t phoff = getle(f, is64 ? 32 : 28, w);
  uint64_t shoff = getle(f, is64 ? 40 : 32, w);
  // Start of the four half-words e_phentsize, e_phnum, e_shentsize and e_shnum in each header
  // layout.
  size_t base = is64 ? 54 : 42;
  uint64_t phentsize = getle(f, base, 2), phnum = getle(f, base + 2, 2);
  uint64_t shentsize = getle(f, base + 4, 2), shnum = getle(f, base + 6, 2);
  uint64_t end = std::max(phoff + phnum * phentsize, shoff + shnum * shentsize);
  end = std::max<uint64_t>(end, is64 ? 64 : 52);
  for (uint64_t i = 0; i < phnum; ++i) {  // segments: p_offset, p_filesz
    uint64_t e = phoff + i * phentsize;
    // An entry that does not fit in the bytes ends the scan rather than being read.
    if (e + (is64 ? 56 : 32) > f.size()) break;
    uint64_t off = getle(f, e + (is64 ? 8 : 4), w);
    uint64_t size = getle(f, e + (is64 ? 32 : 16), w);
    end = std::max(end, off + size);
  }
  for (uint64_t i = 0; i < shnum; ++i) {  // sections that occupy file space
    uint64_t e = shoff + i * shentsize;
    if (e + (is64 ? 64 : 40) > f.size()) break;
    uint64_t type = getle(f, e + 4, 4);
    if (type == 8) continue;  // SHT_NOBITS
    uint64_t off = getle(f, e + (is64 ? 24 : 16), w);
    uint64_t size = getle(f, e + (is64 ? 32 : 20), w);
    end = std::max(end, off + size);
  }
  // A declared end beyond the bytes yields 0, as for data that is not ELF.
  return end > f.size() ? 0 : static_cast<size_t>(end);
}

}  // namespace vane::img
