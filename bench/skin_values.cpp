// Value types of GUI descriptions: mapping a block of normalised positions to integer values in
// one scale-and-offset pass against a call per position, and finding each of the 241 country
// names through the country value's hashed table against a linear case-insensitive scan.

#include <benchmark/benchmark.h>

#include <climits>
#include <cstring>
#include <vector>

#include "core/ZString.h"
#include "widgets/values/ZEnumValue.h"
#include "widgets/values/ZIntegerValues.h"

namespace {

constexpr int32_t kPositions = 1000000;

std::vector<double> Positions() {
  std::vector<double> positions(kPositions);
  for (int32_t i = 0; i < kPositions; ++i) positions[i] = (i % 1000) / 999.0;
  return positions;
}

ZInt64Value& Value() {
  static ZInt64Value value(ZValueRef<int64_t>::Own(0), -1000000, 1000000);
  return value;
}

// Runs `map` over a fresh copy of the positions on every iteration.
template <class Map>
void MapPositions(benchmark::State& state, Map map) {
  const std::vector<double> positions = Positions();
  std::vector<double> values(kPositions);
  for (auto _ : state) {
    values = positions;
    map(Value(), values);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPositions);
}

void BM_NormalizedToValuesOnePass(benchmark::State& state) {
  MapPositions(state, [](const ZNumericValueT<int64_t>& value, std::vector<double>& values) {
    value.NormalizedToValueArray(values.data(), kPositions);
  });
}
BENCHMARK(BM_NormalizedToValuesOnePass)->Unit(benchmark::kMicrosecond);

void BM_NormalizedToValuePerPosition(benchmark::State& state) {
  MapPositions(state, [](const ZNumericValueT<int64_t>& value, std::vector<double>& values) {
    for (double& v : values) v = static_cast<double>(value.NormalizedToValue(v));
  });
}
BENCHMARK(BM_NormalizedToValuePerPosition)->Unit(benchmark::kMicrosecond);

// The texts a description hands over: owned UTF-16 copies, in lower case.
std::vector<ZString> CountryQueries() {
  std::vector<ZString> queries;
  for (const char* name : detail::ZCountryNames::kNames) {
    ZString query = ZString::FromCString(name);
    query.MakeLower();
    queries.push_back(query);
  }
  return queries;
}

void BM_CountryNameTable(benchmark::State& state) {
  const std::vector<ZString> queries = CountryQueries();
  for (auto _ : state) {
    for (const ZString& query : queries) benchmark::DoNotOptimize(ZCountryValue::FindName(query));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(queries.size()));
}
BENCHMARK(BM_CountryNameTable);

void BM_CountryLinearScan(benchmark::State& state) {
  std::vector<ZString> names;
  for (const char* name : detail::ZCountryNames::kNames)
    names.push_back(ZString::Constant(name, static_cast<int32_t>(std::strlen(name))));
  const std::vector<ZString> queries = CountryQueries();
  for (auto _ : state) {
    for (const ZString& query : queries) {
      int32_t found = -1;
      for (size_t i = 0; i < names.size() && found < 0; ++i)
        if (query.Length() == names[i].Length() &&
            query.CompareNoCase(0, names[i], 0, INT32_MAX) == 0)
          found = static_cast<int32_t>(i);
      benchmark::DoNotOptimize(found);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(queries.size()));
}
BENCHMARK(BM_CountryLinearScan);

}  // namespace
