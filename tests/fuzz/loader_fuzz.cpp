// libFuzzer target for the runtime's image loader: each input is an image
// as it would sit behind the runtime. A load either succeeds or stops with
// one of the loader's reports. The harness turns that stop into an
// exception, so that the next input runs in the same process, and gives
// back everything the load made, so that leaks and stale pointers show.
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/diag.h"
#include "runtime/loader.h"
#include "runtime/start.h"

namespace {

struct LoadStopped {};

void stopload() { throw LoadStopped{}; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vane::progname = "loader_fuzz";
  vane::runinit();
  vane::fatalescape = stopload;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::FILE* in = size ? fmemopen(bytes.data(), size, "rb") : std::fopen("/dev/null", "rb");
  if (!in) return 0;
  try {
    vane::loadimage(in);
  } catch (const LoadStopped&) {
  }
  std::fclose(in);
  vane::unloadimage();
  return 0;
}
