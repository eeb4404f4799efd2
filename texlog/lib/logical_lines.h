// Logical lines: the physical lines of a log with the breaks TeX made at
// max_print_line taken out again. Owns the unwrapping rule and nothing
// else; the analysis asks for each line joined or as it stands.
//
// TeX ends a line after max_print_line characters, and a line that ended
// exactly there is followed by an empty line (its own end). So a full line
// is joined with the next one, an empty next line is taken as that end, and
// a next line that starts a message of its own (an error, a box, a
// warning) is left alone. pdfTeX counts bytes; XeTeX and LuaTeX count
// UTF-8 characters, and LuaTeX ends some lines one character later.
#pragma once
#include <string>
#include <string_view>

#include "texlog/lib/line_reader.h"

namespace texlog {

enum class LineCounting { bytes, characters, luatex };

struct LogicalLine {
  std::string_view text;  // valid until the next call of next()
  long number = 0;        // physical line number where it starts
};

class LogicalLines {
 public:
  LogicalLines(LineReader& reader, int maxprintline);
  // join: undo TeX's wrapping; without it a full line is returned as it
  // stands (only the empty line that ends it is taken with it).
  bool next(LogicalLine& line, bool join = true);
  // How the engine that wrote the log measures its lines.
  void setengine(LineCounting counting) { counting_ = counting; }
  int error() const { return reader_.error(); }

 private:
  bool fetch(PhysicalLine& line);
  // Whether TeX broke the line at max_print_line. A line shorter than that
  // is settled inline, the others by fulllength().
  bool full(const PhysicalLine& line) const {
    if (line.cut) return true;
    if (maxprintline_ == 0 || line.text.size() < maxprintline_) return false;
    return fulllength(line.text);
  }
  bool fulllength(std::string_view text) const;

  LineReader& reader_;
  std::size_t maxprintline_;
  LineCounting counting_ = LineCounting::bytes;
  bool haspending_ = false;
  std::string pending_;  // a physical line read ahead and not joined
  long pendingnumber_ = 0;
  bool pendingcut_ = false;
  std::string joined_;
};

}  // namespace texlog
