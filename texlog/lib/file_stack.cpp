#include "texlog/lib/file_stack.h"

#include "texlog/lib/limits.h"

namespace texlog {

void FileStack::push(std::string_view name) {
  if (depth_ < kMaxFileDepth) {
    if (names_.size() <= depth_) names_.emplace_back();
    names_[depth_].assign(name.substr(0, kMaxNameLength));
  }
  ++depth_;
}

bool FileStack::pop() {
  if (depth_ == 0) return false;
  --depth_;
  // The closed file's name moves over, not copied; the slot it leaves is
  // written again by the next push.
  if (depth_ < kMaxFileDepth)
    lastclosed_.swap(names_[depth_]);
  else
    lastclosed_.clear();
  return true;
}

std::string_view FileStack::top() const {
  if (depth_ == 0 || depth_ > kMaxFileDepth) return {};
  return names_[depth_ - 1];
}

void FileStack::clear() {
  depth_ = 0;
  lastclosed_.clear();
}

}  // namespace texlog
