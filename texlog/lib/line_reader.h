// Physical lines of a log, read from a file descriptor or a block of memory
// through one fixed buffer. Owns line ends (LF, CR LF, a last line without
// an end) and the physical line count; knows nothing of TeX.
//
// A line longer than kMaxPhysicalPiece comes in pieces marked `cut`, so a
// log of one endless line is read in constant memory.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace texlog {

// Where the bytes come from.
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

struct PhysicalLine {
  std::string_view text;  // valid until the next call of next()
  long number = 0;        // 1-based line number in the log
  bool cut = false;       // the line goes on in the next piece
};

class LineReader {
 public:
  explicit LineReader(Source& source);
  // The next line or piece; false at the end of the input or on a read
  // error (then error() is the errno value).
  bool next(PhysicalLine& line);
  int error() const { return error_; }

 private:
  bool fill();

  Source& source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  bool eof_ = false;
  int error_ = 0;
  long number_ = 0;
  bool continuing_ = false;  // the last piece was cut: same line number
};

}  // namespace texlog
