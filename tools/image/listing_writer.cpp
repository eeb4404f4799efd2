// Listing writer. Trees print as s-expressions: (NAME left right) for interior
// nodes with trailing empty children left out, "-" for an empty reference in
// any other place, leaves as (KIND#index flags "text"), and right-nested LIST
// chains as one (LIST item item ...). Long trees break over lines; deep trees
// are walked with explicit stacks so that any image can be listed.
#include "tools/image/listing_writer.h"

#include <algorithm>
#include <cstdio>

#include "tools/image/text_escape.h"

namespace vane::img {

namespace {

constexpr size_t LENGTH_CAP = size_t(1) << 30;
constexpr size_t MAX_INDENT = 40;  // deeper levels keep this indentation

size_t capped(size_t n) { return std::min(n, LENGTH_CAP); }

std::string hexword(uint16_t w) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(w));
  return buf;
}

class TreePrinter {
 public:
  TreePrinter(const Image& image, const ListingStyle& style) : im_(image), style_(style) {}

  std::string print(int root, size_t indent) {
    out_.clear();
    measure(root);
    printbroken(root, indent);
    return out_;
  }

 private:
  bool islist(int id) const { return id != NO_NODE && typecode(im_.nodes[id].type) == LIST; }
  bool isleaf(int id) const { return leafkind(im_.nodes[id].type) != LeafKind::Interior; }

  std::string leaftext(const TreeNode& n) const {
    std::string s = "(" + typebytename(n.type) + "#";
    int16_t index = static_cast<int16_t>(n.index);
    s += std::to_string(index);
    LeafKind kind = leafkind(n.type);
    if (kind != LeafKind::Regex) s += " " + hexword(n.flags);
    if (kind == LeafKind::Builtin) {
      if (const char* name = builtinname(index)) s += " " + quote(name);
    } else if (index >= 0 && static_cast<size_t>(index) < im_.pool.size()) {
      s += " " + quote(im_.pool[index].text);
    }
    return s + ")";
  }

  // Display children: LIST chains flattened, trailing empty children dropped.
  std::vector<int> items(int id) const {
    const TreeNode& n = im_.nodes[id];
    std::vector<int> v{n.left};
    if (typecode(n.type) == LIST) {
      int r = n.right;
      while (islist(r)) {
        v.push_back(im_.nodes[r].left);
        r = im_.nodes[r].right;
      }
      v.push_back(r);
      if (v.size() == 2 && v[1] == NO_NODE) v.pop_back();
      if (v.size() == 1 && v[0] == NO_NODE) v.pop_back();
      return v;
    }
    v.push_back(n.right);
    while (!v.empty() && v.back() == NO_NODE) v.pop_back();
    return v;
  }

  size_t flatof(int id) const { return id == NO_NODE ? 1 : flat_[id]; }

  // Flat (one-line) lengths of every node below root, computed bottom-up without
  // recursion. rest_ of a LIST is the length of its chain's items as continued
  // from an enclosing LIST.
  void measure(int root) {
    flat_.assign(im_.nodes.size(), 0);
    rest_.assign(im_.nodes.size(), 0);
    if (root == NO_NODE) return;
    std::vector<std::pair<int, bool>> stack{{root, false}};
    while (!stack.empty()) {
      auto [id, expanded] = stack.back();
      stack.pop_back();
      const TreeNode& n = im_.nodes[id];
      if (isleaf(id)) {
        flat_[id] = leaftext(n).size();
        continue;
      }
      if (!expanded) {
        stack.push_back({id, true});
        if (n.left != NO_NODE) stack.push_back({n.left, false});
        if (n.right != NO_NODE) stack.push_back({n.right, false});
        continue;
      }
      size_t headlen = typebytename(n.type).size() + 2;
      if (typecode(n.type) == LIST) {
        size_t tail = islist(n.right) ? rest_[n.right] : 1 + flatof(n.right);
        rest_[id] = capped(1 + flatof(n.left) + tail);
        flat_[id] = capped(headlen + rest_[id]);
      } else {
        flat_[id] = capped(headlen + 2 + flatof(n.left) + flatof(n.right));
      }
    }
  }

  void printflat(int id) {
    if (id == NO_NODE) {
      out_ += "-";
      return;
    }
    const TreeNode& n = im_.nodes[id];
    if (isleaf(id)) {
      out_ += leaftext(n);
      return;
    }
    out_ += "(" + typebytename(n.type);
    for (int child : items(id)) {
      out_ += " ";
      printflat(child);  // bounded: only subtrees that fit on one line get here
    }
    out_ += ")";
  }

  void printbroken(int root, size_t indent) {
    struct Frame {
      std::vector<int> children;
      size_t next;
      size_t indent;
    };
    std::vector<Frame> stack;
    auto open = [&](int id, size_t ind) {
      if (id == NO_NODE || isleaf(id) || ind + flat_[id] <= style_.width) {
        printflat(id);
        return;
      }
      out_ += "(" + typebytename(im_.nodes[id].type);
      stack.push_back({items(id), 0, std::min(ind + 2, MAX_INDENT)});
    };
    open(root, indent);
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next == f.children.size()) {
        out_ += ")";
        stack.pop_back();
        continue;
      }
      int child = f.children[f.next++];
      size_t ind = f.indent;
      out_ += "\n" + std::string(ind, ' ');
      open(child, ind);  // may grow the stack; f is not used afterwards
    }
  }

  const Image& im_;
  const ListingStyle& style_;
  std::string out_;
  std::vector<size_t> flat_;
  std::vector<size_t> rest_;
};

}  // namespace

std::string typebytename(uint8_t byte) {
  if (const char* name = nodetypename(typecode(byte))) return name;
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(byte));
  return buf;
}

std::string listtree(const Image& image, int root, size_t indent, const ListingStyle& style) {
  TreePrinter printer(image, style);
  return printer.print(root, indent);
}

std::string listimage(const Image& image, const ListingStyle& style) {
  std::string out;
  out += "header format=" + hexword(image.format) + " second=" + hexword(image.second) +
         " has_main=" + std::to_string(image.has_main) +
         " eager_split=" + std::to_string(image.eager_split) +
         " use_environ=" + std::to_string(image.use_environ) + "\n";
  out += "pool " + std::to_string(image.pool.size()) + "\n";
  for (size_t i = 0; i < image.pool.size(); ++i) {
    const Literal& lit = image.pool[i];
    out += "  " + std::to_string(i) + " " + typebytename(lit.type) + " " + hexword(lit.flags) +
           " " + quote(lit.text);
    if (lit.has_init) out += " = " + quote(lit.init);
    out += "\n";
  }
  TreePrinter printer(image, style);
  size_t body = 0;
  for (size_t i = 0; i < image.pool.size(); ++i) {
    if (typecode(image.pool[i].type) != USERFUNC) continue;
    out += "func " + std::to_string(i) + " " + quote(image.pool[i].text) + "\n  ";
    if (body < image.bodies.size()) out += printer.print(image.bodies[body++], 2);
    out += "\n";
  }
  out += "program\n  " + printer.print(image.program, 2) + "\n";
  if (!image.trailing.empty()) out += "trailing " + quote(image.trailing) + "\n";
  return out;
}

}  // namespace vane::img
