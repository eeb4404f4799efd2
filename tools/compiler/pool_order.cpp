// Pool numbering by first meeting in a walk of the trees (see pool_order.h).
#include "tools/compiler/pool_order.h"

#include <vector>

namespace vane::awkc {

void orderpool(img::Image& image) {
  const size_t count = image.pool.size();
  // Body of each USERFUNC record, by its current index.
  std::vector<int> bodyof(count, img::NO_NODE);
  // The b-th USERFUNC record in the pool takes image.bodies[b]; for a pool of USERFUNC f, a number
  // and USERFUNC g, f gets bodies[0] and g gets bodies[1].
  for (size_t i = 0, b = 0; i < count; ++i)
    if (img::typecode(image.pool[i].type) == USERFUNC) bodyof[i] = image.bodies[b++];

  std::vector<int> newindex(count, -1);
  std::vector<size_t> order;  // old indices in their new order
  // Numbers a record at its first meeting only, so later meetings and recursive calls add nothing;
  // the body pushed here is popped before any sibling still on the stack.
  auto meet = [&](size_t old, std::vector<int>& stack) {
    if (newindex[old] >= 0) return;
    newindex[old] = static_cast<int>(order.size());
    order.push_back(old);
    if (bodyof[old] != img::NO_NODE) stack.push_back(bodyof[old]);  // walked next
  };
  auto walk = [&](int root) {
    std::vector<int> stack{root};
    while (!stack.empty()) {
      int id = stack.back();
      stack.pop_back();
      if (id == img::NO_NODE) continue;
      const img::TreeNode& n = image.nodes[id];
      if (img::leafkind(n.type) == img::LeafKind::Interior) {
        // Right is pushed before left so left is popped first, giving prefix order.
        stack.push_back(n.right);
        stack.push_back(n.left);
      } else if (img::leafkind(n.type) != img::LeafKind::Builtin) {
        meet(n.index, stack);
      }
    }
  };
  walk(image.program);
  // Functions the rules never reach, in current pool order; meet pushes the body, so stack.back()
  // is that body.
  for (size_t i = 0; i < count; ++i) {
    if (bodyof[i] == img::NO_NODE || newindex[i] >= 0) continue;
    std::vector<int> stack;
    meet(i, stack);
    walk(stack.back());
  }
  // Records no tree names take the remaining numbers in their old order.
  for (size_t i = 0; i < count; ++i)
    if (newindex[i] < 0) {
      newindex[i] = static_cast<int>(order.size());
      order.push_back(i);
    }

  std::vector<img::Literal> pool;
  std::vector<int> bodies;
  for (size_t old : order) {
    pool.push_back(std::move(image.pool[old]));
    if (bodyof[old] != img::NO_NODE) bodies.push_back(bodyof[old]);
  }
  image.pool = std::move(pool);
  image.bodies = std::move(bodies);
  for (img::TreeNode& n : image.nodes) {
    img::LeafKind kind = img::leafkind(n.type);
    // Builtin leaves keep their index, which is not a pool index.
    if (kind == img::LeafKind::Pool || kind == img::LeafKind::Regex)
      n.index = static_cast<uint16_t>(newindex[n.index]);
  }
}

}  // namespace vane::awkc
