// Google Benchmark for the regex library: the matcher on log-filter-like
// records (prefilter rejections, SearchFor, "." loops, sets, groups), the
// spill of the backtracking stack, the compiler and rxsubstitute.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "regex/regex.h"

using namespace vane::rx;

namespace {

// Owns one compiled program for a benchmark: construction aborts the run on any status other than
// RX_OK, so no timing is ever taken from a failed compile, and the destructor hands the program
// back with rxrelease.
struct Compiled {
  RegexProgram p;
  explicit Compiled(const char* pattern, uint16_t opts = RX_EXTENDED) {
    if (rxcompile(&p, pattern, opts) != RX_OK) std::abort();
  }
  ~Compiled() { rxrelease(&p); }
};

// Records of a TeX log, most of which match none of the filter's patterns.
const std::vector<std::string>& records() {
  // Built on the first call and shared by every benchmark below; BM_Substitute takes its element
  // 8, the Overfull line.
  static const std::vector<std::string> r = {
      "This is pdfTeX, Version 3.141592653-2.6-1.40.24 (TeX Live 2022) (preloaded format=pdflatex)",
      "(./paper.tex",
      "LaTeX2e <2021-11-15> patch level 1",
      "(/usr/share/texlive/texmf-dist/tex/latex/base/article.cls",
      "Document Class: article 2021/10/04 v1.4n Standard LaTeX document class",
      "! Undefined control sequence.",
      "l.12 \\foo",
      "              bar",
      "Overfull \\hbox (12.3456pt too wide) in paragraph at lines 40--42",
      "[]\\OT1/cmr/m/n/10 Some text that is far too long for its line",
      "Underfull \\vbox (badness 10000) has occurred while \\output is active",
      ") [1] [2] (./paper.aux) )",
      "Output written on paper.pdf (2 pages, 45678 bytes).",
      "Transcript written on paper.log.",
  };
  return r;
}

// Compiles the pattern and sums the record lengths outside the timed loop, so each iteration times
// only the rxmatch calls over all records, with ten registers for the group positions;
// DoNotOptimize on the hit count keeps the matches from being dropped.
void runOverRecords(benchmark::State& state, const char* pattern) {
  Compiled c(pattern);
  const auto& recs = records();
  RegexRegister regs[10];
  size_t bytes = 0;
  for (const auto& r : recs) bytes += r.size();
  for (auto _ : state) {
    int hits = 0;
    for (const auto& r : recs) hits += rxmatch(&c.p, r.c_str(), 10, regs, 0) == RX_OK;
    benchmark::DoNotOptimize(hits);
  }
  // Throughput is iterations times the summed lengths: 1,000 iterations over records totalling 700
  // bytes report 700,000 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_AnchoredBang(benchmark::State& s) { runOverRecords(s, "^! "); }
void BM_ContextLine(benchmark::State& s) { runOverRecords(s, "^l\\.[0-9]+ "); }
void BM_BoxWarning(benchmark::State& s) { runOverRecords(s, "^(Over|Under)full \\\\[hv]box"); }
void BM_LiteralSearch(benchmark::State& s) { runOverRecords(s, "written on"); }
void BM_RequiredLiteralReject(benchmark::State& s) { runOverRecords(s, "[a-z]+ at lines"); }
void BM_DotStarUntil(benchmark::State& s) { runOverRecords(s, "\\(.*\\.tex"); }
void BM_SetLoop(benchmark::State& s) { runOverRecords(s, "[0-9]+pt"); }
void BM_NoLiteralSearch(benchmark::State& s) { runOverRecords(s, "[(][^ )]*$"); }
void BM_Alternation(benchmark::State& s) { runOverRecords(s, "Warning|Error|Overfull|Underfull"); }
void BM_WordEdges(benchmark::State& s) { runOverRecords(s, "\\<page[s]?\\>"); }
// Unlike runOverRecords it passes no registers and reports no byte count, so only the match or
// no-match answer is timed.
void BM_IgnoreCase(benchmark::State& s) {
  Compiled c("undefined", RX_EXTENDED | RX_ICASE);
  const auto& recs = records();
  for (auto _ : s) {
    int hits = 0;
    for (const auto& r : recs) hits += rxmatch(&c.p, r.c_str(), 0, nullptr, 0) == RX_OK;
    benchmark::DoNotOptimize(hits);
  }
}

BENCHMARK(BM_AnchoredBang);
BENCHMARK(BM_ContextLine);
BENCHMARK(BM_BoxWarning);
BENCHMARK(BM_LiteralSearch);
BENCHMARK(BM_RequiredLiteralReject);
BENCHMARK(BM_DotStarUntil);
BENCHMARK(BM_SetLoop);
BENCHMARK(BM_NoLiteralSearch);
BENCHMARK(BM_Alternation);
BENCHMARK(BM_WordEdges);
BENCHMARK(BM_IgnoreCase);

// /a*b/ on n a's and b: the stack spills to the heap beyond 256 entries.
void BM_LongLoop(benchmark::State& state) {
  Compiled c("a*b");
  std::string s(static_cast<size_t>(state.range(0)), 'a');
  // The closing b gives the pattern something to end on; Arg(100) makes a 101-byte subject, and
  // that length is what the throughput counts per iteration.
  s += 'b';
  RegexRegister regs[1];
  for (auto _ : state) benchmark::DoNotOptimize(rxmatch(&c.p, s.c_str(), 1, regs, 0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_LongLoop)->Arg(100)->Arg(2047)->Arg(65535);

// Compile and release both sit inside the loop, so the figure covers building and freeing the
// program.
void BM_Compile(benchmark::State& state) {
  for (auto _ : state) {
    RegexProgram p;
    benchmark::DoNotOptimize(rxcompile(&p, "^(Over|Under)full \\\\[hv]box \\(([0-9.]+)pt", RX_EXTENDED));
    rxrelease(&p);
  }
}
BENCHMARK(BM_Compile);

void BM_Substitute(benchmark::State& state) {
  Compiled c("[ \t]+");
  const std::string subject = records()[8];
  for (auto _ : state) {
    // out is reset before each call and freed after it, so the result buffer's allocation and
    // release are part of the time measured.
    char* out = nullptr;
    int which = 0;
    rxsubstitute(&c.p, "_", subject.c_str(), &out, 256, &which);
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
}
BENCHMARK(BM_Substitute);

}  // namespace
