// The one list of built-in functions, in image index order from 2. Each
// entry: name, handler, least and most argument counts (-1: any number),
// and whether a call may change variables, fields, the record or streams
// or run other code (so that texts taken from earlier arguments may die).
// The runtime's dispatch table, the image tools' names and the compiler's
// argument checks are all expanded from it; an expansion that has no use
// for the handler never names it, so the tools need not link the runtime.
#pragma once

#define VANE_BUILTIN_FUNCTIONS(X)                 \
  X(exp, bi_exp, 0, 1, false)                     \
  X(getline, nullptr, 0, 0, true) /* own node */  \
  X(index, bi_index, 2, 2, false)                 \
  X(int, bi_int, 0, 1, false)                     \
  X(length, bi_length, 0, 1, false)               \
  X(log, bi_log, 0, 1, false)                     \
  X(split, bi_split, 2, 3, true)                  \
  X(sprintf, bi_sprintf, 0, -1, false)            \
  X(sqrt, bi_sqrt, 0, 1, false)                   \
  X(substr, bi_substr, 2, 3, false)               \
  X(rand, bi_rand, 0, 0, false)                   \
  X(srand, bi_srand, 0, 1, false)                 \
  X(sin, bi_sin, 1, 1, false)                     \
  X(cos, bi_cos, 1, 1, false)                     \
  X(atan2, bi_atan2, 2, 2, false)                 \
  X(sub, bi_sub, 2, 3, true)                      \
  X(gsub, bi_gsub, 2, 3, true)                    \
  X(match, bi_match, 2, 2, true)                  \
  X(system, bi_system, 1, 1, true)                \
  X(ord, bi_ord, 1, 1, false)                     \
  X(toupper, bi_toupper, 0, 1, false)             \
  X(tolower, bi_tolower, 0, 1, false)             \
  X(asort, bi_asort, 2, 2, true)                  \
  X(close, bi_close, 1, 1, true)                  \
  X(fflush, bi_fflush, 0, 1, false)

// The image index of the first entry.
#define VANE_FIRST_BUILTIN_INDEX 2
