// Helpers shared by the compiler tests: compile a program text to its image,
// its bytes or its listing. The images carry no line table unless asked:
// the tests of tree shapes compare listings and bytes without it.
#pragma once
#include <string>

#include "tools/compiler/compile.h"
#include "tools/image/image.h"

namespace testutil {

inline vane::awkc::CompileOptions withoutlines() {
  vane::awkc::CompileOptions options;
  options.linetable = false;
  return options;
}

inline vane::img::Image compiletext(const std::string& program,
                                    const vane::awkc::CompileOptions& options = withoutlines()) {
  return vane::awkc::compileprogram({{"prog.awk", program}}, options);
}

}  // namespace testutil
