// A regular file mapped read-only, for LineReader to look at in place: no
// copy through a buffer. The pages already read are given back as the
// reader goes on, so resident memory stays flat on a log of any size.
// What cannot be mapped (standard input, pipes, empty files) is read with
// read(2) instead: ok() tells.
//
// A file cut short while it is mapped (TeX starting a new run over the
// log) would make reading the lost pages raise SIGBUS. While a file is
// mapped, a handler puts zeros in their place instead, and bytes() then
// ends where the file now ends. One file is mapped at a time.
#pragma once
#include <cstddef>
#include <string_view>

#include "texlog/lib/line_reader.h"

namespace texlog {

class MappedFile : public InPlaceSource {
 public:
  explicit MappedFile(int fd);
  ~MappedFile() override;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool ok() const { return data_ != nullptr; }
  std::string_view bytes() override;
  void release(std::size_t upto) override;

 private:
  int fd_;
  char* data_ = nullptr;
  std::size_t size_ = 0;      // the file's size when mapped, or since cut to
  std::size_t mapped_ = 0;    // the mapping's length
  std::size_t released_ = 0;  // pages before this are given back
};

}  // namespace texlog
