// ZString copy, append and format against the standard library doing the same work.
//
// The standard formatting rows use snprintf and std::to_chars: libstdc++ 12 has no std::format.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "core/ZString.h"
#include "core/ZStringFormatter.h"

namespace {

std::u16string Text(int64_t units) { return std::u16string(static_cast<size_t>(units), u'x'); }

void BM_ZStringCopy(benchmark::State& state) {
  const std::u16string units = Text(state.range(0));
  const ZString source(units.data(), static_cast<int32_t>(units.size()));
  for (auto _ : state) {
    ZString copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_ZStringCopy)->Arg(16)->Arg(59)->Arg(60)->Arg(1000);

void BM_U16StringCopy(benchmark::State& state) {
  const std::u16string source = Text(state.range(0));
  for (auto _ : state) {
    std::u16string copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_U16StringCopy)->Arg(16)->Arg(59)->Arg(60)->Arg(1000);

void BM_ZStringConstantCopy(benchmark::State& state) {
  const ZString source("Attack Time");
  for (auto _ : state) {
    ZString copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_ZStringConstantCopy);

// Builds a text of state.range(0) pieces of 10 units each.
void BM_ZStringAppend(benchmark::State& state) {
  const ZString piece(u"0123456789");
  for (auto _ : state) {
    ZString text;
    for (int64_t i = 0; i < state.range(0); ++i) text.Append(piece);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZStringAppend)->Arg(4)->Arg(100)->Arg(1000);

void BM_U16StringAppend(benchmark::State& state) {
  const std::u16string piece(u"0123456789");
  for (auto _ : state) {
    std::u16string text;
    for (int64_t i = 0; i < state.range(0); ++i) text += piece;
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_U16StringAppend)->Arg(4)->Arg(100)->Arg(1000);

void BM_ZStringFormatTime(benchmark::State& state) {
  int64_t n = 0;
  for (auto _ : state) {
    ZStringFormatter formatter("{0:02}:{1:02}:{2:02}.{3}");
    formatter.AppendInt(n % 24).AppendInt(n % 60).AppendInt(n % 59).AppendInt(n % 1000);
    ZString text(formatter.GetOutput());
    benchmark::DoNotOptimize(text);
    ++n;
  }
}
BENCHMARK(BM_ZStringFormatTime);

void BM_SnprintfFormatTime(benchmark::State& state) {
  int64_t n = 0;
  for (auto _ : state) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof(buffer), "%02d:%02d:%02d.%d",
                                     static_cast<int>(n % 24), static_cast<int>(n % 60),
                                     static_cast<int>(n % 59), static_cast<int>(n % 1000));
    std::u16string text(buffer, buffer + length);
    benchmark::DoNotOptimize(text);
    ++n;
  }
}
BENCHMARK(BM_SnprintfFormatTime);

void BM_ZStringFormatValue(benchmark::State& state) {
  double value = -12.0;
  for (auto _ : state) {
    ZStringFormatter formatter("{0}: {+1.2} dB");
    formatter.AppendString("Gain").AppendDouble(value);
    ZString text(formatter.GetOutput());
    benchmark::DoNotOptimize(text);
    value += 0.01;
  }
}
BENCHMARK(BM_ZStringFormatValue);

void BM_ToCharsFormatValue(benchmark::State& state) {
  double value = -12.0;
  for (auto _ : state) {
    char number[64];
    const auto written =
        std::to_chars(number, number + sizeof(number), value, std::chars_format::fixed, 2);
    std::string text = "Gain: ";
    if (value > 1e-10) text += '+';
    text.append(number, written.ptr);
    text += " dB";
    std::u16string wide(text.begin(), text.end());
    benchmark::DoNotOptimize(wide);
    value += 0.01;
  }
}
BENCHMARK(BM_ToCharsFormatValue);

}  // namespace
