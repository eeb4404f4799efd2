// Helpers shared by the compiler tests: compile a program text to its image,
// its bytes or its listing.
#pragma once
#include <string>

#include "tools/compiler/compile.h"
#include "tools/image/image.h"

namespace testutil {

inline vane::img::Image compiletext(const std::string& program,
                                    const vane::awkc::CompileOptions& options = {}) {
  return vane::awkc::compileprogram({{"prog.awk", program}}, options);
}

}  // namespace testutil
