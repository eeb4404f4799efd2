// The input files TeX has open, innermost last, as the log's "(" and ")"
// tell them; also the file closed most recently, which boxes reported just
// after a ")" and "File ended" errors belong to. Nesting deeper than
// kMaxFileDepth is counted but not remembered by name.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace texlog {

class FileStack {
 public:
  void push(std::string_view name);
  // Closes the innermost file; false when no file is open.
  bool pop();
  // The innermost file; "" when none is open (or it is not remembered).
  std::string_view top() const;
  std::string_view lastclosed() const { return lastclosed_; }
  std::size_t depth() const { return depth_; }
  void clear();

 private:
  std::vector<std::string> names_;
  std::size_t depth_ = 0;
  std::string lastclosed_;
};

}  // namespace texlog
