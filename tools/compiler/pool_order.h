// Final numbering of the literal pool. Records are numbered in the order in
// which a prefix walk of the program's rules first meets them; where the walk
// first meets a user function, it walks that function's body (parameters,
// then statements) on the spot. Functions the rules never reach follow, in
// order of definition, and then records no tree names (variables given
// initial values on the command line only). This is the numbering of the
// attached filter image.
#pragma once
#include "tools/image/image.h"

namespace vane::awkc {

// Renumbers image.pool, rewrites every leaf's index and puts image.bodies in
// the new pool order.
void orderpool(img::Image& image);

}  // namespace vane::awkc
