// Buffered input over a host file descriptor: the main input files,
// standard input, getline sources and input pipes. A carriage return
// directly before a line feed is dropped as the text is buffered, so the
// record readers see LF line ends whatever system wrote the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vane {

class InStream {
 public:
  // Opens a file for reading; nullptr with errno set on failure.
  static InStream* open(const char* path);
  static InStream* stdinstream();
  explicit InStream(int fd, bool owned);
  ~InStream();
  InStream(const InStream&) = delete;
  InStream& operator=(const InStream&) = delete;

  // Next byte, or -1 at end of file or on a read error.
  int getc() {
    if (pos_ == end_ && !fill()) return -1;
    return static_cast<unsigned char>(buf_[pos_++]);
  }
  void ungetc() {
    if (pos_ > 0) --pos_;
  }
  // Copies bytes up to (not including) `delim` into out, at most max bytes.
  // Returns the number copied; *found tells whether delim ended the run
  // (it is then consumed). At end of input *found is false.
  size_t readuntil(char delim, char* out, size_t max, bool* found);
  bool error() const { return err_ != 0; }
  // The errno value of the read that failed (0 when none failed).
  int errorcode() const { return err_; }
  // Records delivered from this stream so far (for messages).
  uint64_t records() const { return records_; }
  void countrecord() { ++records_; }
  bool eof() const { return eof_; }
  int fd() const { return fd_; }
  // Closes the descriptor if owned; returns 0 or -1.
  int close();
  // Gives back read-ahead bytes by seeking the descriptor back (stdin).
  void sync();

 private:
  bool fill();
  int fd_;
  bool owned_;
  bool eof_ = false;
  int err_ = 0;
  bool pendingcr_ = false;
  char* buf_;
  size_t pos_ = 0;
  size_t end_ = 0;
  uint64_t records_ = 0;
  // Buffer positions of the line feeds whose carriage return was dropped,
  // so that sync() can give back the right number of bytes.
  std::vector<uint32_t> droppedcr_;
  static constexpr size_t BUFSIZE = 1 << 16;
};

}  // namespace vane
