#include "views/graph/ZGraphScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ZStringFormatter.h"
#include "core/ZValueTexts.h"

namespace {

// Integers beyond this are not labelled (they would not fit the label types either).
constexpr double kLargestValue = 1e15;

bool Usable(double value) noexcept { return std::isfinite(value) && std::fabs(value) < kLargestValue; }

ZString Decimal(int64_t value) { return ZString::FromInteger(value, 10, 0, u' '); }

ZString WithSuffix(int64_t value, const ZString& suffix) {
  ZString text = Decimal(value);
  text.Append(suffix);
  return text;
}

// The first multiple of step at or after value.
int64_t CeilToMultiple(int64_t value, int64_t step) noexcept {
  const int64_t remainder = value % step;
  if (remainder == 0) return value;
  return remainder > 0 ? value - remainder + step : value - remainder;
}

}  // namespace

ZGraphScale::ZGraphScale(double min, double max, int32_t period, const ZString& unit) {
  BuildLinearTicks(min, max, period, unit);
}

void ZGraphScale::AddTick(double position, const ZCaptionRef& label) {
  ZLockGuard guard(Lock, true, true);
  Ticks.push_back(std::make_unique<ZGraphScaleTick>(position, label, int8_t{0}));
}

ZGraphScale::Divisions ZGraphScale::GetTickDivisions(int32_t period) noexcept {
  if (period < 10) return {1, 1, 1};
  switch (period) {
    case 10:
    case 12: return {2, 1, 1};
    case 20:
    case 25: return {5, 1, 1};
    case 50: return {10, 2, 1};
    case 60:
    case 100: return {20, 5, 1};
    case 180: return {60, 10, 2};
    default: break;
  }
  static constexpr int32_t kDivisors[] = {5, 6, 8, 4, 9, 3, 2};
  int32_t periods[3] = {1, 1, 1};
  int32_t v = period;
  for (int32_t pass = 0; pass < 3; ++pass) {
    const int32_t* divisor = std::find_if(std::begin(kDivisors), std::end(kDivisors),
                                          [v](int32_t d) { return v % d == 0; });
    if (divisor == std::end(kDivisors)) {
      std::fill(periods + pass, periods + 3, v);
      break;
    }
    v /= *divisor;
    periods[pass] = v;
  }
  return {periods[0], periods[1], periods[2]};
}

int8_t ZGraphScale::LevelOf(int64_t value, int32_t period, const Divisions& divisions) noexcept {
  if (value % std::max(period, 1) == 0) return 0;
  if (value % divisions.p1 == 0) return 1;
  if (value % divisions.p2 == 0) return 2;
  return 3;
}

void ZGraphScale::Append(double position, const ZString& text, int8_t level) {
  Ticks.push_back(std::make_unique<ZGraphScaleTick>(
      position, ZCaptionRef::FromString(text, kLabelFlags), level));
}

void ZGraphScale::Append(double position, const char* text, int8_t level) {
  Ticks.push_back(
      std::make_unique<ZGraphScaleTick>(position, ZCaptionRef::FromText(text, kLabelFlags), level));
}

template <class Label, class Position>
void ZGraphScale::BuildStepped(int64_t first, int64_t last, int32_t period, const Label& label,
                               const Position& position) {
  if (last < first) return;
  const Divisions divisions = GetTickDivisions(period);
  // The finest step whose ticks stay within the bound; a coarser one starts on its own grid so
  // that the major ticks are kept.
  const int64_t steps[] = {divisions.p3, divisions.p2, divisions.p1, std::max(period, 1)};
  int64_t step = steps[0];
  int64_t from = first;
  for (const int64_t candidate : steps) {
    step = candidate;
    from = candidate == steps[0] ? first : CeilToMultiple(first, candidate);
    if ((last - from) / step < kMaxTicks) break;
  }
  for (int64_t v = from, count = 0; v <= last && count < kMaxTicks; v += step, ++count)
    Append(position(v), label(v), LevelOf(v, period, divisions));
}

void ZGraphScale::BuildPercentTicks(int32_t start, int32_t end, int32_t period) {
  ZLockGuard guard(Lock, true, true);
  Ticks.clear();
  if (start >= end) return;
  const ZString percent("%");
  const double span = static_cast<double>(end) - start;
  BuildStepped(
      start, end, period, [&](int64_t v) { return WithSuffix(v, percent); },
      [&](int64_t v) { return static_cast<double>(v - start) / span; });
}

void ZGraphScale::BuildIntegerTicks(int32_t start, int32_t end, int32_t period) {
  ZLockGuard guard(Lock, true, true);
  Ticks.clear();
  if (start >= end) return;
  const double span = static_cast<double>(end) - start;
  BuildStepped(
      start, end, period, [](int64_t v) { return Decimal(v); },
      [&](int64_t v) { return static_cast<double>(v - start) / span; });
}

void ZGraphScale::BuildStepTicks(int32_t start, int32_t end, int32_t period) {
  ZLockGuard guard(Lock, true, true);
  Ticks.clear();
  if (start < end) {
    const double span = static_cast<double>(end) - start;
    BuildStepped(
        start, static_cast<int64_t>(end) - 1, period, [](int64_t v) { return Decimal(v); },
        [&](int64_t v) { return static_cast<double>(v - start) / span; });
  }
  Append(1.0, "", 0);
}

void ZGraphScale::BuildLinearTicks(double min, double max, int32_t period, const ZString& unit) {
  ZLockGuard guard(Lock, true, true);
  Ticks.clear();
  if (!(min < max - 1e-10) || !Usable(min) || !Usable(max)) return;
  ZString suffix;
  if (unit.Length() > 0) {
    suffix = ZString(" ");
    suffix.Append(unit);
  }
  auto first = static_cast<int64_t>(std::nearbyint(min));
  const auto last = static_cast<int64_t>(std::nearbyint(max));
  if (first < 0 && last >= 0) first -= first % std::max(period, 1);
  const double span = max - min;
  BuildStepped(
      first, last, period, [&](int64_t v) { return WithSuffix(v, suffix); },
      [&](int64_t v) { return (static_cast<double>(v) - min) / span; });
}

void ZGraphScale::BuildTimeTicks(double start, double end, double step, double displayEnd) {
  ZLockGuard guard(Lock, true, true);
  Ticks.clear();
  // A step that does not advance would never end; labels count milliseconds in 32 bits.
  const double largestSeconds = INT32_MAX / 1000.0;
  if (!(start < end) || !(step > 0.0) || !(std::fabs(start) < largestSeconds) ||
      !(std::fabs(end) < largestSeconds))
    return;
  const auto wholeMs = [](double seconds) {
    const double ms = seconds * 1000.0;
    return std::fabs(ms - std::nearbyint(ms)) < 1e-10;
  };
  if (wholeMs(end) && wholeMs(start) && wholeMs(step) && step * 1000.0 <= INT32_MAX) {
    const auto period = static_cast<int32_t>(std::nearbyint(step * 1000.0));
    const bool millisecondMode = end * 1000.0 < 10001.0;
    const double startMs = start * 1000.0;
    double displayMs = displayEnd == kFullEnd ? end * 1000.0 : displayEnd * 1000.0;
    if (!(std::fabs(displayMs) < INT32_MAX)) displayMs = end * 1000.0;
    const double span = displayMs - startMs;
    BuildStepped(
        static_cast<int64_t>(std::nearbyint(startMs)),
        static_cast<int64_t>(std::nearbyint(displayMs)), period,
        [&](int64_t h) { return FormatSecondsLabel(static_cast<int32_t>(h), millisecondMode); },
        [&](int64_t h) { return (static_cast<double>(h) - startMs) / span; });
    return;
  }
  int64_t count = 0;
  for (double value = start; value <= end && count < kMaxTicks; value += step, ++count) {
    const auto ms = static_cast<int32_t>(std::nearbyint(value * 1000.0));
    Append((value - start) / (end - start), FormatSecondsLabel(ms, true), 0);
  }
}

namespace {

struct FrequencyRow {
  double hertz;
  int8_t level;
  const char* label;
};

constexpr FrequencyRow kFrequencyRows[] = {
    {1, 0, "1"}, {1.5, 2, "1.5"}, {2, 0, "2"}, {2.5, 2, "2.5"},
    {3, 1, "3"}, {3.5, 2, "3.5"}, {4, 1, "4"}, {4.5, 2, "4.5"},
    {5, 0, "5"}, {5.5, 2, "5.5"}, {6, 1, "6"}, {6.5, 2, "6.5"},
    {7, 1, "7"}, {7.5, 2, "7.5"}, {8, 1, "8"}, {8.5, 2, "8.5"},
    {9, 1, "9"}, {9.5, 2, "9.5"}, {10, 0, "10"}, {15, 2, "15"},
    {20, 0, "20"}, {25, 2, "25"}, {30, 1, "30"}, {35, 2, "35"},
    {40, 1, "40"}, {45, 2, "45"}, {50, 0, "50"}, {55, 2, "55"},
    {60, 1, "60"}, {65, 2, "65"}, {70, 1, "70"}, {75, 2, "75"},
    {80, 1, "80"}, {85, 2, "85"}, {90, 1, "90"}, {95, 2, "95"},
    {100, 0, "100"}, {150, 2, "150"}, {200, 0, "200"}, {250, 2, "250"},
    {300, 1, "300"}, {350, 2, "350"}, {400, 1, "400"}, {450, 2, "450"},
    {500, 0, "500"}, {550, 2, "550"}, {600, 1, "600"}, {650, 2, "650"},
    {700, 1, "700"}, {750, 2, "750"}, {800, 1, "800"}, {850, 2, "850"},
    {900, 1, "900"}, {950, 2, "950"}, {1000, 0, "1k"}, {1500, 2, "1.5k"},
    {2000, 0, "2k"}, {2500, 2, "2.5k"}, {3000, 1, "3k"}, {3500, 2, "3.5k"},
    {4000, 1, "4k"}, {4500, 2, "4.5k"}, {5000, 0, "5k"}, {5500, 2, "5.5k"},
    {6000, 1, "6k"}, {6500, 2, "6.5k"}, {7000, 1, "7k"}, {7500, 2, "7.5k"},
    {8000, 1, "8k"}, {8500, 2, "8.5k"}, {9000, 1, "9k"}, {9500, 2, "9.5k"},
    {10000, 0, "10k"}, {12000, 2, "12k"}, {15000, 2, "15k"}, {18000, 2, "18k"},
    {20000, 0, "20k"},
};

// ln(10) / 20: decibels to the natural log of an amplitude.
constexpr double kDecibelToLog = 0.11512925464970228;

}  // namespace

ZFrequencyScale::ZFrequencyScale(int32_t minHz, int32_t maxHz) {
  ZLockGuard guard(Lock, true, true);
  if (minHz <= 0 || maxHz <= minHz) return;
  const double logMin = std::log(static_cast<double>(minHz));
  const double logSpan = std::log(static_cast<double>(maxHz)) - logMin;
  for (const FrequencyRow& row : kFrequencyRows) {
    const double rounded = std::nearbyint(row.hertz);
    if (rounded < minHz) continue;
    if (rounded > maxHz) break;
    Append((std::log(row.hertz) - logMin) / logSpan, row.label, row.level);
  }
}

namespace {
ZString DecibelLabel(int32_t decibels) { return WithSuffix(decibels, ZString(" dB")); }
}  // namespace

ZSqrtDecibelScale::ZSqrtDecibelScale(int32_t maxDb) {
  static constexpr int8_t kLevels[6] = {0, 2, 2, 1, 2, 2};
  ZLockGuard guard(Lock, true, true);
  Append(0.0, "silence", 0);
  for (int32_t i = -120; i <= maxDb; ++i)
    Append(std::sqrt(std::exp((i - maxDb) * kDecibelToLog)), DecibelLabel(i),
           kLevels[std::abs(i) % 6]);
}

ZDecibelScale::ZDecibelScale(int32_t maxDb) {
  ZLockGuard guard(Lock, true, true);
  Append(0.0, "silence", 0);
  for (int32_t i = -90; i <= maxDb; ++i)
    Append(std::exp((i - maxDb) * kDecibelToLog), DecibelLabel(i),
           static_cast<int8_t>(std::min((maxDb - i) / 24, 100)));
}

ZBeatScale::ZBeatScale() {
  ZLockGuard guard(Lock, true, true);
  double position = 0.0;
  for (int64_t bar = 1; bar <= 4; ++bar) {
    Append(position, Decimal(bar), 0);
    position += 0.0625;
    for (int64_t beat = 2; beat <= 4; ++beat) {
      ZString text = Decimal(bar);
      text.Append(ZString("."));
      text.Append(Decimal(beat));
      Append(position, text, 1);
      position += 0.0625;
    }
  }
  Append(1.0, "", 0);
}

ZGraphScale* ZMeterScaleSelector::ScaleFor(int32_t type) {
  if (type < 1 || type > kTypeCount) return nullptr;
  std::unique_ptr<ZGraphScale>& scale = scales_[static_cast<size_t>(type - 1)];
  if (scale) return scale.get();
  switch (type) {
    case 1:
      scale = std::make_unique<ZGraphScale>();
      scale->BuildPercentTicks(0, 100, 20);
      break;
    case 2:
      scale = std::make_unique<ZGraphScale>();
      scale->BuildPercentTicks(-100, 100, 20);
      break;
    case 3: scale = std::make_unique<ZSqrtDecibelScale>(0); break;
    case 4: scale = std::make_unique<ZGraphScale>(-48, 48, 6, ZString("dB")); break;
    case 5: scale = std::make_unique<ZGraphScale>(-80, 0, 10, ZString("dB")); break;
    case 6: scale = std::make_unique<ZGraphScale>(-40, 0, 10, ZString("dB")); break;
    case 7: scale = std::make_unique<ZGraphScale>(-18, 9, 3, ZString("LU")); break;
    case 8: scale = std::make_unique<ZGraphScale>(-36, 18, 6, ZString("LU")); break;
    default: scale = std::make_unique<ZGraphScale>(-54, 27, 9, ZString("LU")); break;
  }
  return scale.get();
}

bool ZMeterScaleSelector::LayoutLabels(ZDrawer& drawer, const ZRect& axis, int32_t orientation,
                                       ZScaleLabelList& list, const ZScaleLabelOptions& options,
                                       double viewStart, double viewEnd, int32_t fontIndex) {
  ZGraphScale* scale = ScaleFor(DisplayType);
  return scale != nullptr && scale->LayoutLabels(drawer, axis, orientation, list, options,
                                                 viewStart, viewEnd, fontIndex);
}

ZString& AxisTextPercent(ZString& out, float, double value) { return out = FormatPercent(value); }

ZString& AxisTextSquaredGainDb(ZString& out, float, double value) {
  return out = FormatGainDb(value * value);
}

ZString& AxisTextSignedDb(ZString& out, float, double value) {
  return out = ZStringFormatter(ZString("{+0.2} dB")).AppendDouble(value).GetOutput();
}

ZString& AxisTextLU(ZString& out, float, double value) {
  out = ZString::FromDouble(value, 2);
  out.Append(ZString(" LU"));
  return out;
}
