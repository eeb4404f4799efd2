// Literal pool building and the start-up values of the built-in variables.
#include "tools/compiler/literal_pool.h"

#include <string_view>

namespace vane::awkc {

namespace {

using img::typebyte;

// One start-up record for a built-in variable: the flags its pool record gets, and whether an
// initial value goes with it (`hasinit`). `init` is used only when `hasinit` is set.
struct BuiltinVariable {
  const char* name;
  uint16_t flags;
  bool hasinit;
  std::string_view init;
};

// The values start-up gives the built-in variables. ARGC keeps the operand
// count that start-up sets (its record takes no initial value); ENVIRON, ARGV,
// SYMTAB, RSTART and RLENGTH are ordinary untouched variables to the compiler.
constexpr BuiltinVariable builtinvariables[] = {
    {"FS", F_STR | F_SPECIAL | F_OWNED, true, " "},
    {"RS", F_STR | F_SPECIAL | F_OWNED, true, "\n"},
    {"NF", F_INT | F_NUMINT | F_SPECIAL, true, "0"},
    {"NR", F_INT | F_NUMINT, true, "0"},
    {"FNR", F_INT | F_NUMINT, true, "0"},
    {"OFS", F_STR | F_OWNED, true, " "},
    {"ORS", F_STR | F_OWNED, true, "\n"},
    {"OFMT", F_STR | F_OWNED, true, "%.6g"},
    {"CONVFMT", F_STR | F_OWNED, true, "%.6g"},
    {"SUBSEP", F_STR | F_OWNED, true, "\034"},
    {"FILENAME", F_STR | F_OWNED, true, ""},
    {"ARGC", F_INT | F_NUMINT | F_SPECIAL, false, ""},
};

constexpr uint16_t UNTOUCHED = F_STR | F_NUMINT;  // 0x0500
// The pool holds at most this many records. `add` refuses once the size reaches it, so the indices
// run from 0 to 32766 and fit the signed 16-bit range.
constexpr size_t MAX_POOL = 0x7FFF;

}  // namespace

// Every record goes through here, so both limits hold for every kind. On failure nothing is
// appended, `error` is set and -1 is returned. On success the new record's index is its position
// at the end of the pool.
int LiteralPool::add(uint8_t type, uint16_t flags, const std::string& text, std::string& error) {
  if (text.size() > img::MAX_LITERAL_LENGTH) {
    error = "literal of " + std::to_string(text.size()) + " bytes is longer than the limit of " +
            std::to_string(img::MAX_LITERAL_LENGTH);
    return -1;
  }
  if (image_.pool.size() >= MAX_POOL) {
    error = "program has more than " + std::to_string(MAX_POOL) + " distinct literals";
    return -1;
  }
  img::Literal lit;
  lit.type = type;
  lit.flags = flags;
  lit.text = text;
  image_.pool.push_back(std::move(lit));
  return static_cast<int>(image_.pool.size()) - 1;
}

int LiteralPool::constant(const std::string& text, uint16_t flags, std::string& error) {
  // The key holds both the kind and the flags. So the same text used as an integer and as a string
  // constant gets two records, and so do a regex and a string with the same text, although they
  // share one map.
  auto key = std::make_tuple(typebyte(CONSTANT), flags, text);
  if (auto it = constants_.find(key); it != constants_.end()) return it->second;
  int index = add(typebyte(CONSTANT), flags, text, error);
  // Only a record that was really added is remembered. A failed add leaves no entry, so a later
  // call with the same text fails the same way.
  if (index >= 0) constants_[key] = index;
  return index;
}

int LiteralPool::regex(const std::string& text, std::string& error) {
  // Regex records always carry F_EXPR. The key uses it too, so equal pattern texts share one
  // record.
  auto key = std::make_tuple(typebyte(REGEX), uint16_t{F_EXPR}, text);
  if (auto it = constants_.find(key); it != constants_.end()) return it->second;
  int index = add(typebyte(REGEX), F_EXPR, text, error);
  if (index >= 0) constants_[key] = index;
  return index;
}

int LiteralPool::variable(const std::string& name, std::string& error) {
  if (auto it = variables_.find(name); it != variables_.end()) return it->second;
  int index = -1;
  // A built-in name takes its start-up flags, and its initial value when it has one. Any other
  // name falls through to an untouched record.
  for (const BuiltinVariable& b : builtinvariables) {
    if (name != b.name) continue;
    index = add(typebyte(VARIABLE), b.flags, name, error);
    if (index >= 0 && b.hasinit) {
      image_.pool[index].has_init = true;
      image_.pool[index].init = std::string(b.init);
    }
    break;
  }
  // If the built-in branch tried to add and failed, `error` is already set. This keeps a second
  // add from happening under the other flags.
  if (index < 0 && error.empty()) index = add(typebyte(VARIABLE), UNTOUCHED, name, error);
  if (index >= 0) variables_[name] = index;
  return index;
}

int LiteralPool::userfunc(const std::string& name, std::string& error) {
  if (auto it = userfuncs_.find(name); it != userfuncs_.end()) return it->second;
  int index = add(typebyte(USERFUNC), UNTOUCHED, name, error);
  if (index >= 0) userfuncs_[name] = index;
  return index;
}

// Parameters are keyed by function and name. A parameter `x` in two functions, or a parameter and
// a global both named `x`, get separate records.
int LiteralPool::param(const std::string& function, const std::string& name, std::string& error) {
  auto key = std::make_pair(function, name);
  if (auto it = params_.find(key); it != params_.end()) return it->second;
  int index = add(typebyte(PARAM), F_STR, name, error);
  if (index >= 0) params_[key] = index;
  return index;
}

int LiteralPool::findvariable(const std::string& name) const {
  auto it = variables_.find(name);
  return it == variables_.end() ? -1 : it->second;
}

int LiteralPool::finduserfunc(const std::string& name) const {
  auto it = userfuncs_.find(name);
  return it == userfuncs_.end() ? -1 : it->second;
}

// The record is found or created first. The value is then checked against the length limit, and
// then against whether the record takes an initial value at all. Only when all three pass do the
// record's flags and value change.
void LiteralPool::setinitial(const std::string& name, const std::string& value, uint16_t flags,
                             std::string& error) {
  int index = variable(name, error);
  if (index < 0) return;
  if (value.size() > img::MAX_LITERAL_LENGTH) {
    error = "value of " + name + " is longer than the limit of " +
            std::to_string(img::MAX_LITERAL_LENGTH) + " bytes";
    return;
  }
  img::Literal& lit = image_.pool[index];
  if (!img::takesinit(lit)) {
    error = name + " cannot be given an initial value";
    return;
  }
  lit.flags = flags;
  lit.has_init = true;
  lit.init = value;
}

// The leaf copies the record's flags as they are now. A later `setinitial` does not reach nodes
// built before it until `syncleaves` runs.
int LiteralPool::leaf(int index) {
  const img::Literal& lit = image_.pool[index];
  img::TreeNode n;
  n.type = lit.type;
  n.flags = lit.flags;
  n.index = static_cast<uint16_t>(index);
  return image_.addnode(n);
}

// Pool leaves are walked by their kind. Each one's flags are copied again from its record, so
// leaves built before a command-line initial value match the record afterwards.
void LiteralPool::syncleaves() {
  for (img::TreeNode& n : image_.nodes)
    if (img::leafkind(n.type) == img::LeafKind::Pool) n.flags = image_.pool[n.index].flags;
}

}  // namespace vane::awkc
