#include "texlog/lib/mapped_file.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace texlog {

namespace {

std::uintptr_t pagesize() {
  static const auto size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

// The mapping SIGBUS is caught for, and whether it was cut short. Set only
// while no handler can run on them (the handler is installed after and
// removed before).
struct Guarded {
  std::uintptr_t begin = 0, end = 0;
  std::uintptr_t page = 0;
  struct sigaction previous;
};
Guarded guarded;
volatile sig_atomic_t cutshort = 0;

// The file lost the page at the faulting address: zeros go in the place of
// it and every page after it, and the read is tried again. A fault outside
// the mapping is no business of ours: the previous action takes it.
void onbuserror(int signal, siginfo_t* info, void*) {
  auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (at >= guarded.begin && at < guarded.end) {
    std::uintptr_t from = at & ~(guarded.page - 1);
    void* zeros = ::mmap(reinterpret_cast<void*>(from), guarded.end - from, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros != MAP_FAILED) {
      cutshort = 1;
      return;
    }
  }
  ::sigaction(signal, &guarded.previous, nullptr);
}

}  // namespace

MappedFile::MappedFile(int fd) : fd_(fd) {
  struct stat info;
  if (guarded.begin != 0) return;  // another file is mapped
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return;
  auto size = static_cast<std::size_t>(info.st_size);
  void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (at == MAP_FAILED) return;
  std::uintptr_t page = pagesize();
  guarded.begin = reinterpret_cast<std::uintptr_t>(at);
  guarded.end = (guarded.begin + size + page - 1) & ~(page - 1);
  guarded.page = page;
  cutshort = 0;
  struct sigaction action = {};
  action.sa_sigaction = onbuserror;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (::sigaction(SIGBUS, &action, &guarded.previous) != 0) {
    ::munmap(at, size);
    guarded = Guarded{};
    return;
  }
  data_ = static_cast<char*>(at);
  size_ = mapped_ = size;
}

MappedFile::~MappedFile() {
  if (data_ == nullptr) return;
  ::sigaction(SIGBUS, &guarded.previous, nullptr);
  guarded = Guarded{};
  ::munmap(data_, mapped_);
}

std::string_view MappedFile::bytes() {
  struct stat info;
  if (cutshort && ::fstat(fd_, &info) == 0 && static_cast<std::size_t>(info.st_size) < size_)
    size_ = static_cast<std::size_t>(info.st_size);
  return {data_, size_};
}

void MappedFile::release(std::size_t upto) {
  std::size_t end = upto / pagesize() * pagesize();
  if (end <= released_) return;
  ::madvise(data_ + released_, end - released_, MADV_DONTNEED);
  released_ = end;
}

}  // namespace texlog
