// Compile error formatting.
#include "tools/compiler/source.h"

namespace vane::awkc {

std::string CompileError::where() const {
  return file_ + ":" + std::to_string(line_) + ":" + std::to_string(column_) + ": " + what();
}

void compilefail(const std::vector<SourceFile>& sources, const Location& at,
                 const std::string& message) {
  // A negative or out-of-range file index is shown as "?" instead of being used to index the list;
  // the function never returns normally, since every path ends in the throw.
  std::string name = at.file >= 0 && static_cast<size_t>(at.file) < sources.size()
                         ? sources[at.file].name
                         : std::string("?");
  throw CompileError(name, at.line, at.column, message);
}

}  // namespace vane::awkc
