#include "texlog/lib/logical_lines.h"

#include "texlog/lib/limits.h"
#include "texlog/lib/line_forms.h"
#include "texlog/lib/text.h"

namespace texlog {

LogicalLines::LogicalLines(LineReader& reader, int maxprintline)
    : reader_(reader), maxprintline_(maxprintline > 0 ? static_cast<std::size_t>(maxprintline) : 0) {}

bool LogicalLines::fetch(PhysicalLine& line) {
  if (haspending_) {
    haspending_ = false;
    line.text = pending_;
    line.number = pendingnumber_;
    line.cut = pendingcut_;
    return true;
  }
  return reader_.next(line);
}

namespace {

// UTF-8 characters: every byte that is not a continuation byte.
std::size_t characters(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

bool LogicalLines::fulllength(std::string_view text) const {
  // The engines write this one whole, ending in "!".
  if (text.back() == '!' && startswith(text, "Missing character: ")) return false;
  if (counting_ == LineCounting::bytes) return text.size() == maxprintline_;
  // A UTF-8 character has at most four bytes: a longer line has more
  // characters than a full one.
  if (text.size() > 4 * (maxprintline_ + 1)) return false;
  std::size_t n = characters(text);
  return n == maxprintline_ || (counting_ == LineCounting::luatex && n == maxprintline_ + 1);
}

bool LogicalLines::next(LogicalLine& out, bool join) {
  PhysicalLine line;
  if (!fetch(line)) return false;
  out.number = line.number;
  if (!full(line)) {
    out.text = line.text;
    return true;
  }
  joined_.assign(line.text);
  bool cut = line.cut;
  for (;;) {
    PhysicalLine more;
    if (!reader_.next(more)) break;
    bool continues = cut || (more.text.empty() && !more.cut) || (join && !startsmessage(more.text));
    if (!continues) {
      pending_.assign(more.text);
      pendingnumber_ = more.number;
      pendingcut_ = more.cut;
      haspending_ = true;
      break;
    }
    if (joined_.size() + more.text.size() > kMaxLogicalLine) {
      // Too long to keep: the rest starts a new logical line.
      pending_.assign(more.text);
      pendingnumber_ = more.number;
      pendingcut_ = more.cut;
      haspending_ = true;
      break;
    }
    joined_.append(more.text);
    if (more.text.empty() || !full(more)) break;
    cut = more.cut;
    if (!join && !cut) break;
  }
  out.text = joined_;
  return true;
}

}  // namespace texlog
