// A malloc-counting preload library for the evaluator benchmark: every call
// of malloc, calloc, realloc and the aligned allocators is counted, and the
// counts are written at exit to the file named by MALLOC_COUNT_FILE (or to
// standard error). Built and used by bench/eval_bench.sh:
//
//   g++ -O2 -shared -fPIC -o malloccount.so bench/eval_malloccount.cpp
//   MALLOC_COUNT_FILE=counts LD_PRELOAD=./malloccount.so vawk 'program'
//
// The allocators forward to glibc's own entry points, so no dlsym bootstrap
// is needed; the counters are atomic because the runtime evaluates on a
// thread of its own.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<unsigned long> mallocs{0}, callocs{0}, reallocs{0}, aligned{0}, frees{0};
}  // namespace

extern "C" {

void* malloc(size_t n) {
  mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}

void* calloc(size_t n, size_t size) {
  callocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}

void* realloc(void* p, size_t n) {
  reallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}

void* memalign(size_t align, size_t n) {
  aligned.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(align, n);
}

void* aligned_alloc(size_t align, size_t n) { return memalign(align, n); }

int posix_memalign(void** out, size_t align, size_t n) {
  void* p = memalign(align, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}

void free(void* p) {
  if (p) frees.fetch_add(1, std::memory_order_relaxed);
  __libc_free(p);
}

}  // extern "C"

namespace {

__attribute__((destructor)) void report() {
  char buf[200];
  int n = std::snprintf(buf, sizeof buf, "malloc %lu calloc %lu realloc %lu aligned %lu free %lu\n",
                        mallocs.load(), callocs.load(), reallocs.load(), aligned.load(), frees.load());
  if (n <= 0) return;
  int fd = 2;
  const char* file = std::getenv("MALLOC_COUNT_FILE");
  if (file) fd = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  ssize_t w = write(fd, buf, static_cast<size_t>(n));
  (void)w;
  if (fd != 2) close(fd);
}

}  // namespace
