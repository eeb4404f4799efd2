// Physical lines of a log, read from a file descriptor through one fixed
// buffer, or looked at in place where the bytes are in memory already (a
// mapped file, a block of memory). Owns line ends (LF, CR LF, a last line
// without an end) and the physical line count; knows nothing of TeX.
//
// A line longer than kMaxPhysicalPiece comes in pieces marked `cut`, so a
// log of one endless line is read in constant memory.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "texlog/lib/byte_search.h"
#include "texlog/lib/limits.h"

namespace texlog {

// Bytes read into the reader's buffer.
class Source {
 public:
  virtual ~Source() = default;
  // Fills up to size bytes; returns how many, 0 at the end, -1 on error
  // (errno set).
  virtual long read(char* into, std::size_t size) = 0;
};

class FdSource : public Source {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  long read(char* into, std::size_t size) override;

 private:
  int fd_;
};

class MemorySource : public Source {
 public:
  explicit MemorySource(std::string_view bytes) : rest_(bytes) {}
  long read(char* into, std::size_t size) override;

 private:
  std::string_view rest_;
};

// Bytes that are all in memory already: the reader hands out views into
// them instead of copying them into its buffer.
class InPlaceSource {
 public:
  virtual ~InPlaceSource() = default;
  // The bytes. A later call may give fewer: a file cut short while it is
  // read ends there.
  virtual std::string_view bytes() = 0;
  // The reader is done with bytes()[0, upto): their memory may be given
  // back.
  virtual void release(std::size_t upto) = 0;
};

class MemoryView : public InPlaceSource {
 public:
  explicit MemoryView(std::string_view bytes) : bytes_(bytes) {}
  std::string_view bytes() override { return bytes_; }
  void release(std::size_t) override {}

 private:
  std::string_view bytes_;
};

struct PhysicalLine {
  std::string_view text;  // valid until the next call of next()
  long number = 0;        // 1-based line number in the log
  bool cut = false;       // the line goes on in the next piece
};

class LineReader {
 public:
  // Reads through its buffer.
  explicit LineReader(Source& source);
  // Looks at the bytes in place, kViewStep more at a time, releasing those
  // read before each step.
  explicit LineReader(InPlaceSource& source);
  // It points into its own buffer: not to be copied or moved.
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  // The next line or piece; false at the end of the input or on a read
  // error (then error() is the errno value).
  bool next(PhysicalLine& line) {
    if (nextinview(line)) return true;
    std::optional<PhysicalLine> general = nextgeneral();
    if (general) line = *general;
    return general.has_value();
  }
  int error() const { return error_; }

 private:
  // The common case, inline: a whole line already in view. False when
  // there is none (nothing is consumed then).
  bool nextinview(PhysicalLine& line) {
    std::size_t limit = end_ - begin_ > kMaxPhysicalPiece ? begin_ + kMaxPhysicalPiece + 1 : end_;
    std::size_t lf = lineends_.find(begin_, limit);
    if (lf == limit) return false;
    line = take(lf - begin_, 1, false);
    return true;
  }
  // Any case: pieces of long lines, more bytes, the last line. Returned by
  // value, so that the caller's line can stay in registers on the common
  // path.
  std::optional<PhysicalLine> nextgeneral();

  // Makes bytes after end_ available (reading or widening the view); false
  // when there are none.
  bool fill();
  bool readmore();
  bool widenview();
  // Hands out the next length bytes as a line or a piece (cut), skipping
  // endlength bytes of line end after them.
  PhysicalLine take(std::size_t length, std::size_t endlength, bool cut) {
    const char* start = data_ + begin_;
    begin_ += length + endlength;
    if (!cut && length > 0 && start[length - 1] == '\r') --length;
    if (!continuing_) ++number_;
    continuing_ = cut;
    return {std::string_view(start, length), number_, cut};
  }

  Source* source_ = nullptr;
  InPlaceSource* inplace_ = nullptr;
  std::vector<char> buffer_;
  const char* data_ = nullptr;  // the buffer, or the bytes in place
  std::size_t size_ = 0;        // the buffer's capacity, or the bytes' size
  std::size_t begin_ = 0, end_ = 0;
  ByteFinder lineends_{'\n'};  // over data_[0, end_)
  bool eof_ = false;
  int error_ = 0;
  long number_ = 0;
  bool continuing_ = false;  // the last piece was cut: same line number
};

}  // namespace texlog
