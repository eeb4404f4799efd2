// The in-memory form of a compiled program image as the image tools see it:
// header fields, literal pool records, and the trees (function bodies and the
// program) kept in one node arena. Reading and writing bytes, listing and
// assembling live in their own files; this header only holds the data and the
// vocabulary of the byte format.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "builtins/builtin_list.h"
#include "model/nodetype.h"

namespace vane::img {

inline constexpr std::string_view IMAGE_MAGIC = "<ZEV AWKC>";
constexpr uint16_t DEFAULT_FORMAT_WORD = 0x00CC;
constexpr size_t MAX_LITERAL_LENGTH = 2048;  // the loader refuses longer texts
constexpr uint8_t INIT_VALUE_MARK = 1;       // byte that introduces a VARIABLE's initial value
constexpr uint8_t EMPTY_TREE_BYTE = 0;

// The byte that stands for a NodeType in an image.
constexpr uint8_t typebyte(NodeType t) { return static_cast<uint8_t>(t - IMAGE_TYPE_BIAS); }
// The NodeType code that an image byte stands for.
constexpr unsigned typecode(uint8_t byte) { return byte + IMAGE_TYPE_BIAS; }

// How a tree byte is followed in the image.
enum class LeafKind {
  Interior,  // left subtree, right subtree
  Regex,     // pool index word
  Pool,      // flags word, pool index word (PARAM, ARRAY, USERFUNC, CONSTANT, VARIABLE)
  Builtin,   // flags word, built-in function index word
};
LeafKind leafkind(uint8_t byte);

// One literal record of the pool.
struct Literal {
  uint8_t type = 0;  // image type byte
  uint16_t flags = 0;
  std::string text;
  bool has_init = false;  // VARIABLE records only: an initial value follows
  std::string init;
};

// True when the loader reads an optional initial value after this record:
// every VARIABLE except ARGC (whose name the loader compares up to the first NUL).
bool takesinit(const Literal& lit);

constexpr int NO_NODE = -1;

// One node of a stored tree. For leaves `index` is the pool or built-in index
// word as stored (signed in the loader's view) and `flags` the leaf's flags word
// (unused for REGEX leaves); interior nodes use `left` and `right`.
struct TreeNode {
  uint8_t type = 0;
  uint16_t flags = 0;
  uint16_t index = 0;
  int left = NO_NODE;
  int right = NO_NODE;
  // Where a compiled interior node comes from: its source line, and its
  // file as 1 + an index into Image::files (0: not known).
  uint16_t line = 0;
  uint16_t file = 0;
};

struct Image {
  uint16_t format = DEFAULT_FORMAT_WORD;
  uint16_t second = 0;
  uint8_t has_main = 0;
  uint8_t eager_split = 0;
  uint8_t use_environ = 0;
  std::vector<Literal> pool;
  std::vector<TreeNode> nodes;  // arena of every tree below
  std::vector<int> bodies;      // one FUNCBODY tree per USERFUNC record, pool order
  int program = NO_NODE;        // the rules
  std::string trailing;         // bytes after the program tree and its line table
  // The source files of a compiled program, named by the nodes' `file`.
  // When there are any, the image carries a line table (line_table.h).
  std::vector<std::string> files;

  int addnode(const TreeNode& n) {
    nodes.push_back(n);
    return static_cast<int>(nodes.size()) - 1;
  }
  int interior(NodeType t, int left = NO_NODE, int right = NO_NODE) {
    return addnode(TreeNode{typebyte(t), 0, 0, left, right});
  }
};

// Number of USERFUNC records in the pool: the number of bodies the image holds.
size_t userfunccount(const Image& image);

// Name of the built-in function with image index `index`, or nullptr.
const char* builtinname(int index);
// Image index of the named built-in function, or 0 when there is none.
int builtinindex(std::string_view name);
#define VANE_BUILTIN_COUNT_ONE(name, handler, lo, hi, changes) +1
constexpr int FIRST_BUILTIN_INDEX = VANE_FIRST_BUILTIN_INDEX;
constexpr int LAST_BUILTIN_INDEX = FIRST_BUILTIN_INDEX - 1 VANE_BUILTIN_FUNCTIONS(VANE_BUILTIN_COUNT_ONE);
#undef VANE_BUILTIN_COUNT_ONE

}  // namespace vane::img
