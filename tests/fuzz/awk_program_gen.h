// Generates an AWK program and its input from fuzzer bytes. The programs
// are built to reach the runtime's specialised operations and their
// fallbacks: integer and text variables that change kind, one-character
// comparisons, record bytes taken one at a time, appends, steps and
// compound assignments near the integer limits, element increments, field
// reads by index, and user functions. Loops are bounded, so every program
// ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzgen {

// Cursor over the fuzzer's bytes. Reading past the end yields 0 rather than failing, so a short
// input still produces a complete program. Once the bytes run out, every choice falls to its first
// case.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  // The next byte, 0 once the input is used up.
  unsigned next() { return p_ < end_ ? *p_++ : 0; }
  // Takes one byte modulo n, so a byte of 200 with n = 6 gives 2. When n is 0 it returns 0 without
  // consuming a byte.
  unsigned below(unsigned n) { return n ? next() % n : 0; }
  // True once every byte has been consumed; block() checks it to stop adding statements early.
  bool done() const { return p_ >= end_; }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// Every choice consumes bytes from the shared cursor in call order, so the same input always
// yields the same program. Input records are drawn from whatever bytes program() left unused,
// which is why it must be called first.
class ProgramGen {
 public:
  // Only a reference is kept, so the Bytes object must outlive the generator.
  explicit ProgramGen(Bytes& in) : in_(in) {}

  std::string program() {
    // The main block is generated in its own statement, so its bytes are taken before the two
    // BEGIN constants.
    std::string main = block(0, 8);
    // Prints every scalar and sums the array elements into t, so any difference in final state
    // shows up in the output.
    std::string end = "END { print \"end\", i, j, n, s, c, x, length(s); for (k in a) t += a[k]; print t }\n";
    // f is only ever called with one argument, so its second parameter w serves as a local.
    return "function f(v, w) { w = v; w = w + 1; if (w == \"(\") return \"paren\"; return w \"\" v }\n"
           "BEGIN { x = " + constant() + "; n = " + constant() + " }\n"
           "{ " + main + " }\n" + end;
  }

  // Input records: short lines over a small alphabet with the bytes the
  // programs compare against.
  std::string input() {
    // sizeof alphabet - 1 leaves out the terminating NUL, so 14 characters are drawn from.
    static const char alphabet[] = "ab(){}1 0-x\t.9";
    std::string text;
    // Produces 1 to 6 lines of 0 to 11 characters each, so empty records can occur.
    const unsigned lines = 1 + in_.below(6);
    for (unsigned l = 0; l < lines; ++l) {
      const unsigned len = in_.below(12);
      for (unsigned k = 0; k < len; ++k) text += alphabet[in_.below(sizeof alphabet - 1)];
      text += '\n';
    }
    return text;
  }

 private:
  std::string var() {
    // These are the six scalars that END prints; the loop counters l0 and l1 are not among them.
    static const char* const names[] = {"i", "j", "n", "s", "c", "x"};
    return names[in_.below(6)];
  }
  std::string constant() {
    // The values sit at and next to the 32-bit limits, so steps and compound assignments cross
    // them. Strings such as "1", " 7" and "(" mix numeric-looking and one-character text into the
    // same variables.
    static const char* const values[] = {"0",  "1",  "-1",   "2147483647", "-2147483648", "2147483646",
                                          "0.5", "\"(\"", "\"1\"", "\"\"",       "\"ab\"",      "3",
                                          "1e10", "\" 7\"", "\"x\"", "-2147483647"};
    return values[in_.below(16)];
  }
  std::string leaf() {
    // One choice in four is a constant, one a field $0 to $3, and two a variable.
    switch (in_.below(4)) {
      case 0: return constant();
      case 1: return "$" + std::to_string(in_.below(4));
      default: return var();
    }
  }
  std::string expr(int depth) {
    // Only cases 1 and 2 recurse, so depth stops at 3 and expressions stay small. Case 2
    // concatenates by juxtaposition.
    if (depth > 2) return leaf();
    switch (in_.below(12)) {
      case 0: return leaf() + " + " + leaf();
      case 1: return leaf() + " - " + expr(depth + 1);
      case 2: return "(" + expr(depth + 1) + ") " + leaf();
      case 3: return "substr($0, " + leaf() + ", 1)";
      case 4: return "length(" + leaf() + ")";
      case 5: return "f(" + leaf() + ")";
      case 6: return "a[" + leaf() + "]";
      case 7: return leaf() + " * " + leaf();
      case 8: return "(" + comparison() + ")";
      case 9: return var() + "++";
      default: return leaf();
    }
  }
  std::string comparison() {
    static const char* const ops[] = {" == ", " != ", " < ", " <= ", " > ", " >= "};
    // With a one-in-three chance, a second comparison is joined by &&.
    std::string c = leaf() + ops[in_.below(6)] + leaf();
    if (in_.below(3) == 0) c += " && " + leaf() + ops[in_.below(6)] + leaf();
    return c;
  }
  std::string statement(int depth) {
    // The variable is drawn before the switch, so it consumes a byte even in cases that ignore it.
    const std::string v = var();
    // The if cases recurse without a depth cap. Each level consumes bytes, though, and an
    // exhausted cursor selects case 0, which does not recurse.
    switch (in_.below(20)) {
      case 0: return v + " = " + v + " + " + constant();
      case 1: return v + " = " + v + " - " + constant();
      case 2: return v + " = " + leaf() + " + " + leaf();
      case 3: return v + " = " + v + " " + leaf();
      case 4: return v + " = " + v + " " + expr(1);
      case 5: return v + " = substr($0, " + leaf() + ", 1)";
      case 6: return "if (" + v + " == \"" + "(){}1a"[in_.below(6)] + "\") " + statement(depth + 1);
      case 7: return "if (" + v + " != \"(\") " + statement(depth + 1) + "; else " + statement(depth + 1);
      case 8: return "if (" + comparison() + ") " + statement(depth + 1);
      case 9: return v + "++";
      case 10: return "--" + v;
      case 11: return "a[" + leaf() + "]++";
      case 12: return v + (in_.below(2) ? " += " : " -= ") + leaf();
      case 13: return v + " *= " + expr(1);
      case 14: return "print " + expr(0) + ", " + v;
      case 15: return "printf \"%d|%s|%.3g\\n\", " + leaf() + ", " + leaf() + ", " + leaf();
      case 16:
        if (depth > 1) return "print $" + std::to_string(in_.below(4));
        // Loops appear only at depths 0 and 1, with counters named by depth so that nested loops
        // never share one. Each runs fewer than 8 times.
        return "for (l" + std::to_string(depth) + " = 0; l" + std::to_string(depth) + " < " +
               std::to_string(in_.below(8)) + "; l" + std::to_string(depth) + "++) { " + block(depth + 1, 3) + " }";
      case 17: return v + " = " + expr(0);
      // Assigning a field rebuilds $0, and the bare print shows the result.
      case 18: return "$" + std::to_string(in_.below(3)) + " = " + leaf() + "; print";
      default: return "print " + v + ", NF, " + expr(1);
    }
  }
  std::string block(int depth, unsigned most) {
    std::string b;
    // Builds 1 to most statements, stopping early when the bytes run out. If nothing was added, a
    // lone print keeps the body non-empty.
    const unsigned count = 1 + in_.below(most);
    for (unsigned k = 0; k < count && !in_.done(); ++k) b += statement(depth) + "; ";
    return b.empty() ? "print" : b;
  }

  Bytes& in_;
};

}  // namespace fuzzgen
