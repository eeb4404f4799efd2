#include "texlog/lib/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "texlog/lib/limits.h"

namespace texlog {

long FdSource::read(char* into, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd_, into, size);
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

long MemorySource::read(char* into, std::size_t size) {
  std::size_t n = rest_.size() < size ? rest_.size() : size;
  if (n > 0) std::memcpy(into, rest_.data(), n);
  rest_.remove_prefix(n);
  return static_cast<long>(n);
}

LineReader::LineReader(Source& source) : source_(source), buffer_(kReadBlock + kMaxPhysicalPiece) {}

// Moves the unread bytes to the front and reads more behind them.
bool LineReader::fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) return true;  // full: the caller cuts a piece
  long n = source_.read(buffer_.data() + end_, buffer_.size() - end_);
  if (n < 0) {
    error_ = errno;
    eof_ = true;
    return false;
  }
  if (n == 0) {
    eof_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(n);
  return true;
}

bool LineReader::next(PhysicalLine& line) {
  // The common case first: a whole line in the buffer.
  {
    const char* start = buffer_.data() + begin_;
    std::size_t span = std::min(end_ - begin_, kMaxPhysicalPiece + 1);
    const void* lf = span > 0 ? std::memchr(start, '\n', span) : nullptr;
    if (lf != nullptr) {
      std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
      begin_ += length + 1;
      if (length > 0 && start[length - 1] == '\r') --length;
      if (!continuing_) ++number_;
      continuing_ = false;
      line.text = std::string_view(start, length);
      line.number = number_;
      line.cut = false;
      return true;
    }
  }
  std::size_t scanned = 0;  // bytes after begin_ known to hold no LF
  for (;;) {
    const char* start = buffer_.data() + begin_;
    std::size_t avail = end_ - begin_;
    const void* lf = avail > scanned ? std::memchr(start + scanned, '\n', avail - scanned) : nullptr;
    std::size_t length = 0, consumed = 0;
    bool cut = false;
    // A piece boundary may not split a CR LF: allow one byte more.
    if (lf != nullptr && static_cast<const char*>(lf) - start <= static_cast<long>(kMaxPhysicalPiece)) {
      length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
      consumed = length + 1;
      if (length > 0 && start[length - 1] == '\r') --length;
    } else if (avail > kMaxPhysicalPiece) {
      length = consumed = kMaxPhysicalPiece;
      cut = true;
    } else {
      scanned = avail;
      if (fill()) continue;
      if (error_ != 0) return false;
      avail = end_ - begin_;
      if (avail == 0) return false;
      start = buffer_.data() + begin_;
      length = consumed = avail;  // the last line has no end
      if (start[length - 1] == '\r') --length;
    }
    if (!continuing_) ++number_;
    continuing_ = cut;
    line.text = std::string_view(start, length);
    line.number = number_;
    line.cut = cut;
    begin_ += consumed;
    return true;
  }
}

}  // namespace texlog
