// Handlers of the built-in functions (the routines builtintab names) and
// the helpers they share: argument texts that must stay valid while later
// arguments are evaluated.
#pragma once
#include <cstddef>

#include "eval/operand.h"
#include "model/convert.h"
#include "model/node.h"

namespace vane {

// Numeric functions.
Node* bi_exp(Node* args);
Node* bi_int(Node* args);
Node* bi_log(Node* args);
Node* bi_sqrt(Node* args);
Node* bi_sin(Node* args);
Node* bi_cos(Node* args);
Node* bi_atan2(Node* args);
Node* bi_rand(Node* args);
Node* bi_srand(Node* args);

// String functions.
Node* bi_index(Node* args);
Node* bi_length(Node* args);
Node* bi_substr(Node* args);
Node* bi_split(Node* args);
Node* bi_toupper(Node* args);
Node* bi_tolower(Node* args);
Node* bi_ord(Node* args);
Node* bi_asort(Node* args);
Node* bi_system(Node* args);
Node* bi_close(Node* args);
Node* bi_fflush(Node* args);

// Regular-expression functions.
Node* bi_sub(Node* args);
Node* bi_gsub(Node* args);
Node* bi_match(Node* args);

// Whether evaluating the expression may assign variables, fields or the
// record, read input, close streams or run user code: anything that could
// free or rewrite a text taken from an earlier argument.
bool maychangetree(const Node* n);
inline bool maychange(const Node* n) {
  return n && n->type != CONSTANT && n->type != VARIABLE && maychangetree(n);
}

// The text of an argument, kept valid while later arguments are evaluated.
// A text in convbuf is always copied (the next conversion overwrites it);
// any other text only when asked (the later arguments may change it).
class KeptText {
 public:
  KeptText() = default;
  KeptText(const KeptText&) = delete;
  KeptText& operator=(const KeptText&) = delete;
  ~KeptText();
  void keep(const char* s, bool copy);
  const char* text() const { return p_; }

 private:
  char small_[32];  // written before p_ points into it
  char* heap_ = nullptr;
  const char* p_ = "";
};

}  // namespace vane
