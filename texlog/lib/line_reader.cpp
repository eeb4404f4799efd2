#include "texlog/lib/line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

LineReader::LineReader(Source& source)
    : source_(&source), buffer_(kReadBlock + kMaxPhysicalPiece), data_(buffer_.data()), size_(buffer_.size()) {
  lineends_.reset(data_, end_);
}

LineReader::LineReader(InPlaceSource& source)
    : inplace_(&source), data_(source.bytes().data()), size_(source.bytes().size()) {
  lineends_.reset(data_, end_);
}

bool LineReader::fill() {
  if (eof_) return false;
  bool more = source_ != nullptr ? readmore() : widenview();
  lineends_.reset(data_, end_);
  return more;
}

// Moves the unread bytes to the front of the buffer and reads more behind
// them.
bool LineReader::readmore() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == size_) return true;  // full: the caller cuts a piece
  long n = source_->read(buffer_.data() + end_, size_ - end_);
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

// Gives back the bytes before begin_ and moves the end of the view on.
bool LineReader::widenview() {
  inplace_->release(begin_);
  size_ = std::min(size_, inplace_->bytes().size());
  if (end_ >= size_) {
    eof_ = true;
    return false;
  }
  end_ = std::min(size_, end_ + kViewStep);
  return true;
}

std::optional<PhysicalLine> LineReader::nextgeneral() {
  for (;;) {
    // A piece boundary may not split a CR LF: the line end may come one
    // byte after the longest piece.
    std::size_t limit = std::min(end_, begin_ + kMaxPhysicalPiece + 1);
    std::size_t lf = lineends_.find(begin_, limit);
    if (lf < limit) return take(lf - begin_, 1, false);
    if (end_ - begin_ > kMaxPhysicalPiece) return take(kMaxPhysicalPiece, 0, true);
    if (!fill()) break;
  }
  if (error_ != 0 || end_ == begin_) return std::nullopt;
  return take(end_ - begin_, 0, false);  // the last line has no end
}

}  // namespace texlog
