// libFuzzer target: any bytes as a TeX log, through the analysis and all
// three writers. The first byte chooses max_print_line (0 = no
// unwrapping) with its low seven bits, and with the high bit whether the
// lines are read through the reader's buffer or looked at in place. File
// names are judged by their shape only, so a run does
// not depend on the files around it. Seeds: the documents' logs in
// texlog/tests/fixtures/docs and the real logs in tests/fixtures/texlogs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "texlog/lib/analyser.h"
#include "texlog/lib/line_reader.h"
#include "texlog/lib/logical_lines.h"
#include "texlog/lib/writers.h"

namespace {

class WriteAll : public texlog::ProblemSink {
 public:
  explicit WriteAll(std::FILE* out) {
    for (texlog::Format f : {texlog::Format::gnu, texlog::Format::json, texlog::Format::logvane})
      writers_.push_back(texlog::makewriter(f, out));
  }
  void report(const texlog::Problem& p) override {
    for (auto& w : writers_) w->write(p, log_);
  }

 private:
  std::vector<std::unique_ptr<texlog::Writer>> writers_;
  texlog::LogInfo log_{"fuzz.log", "root"};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::FILE* sink = std::fopen("/dev/null", "w");
  int maxprintline = size > 0 ? data[0] % 128 : 79;
  bool inplace = size > 0 && data[0] >= 128;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bytes.remove_prefix(size > 0 ? 1 : 0);
  texlog::MemorySource source(bytes);
  texlog::MemoryView view(bytes);
  texlog::LineReader reader = inplace ? texlog::LineReader(view) : texlog::LineReader(source);
  texlog::LogicalLines lines(reader, maxprintline);
  WriteAll writers(sink);
  texlog::AnalysisOptions options;
  options.checkfiles = false;
  texlog::analyse(lines, options, writers);
  return 0;
}
