// Buffered input over a descriptor. Each fill drops the carriage return of
// every CR LF pair; a CR at the very end of a fill is held back until the
// next byte shows whether a LF follows.
#include "io/instream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "model/node.h"

namespace vane {

InStream* InStream::open(const char* path) {
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  return new InStream(fd, true);
}

InStream* InStream::stdinstream() {
  static InStream* in = new InStream(0, false);
  return in;
}

InStream::InStream(int fd, bool owned)
    : fd_(fd), owned_(owned), buf_(static_cast<char*>(stralloc(BUFSIZE + 1))) {}

InStream::~InStream() {
  close();
  strfree(buf_);
}

bool InStream::fill() {
  if (eof_ || err_ || fd_ < 0) return false;
  size_t start = 0;
  droppedcr_.clear();
  if (pendingcr_) {
    buf_[0] = '\r';
    start = 1;
    pendingcr_ = false;
  }
  ssize_t n;
  do {
    n = ::read(fd_, buf_ + start, BUFSIZE - start);
  } while (n < 0 && errno == EINTR);
  if (n < 0) err_ = errno ? errno : EIO;
  if (n <= 0) {
    eof_ = n == 0;
    pos_ = 0;
    end_ = start;  // a lone CR at the end of the input is data
    return end_ > 0;
  }
  size_t len = start + static_cast<size_t>(n);
  // Drop CR before LF in place.
  char* cr = static_cast<char*>(std::memchr(buf_, '\r', len));
  if (cr) {
    size_t w = static_cast<size_t>(cr - buf_);
    for (size_t r = w; r < len; ++r) {
      char c = buf_[r];
      if (c == '\r') {
        if (r + 1 == len) {
          pendingcr_ = true;
          continue;
        }
        if (buf_[r + 1] == '\n') {
          droppedcr_.push_back(static_cast<uint32_t>(w));
          continue;
        }
      }
      buf_[w++] = c;
    }
    len = w;
  }
  pos_ = 0;
  end_ = len;
  if (len == 0) return fill();
  return true;
}

size_t InStream::readuntil(char delim, char* out, size_t max, bool* found) {
  size_t got = 0;
  *found = false;
  while (got < max) {
    if (pos_ == end_ && !fill()) break;
    size_t avail = end_ - pos_;
    size_t room = max - got;
    size_t n = avail < room ? avail : room;
    const char* start = buf_ + pos_;
    const char* hit = static_cast<const char*>(std::memchr(start, delim, n));
    if (hit) {
      size_t k = static_cast<size_t>(hit - start);
      std::memcpy(out + got, start, k);
      got += k;
      pos_ += k + 1;
      *found = true;
      return got;
    }
    std::memcpy(out + got, start, n);
    got += n;
    pos_ += n;
  }
  return got;
}

int InStream::close() {
  int r = 0;
  if (owned_ && fd_ >= 0) r = ::close(fd_);
  if (owned_) fd_ = -1;
  return r;
}

void InStream::sync() {
  size_t unread = end_ - pos_ + (pendingcr_ ? 1 : 0);
  for (uint32_t at : droppedcr_) unread += at >= pos_;
  if (unread && fd_ >= 0 && ::lseek(fd_, -static_cast<off_t>(unread), SEEK_CUR) >= 0) {
    pos_ = end_ = 0;
    pendingcr_ = false;
    droppedcr_.clear();
  }
}

}  // namespace vane
