// Writing the line table (see line_table.h).
#include "tools/image/line_table.h"

#include <vector>

namespace vane::img {

namespace {

void putword(std::string& out, uint16_t w) {
  out.push_back(static_cast<char>(w >> 8));
  out.push_back(static_cast<char>(w & 0xFF));
}

// Runs of equal (file, line) over the interior nodes, in reading order.
struct Runs {
  std::string out;
  uint16_t count = 0, file = 0, line = 0;
  void add(const TreeNode& n) {
    if (count > 0 && count < 0xFFFF && n.file == file && n.line == line) {
      ++count;
      return;
    }
    flush();
    count = 1;
    file = n.file;
    line = n.line;
  }
  void flush() {
    if (count == 0) return;
    putword(out, count);
    putword(out, file);
    putword(out, line);
    count = 0;
  }
};

// Walks left before right, as writetree does, and counts only interior nodes, so the runs line up
// with the nodes in the order the loader reads them.
void walk(const Image& image, int root, Runs& runs) {
  std::vector<int> stack{root};
  while (!stack.empty()) {
    int id = stack.back();
    stack.pop_back();
    if (id < 0 || static_cast<size_t>(id) >= image.nodes.size()) continue;
    const TreeNode& n = image.nodes[id];
    if (leafkind(n.type) != LeafKind::Interior) continue;
    runs.add(n);
    stack.push_back(n.right);
    stack.push_back(n.left);
  }
}

}  // namespace

std::string linetable(const Image& image) {
  // Without files no trailer is written; past 0xFFFF files the count word could not hold them.
  if (image.files.empty() || image.files.size() > 0xFFFF) return "";
  std::string out(LINES_MAGIC);
  putword(out, static_cast<uint16_t>(image.files.size()));
  for (const std::string& name : image.files) {
    std::string_view shown(name);
    if (shown.size() > 0xFFFF) shown = shown.substr(0, 0xFFFF);
    putword(out, static_cast<uint16_t>(shown.size()));
    out += shown;
  }
  Runs runs;
  for (int body : image.bodies) walk(image, body, runs);
  walk(image, image.program, runs);
  // The last run is only pending in the counters until this flush.
  runs.flush();
  out += runs.out;
  // A zero count ends the table.
  putword(out, 0);
  return out;
}

}  // namespace vane::img
