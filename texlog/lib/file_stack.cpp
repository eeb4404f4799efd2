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
  if (depth_ < kMaxFileDepth)
    lastclosed_.assign(names_[depth_]);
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
