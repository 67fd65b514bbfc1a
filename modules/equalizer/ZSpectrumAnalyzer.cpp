#include "modules/equalizer/ZSpectrumAnalyzer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZStringFormatter.h"
#include "dsp/blocks/ZFloatArray.h"
#include "dsp/blocks/ZScratchPiece.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

namespace {

constexpr int32_t kSpectrumCurvePoints = ZSpectrumAccumulator::kCurvePoints;

void StoreAnalyzerInteger(const ZStoreContext& context, const char* name, int32_t& value,
                          int32_t missing) {
  const ZXMLKey key(name);
  if (context.IsStoring()) {
    if (value != missing) context.item->SetAttribute(key, ZVariant(value));
  } else {
    value = context.item->HasAttribute(key) ? context.item->GetAttribute().GetInt() : missing;
  }
}

}  // namespace

void StoreSpectrumCurve(float* curve, const ZStoreContext& context) {
  static_assert(sizeof(float) == 4, "curves are stored as 32-bit floats");
  if (context.IsStoring()) {
    // Little-endian on every target this builds for.
    context.item->SetValueBytes(curve, kSpectrumCurvePoints * 4, true);
    return;
  }
  ZMemoryStream stream;
  context.item->WriteValueToStream(stream, true, kSpectrumCurvePoints * 4);
  const int64_t bytes = stream.GetSize();
  if (bytes < 4) return;
  const int32_t count = static_cast<int32_t>(bytes / 4);
  std::vector<float> values(static_cast<size_t>(std::max(count, kSpectrumCurvePoints)));
  std::memcpy(values.data(), stream.GetData(), static_cast<size_t>(count) * 4);
  if (!std::all_of(values.begin(), values.begin() + count, [](float v) { return std::isfinite(v); }))
    throw ZException(ZString(),
                     ZStringFormatter("The stored curve \"{0}\" holds values that are not numbers.")
                         .AppendString(context.item->GetName())
                         .GetOutput(),
                     ZException::kInvalidStreamContent);
  if (count != kSpectrumCurvePoints) {
    if (count == 1) {
      // One value re-interpolates to a constant curve.
      std::fill(values.begin(), values.begin() + kSpectrumCurvePoints, values[0]);
    } else {
      ZFloatArray::ResizeInterpolated(values.data(), count, kSpectrumCurvePoints);
    }
  }
  std::copy(values.begin(), values.begin() + kSpectrumCurvePoints, curve);
}

ZSpectrumAnalyzer::ZSpectrumAnalyzer() = default;

void ZSpectrumAnalyzer::AddAccumulator(ZSpectrumAccumulator* accumulator, int32_t curve) {
  Accumulators.push_back(accumulator);
  AccumulatorCurves.push_back(curve);
}

void ZSpectrumAnalyzer::Setup(double sampleRate, bool reset) {
  if (!(sampleRate > 0.0)) return;
  SampleRate = sampleRate;
  for (ZSpectrumAccumulator* accumulator : Accumulators)
    accumulator->Setup(sampleRate, FFTSize, reset);
}

void ZSpectrumAnalyzer::CaptureBlock(const float* const* channels, int32_t count,
                                     int32_t channelCount, ZSpectrumAccumulator& accumulator,
                                     bool force) noexcept {
  if (!force && (DisplayCount < 1 || Freeze.load(std::memory_order_relaxed))) return;
  if (count <= 0 || channelCount <= 0) return;
  const int32_t mode = Mode.load(std::memory_order_relaxed);
  if (mode == kMix && channelCount >= 2) {
    std::array<float, detail::kScratchPiece> mix;
    const float scale = 1.0f / static_cast<float>(channelCount);
    for (int32_t offset = 0; offset < count; offset += detail::kScratchPiece) {
      const int32_t n = std::min(detail::kScratchPiece, count - offset);
      for (int32_t i = 0; i < n; ++i) mix[static_cast<size_t>(i)] = channels[0][offset + i];
      for (int32_t c = 1; c < channelCount; ++c)
        for (int32_t i = 0; i < n; ++i) mix[static_cast<size_t>(i)] += channels[c][offset + i];
      for (int32_t i = 0; i < n; ++i) mix[static_cast<size_t>(i)] *= scale;
      accumulator.Accumulate(mix.data(), n);
    }
    return;
  }
  // A mono block has no second channel: "Right" then reads the only one there is.
  const int32_t channel = mode == kRight && channelCount >= 2 ? 1 : 0;
  accumulator.Accumulate(channels[channel], count);
}

void ZSpectrumAnalyzer::Store(const ZStoreContext& context) {
  static const ZXMLKey kAlpha("Alpha");
  static const ZXMLKey kFreeze("Freeze");
  static const ZXMLKey kHidden("EnableWhenHidden");
  int32_t mode = Mode.load(std::memory_order_relaxed);
  double alpha = Alpha;
  bool freeze = Freeze.load(std::memory_order_relaxed);
  bool hidden = EnableWhenHidden.load(std::memory_order_relaxed);
  StoreAnalyzerInteger(context, "Source", Source, 3);
  StoreAnalyzerInteger(context, "ChannelMode", mode, kMix);
  detail::StoreReal(context, kAlpha, alpha, AlphaDefault);
  detail::StoreSettingFlag(context, kFreeze, freeze, false);
  detail::StoreSettingFlag(context, kHidden, hidden, false);
  if (context.IsStoring()) return;
  Mode.store(std::clamp(mode, 0, 3), std::memory_order_relaxed);
  Alpha = static_cast<float>(alpha);
  Freeze.store(freeze, std::memory_order_relaxed);
  EnableWhenHidden.store(hidden, std::memory_order_relaxed);
}
