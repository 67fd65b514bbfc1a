// Keyword lookup: the hashed keyword map against a linear scan of the same folded comparison, over
// the 33 macro-control style words (long shared prefixes) looked up round-robin.

#include <benchmark/benchmark.h>

#include <climits>
#include <cstring>
#include <vector>

#include "core/ZKeywordMap.h"
#include "core/ZString.h"

namespace {

const char* const kStyles[] = {
    "Normal", "Big", "Button", "Button (label next to it)", "Button (label aligned)", "Slider",
    "Slider (label next to it)", "Slider (label aligned)", "Check-box", "Check-boxes",
    "Check-boxes horiz", "Check-boxes horiz below", "Switcher", "Switcher (no arrows)",
    "Selector", "Selector (big)", "Title button", "Title enable button", "XY-pad 1", "XY-pad 2",
    "XY-pad 3", "XY-pad 4", "Spacer", "Delimiter", "Meter up horizontal",
    "Meter down horizontal", "Meter up", "Meter down", "Bars start", "Bars start horizontal",
    "Bars end", "Order", "Order big"};

// The texts a settings loader hands over: owned UTF-16 copies, in lower case.
std::vector<ZString> Queries() {
  std::vector<ZString> queries;
  for (const char* name : kStyles) {
    ZString query = ZString::FromCString(name);
    query.MakeLower();
    queries.push_back(query);
  }
  return queries;
}

void BM_KeywordMapFind(benchmark::State& state) {
  static const ZKeywordMap map(kStyles);
  const std::vector<ZString> queries = Queries();
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Find(queries[next]));
    next = next + 1 == queries.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeywordMapFind);

void BM_LinearScanFind(benchmark::State& state) {
  std::vector<ZString> names;
  for (const char* name : kStyles)
    names.push_back(ZString::Constant(name, static_cast<int32_t>(std::strlen(name))));
  const std::vector<ZString> queries = Queries();
  size_t next = 0;
  for (auto _ : state) {
    int32_t found = -1;
    for (size_t i = 0; i < names.size() && found < 0; ++i)
      if (queries[next].CompareNoCase(0, names[i], 0, INT32_MAX) == 0)
        found = static_cast<int32_t>(i);
    benchmark::DoNotOptimize(found);
    next = next + 1 == queries.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LinearScanFind);

}  // namespace
