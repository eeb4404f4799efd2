// Inserts and looks up 1,000,000 distinct array keys in the symbol table,
// against std::unordered_map<std::string, int> doing the same work; each
// iteration also removes every key again.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "model/symtab.h"

namespace {

constexpr int KEYS = 1000000;

// Built once, outside any timing: key i is "count]" followed by i*7919 in unsigned arithmetic, so
// i=2 gives "count]15838"; from i=542,363 the product wraps modulo 2^32, but 7919 is odd, so the
// keys stay distinct.
const std::vector<std::string>& keys() {
  static std::vector<std::string> k = [] {
    std::vector<std::string> v;
    v.reserve(KEYS);
    for (int i = 0; i < KEYS; ++i) v.push_back("count]" + std::to_string(static_cast<unsigned>(i) * 7919u));
    return v;
  }();
  return k;
}

// Inserts, looks up and removes within one timed iteration, so every iteration of the five starts
// by inserting the same million keys through symlookupn and ends by handing each made node to
// symremove.
void BM_symtab(benchmark::State& state) {
  const auto& k = keys();
  for (auto _ : state) {
    std::vector<vane::Node*> made;
    made.reserve(KEYS);
    for (const auto& s : k) made.push_back(vane::symlookupn(s.data(), s.size(), false));
    size_t found = 0;
    for (const auto& s : k) found += vane::symlookupn(s.data(), s.size(), true) != nullptr;
    benchmark::DoNotOptimize(found);
    for (vane::Node* n : made) vane::symremove(n, true);
  }
}
BENCHMARK(BM_symtab)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_unordered_map(benchmark::State& state) {
  const auto& k = keys();
  for (auto _ : state) {
    std::unordered_map<std::string, int> m;
    for (const auto& s : k) m.emplace(s, 0);
    size_t found = 0;
    for (const auto& s : k) found += m.count(s);
    benchmark::DoNotOptimize(found);
    m.clear();
  }
}
BENCHMARK(BM_unordered_map)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
