/*
 * Runs the analysis over each log operand in turn. runlogs makes one writer, puts every log
 * between its begin() and end(), and returns the highest status any log gave. runlog turns the
 * operand into a log path and opens it, using descriptor 0 for "-". It reads the log through a
 * file mapping when that works and through read calls otherwise, and passes the lines to analyse.
 * A CountingSink filters each problem by the options, counts it and writes it. After each log, a
 * read error and the summary line go to the error stream.
 */
#include "texlog/lib/driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "texlog/lib/analyser.h"
#include "texlog/lib/line_reader.h"
#include "texlog/lib/logical_lines.h"
#include "texlog/lib/mapped_file.h"
#include "texlog/lib/paths.h"
#include "texlog/lib/writers.h"

namespace texlog {

namespace {

// Drops what the options leave out, counts the rest and passes it on.
class CountingSink : public ProblemSink {
 public:
  CountingSink(const Options& options, Writer& writer, const LogInfo& log)
      : options_(options), writer_(writer), log_(log) {}
  // Warnings and boxes that the options turn off are neither counted nor written, while errors
  // always pass.
  void report(const Problem& p) override {
    if (p.kind == Kind::warning && !options_.warnings) return;
    if (p.kind == Kind::box && !options_.boxes) return;
    // Each problem raises exactly one counter, and any kind other than error or warning counts as
    // a box.
    ++(p.kind == Kind::error ? errors : p.kind == Kind::warning ? warnings : boxes);
    writer_.write(p, log_);
  }
  long errors = 0, warnings = 0, boxes = 0;

 private:
  const Options& options_;
  Writer& writer_;
  const LogInfo& log_;
};

// counted(2, "error", "errors") gives "2 errors"; only exactly 1 takes the singular, so zero reads
// "0 errors".
std::string counted(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void complain(std::FILE* err, const std::string& name, const char* what, int code) {
  std::fprintf(err, "texlog: %s: %s%s\n", name.c_str(), what, std::strerror(code));
}

// Returns the status this log contributes.
int runlog(const std::string& operand, const Options& options, Writer& writer, std::FILE* out, std::FILE* err) {
  std::string path = logpathfor(operand);
  bool standardinput = path == "-";
  LogInfo log;
  log.name = standardinput ? "<stdin>" : path;
  // An explicit root wins; otherwise a file's own folder is the root, and standard input gets ""
  // (the current directory).
  log.root = options.hasroot ? options.root : standardinput ? std::string() : folderof(path);
  int fd = standardinput ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    complain(err, log.name, "", errno);
    return 2;
  }
  // A regular file is looked at in place; anything else is read.
  MappedFile mapped(fd);
  FdSource source(fd);
  LineReader reader = mapped.ok() ? LineReader(mapped) : LineReader(source);
  LogicalLines lines(reader, options.maxprintline);
  CountingSink sink(options, writer, log);
  AnalysisOptions analysis;
  analysis.root = log.root;
  analyse(lines, analysis, sink);
  // Descriptor 0 stays open, since standard input belongs to the caller.
  if (!standardinput) ::close(fd);
  std::fflush(out);
  int status = 0;
  if (reader.error() != 0) {
    complain(err, log.name, "read error: ", reader.error());
    status = 2;
  }
  if (!options.quiet)
    std::fprintf(err, "texlog: %s: %s, %s, %s\n", log.name.c_str(), counted(sink.errors, "error", "errors").c_str(),
                 counted(sink.warnings, "warning", "warnings").c_str(),
                 counted(sink.boxes, "bad box", "bad boxes").c_str());
  bool failed = sink.errors > 0 || (options.strict && sink.warnings + sink.boxes > 0);
  // A read error (2) outranks problems found (1), so a log that was cut short never reports plain
  // success.
  return status > 0 ? status : failed ? 1 : 0;
}

}  // namespace

int runlogs(const Options& options, std::FILE* out, std::FILE* err) {
  std::unique_ptr<Writer> writer = makewriter(options.format, out);
  writer->begin();
  std::vector<std::string> operands = options.operands;
  if (operands.empty()) operands.emplace_back("-");
  int status = 0;
  for (const std::string& operand : operands) {
    int s = runlog(operand, options, *writer, out, err);
    if (s > status) status = s;
  }
  writer->end();
  std::fflush(out);
  return status;
}

}  // namespace texlog
