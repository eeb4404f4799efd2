// The literal pool of a program being compiled: one record per distinct
// literal (kind, flags and text), numbered in order of first appearance, and
// the leaves that refer to them. Built-in variables get the initial value and
// flags that the runtime's start-up gives them, since a VARIABLE record
// without an initial value would leave the variable untouched.
#pragma once
#include <map>
#include <string>
#include <tuple>

#include "tools/image/image.h"

namespace vane::awkc {

class LiteralPool {
 public:
  explicit LiteralPool(img::Image& image) : image_(image) {}

  // Each returns the pool index, adding the record on first use. A size error
  // (text over 2048 bytes, more than 32767 records) is reported through the
  // returned message, left empty on success.
  int constant(const std::string& text, uint16_t flags, std::string& error);
  int regex(const std::string& text, std::string& error);
  int variable(const std::string& name, std::string& error);
  int userfunc(const std::string& name, std::string& error);
  int param(const std::string& function, const std::string& name, std::string& error);

  // Index of the named VARIABLE or USERFUNC record, or -1.
  int findvariable(const std::string& name) const;
  int finduserfunc(const std::string& name) const;

  // Gives a variable an initial value (adding its record when needed).
  void setinitial(const std::string& name, const std::string& value, uint16_t flags,
                  std::string& error);

  // A leaf node for pool record `index`, carrying the record's flags.
  int leaf(int index);

  // Sets every pool leaf's flags word to its record's flags (after initial
  // values given on the command line changed some records).
  void syncleaves();

 private:
  int add(uint8_t type, uint16_t flags, const std::string& text, std::string& error);

  img::Image& image_;
  std::map<std::tuple<uint8_t, uint16_t, std::string>, int> constants_;
  std::map<std::string, int> variables_;
  std::map<std::string, int> userfuncs_;
  std::map<std::pair<std::string, std::string>, int> params_;
};

}  // namespace vane::awkc
