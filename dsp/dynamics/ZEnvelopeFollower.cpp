#include "dsp/dynamics/ZEnvelopeFollower.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/dynamics/ZGainCurveLookup.h"
#include "dsp/kernels/ZVecKernelTable.h"

namespace {

template <class F>
void MapPoints(ZEnvelope& curve, F&& map) {
  for (int32_t i = 0; i < curve.GetPointCount(); ++i) {
    ZControlPoint& point = curve.GetPoint(i);
    point.x = map(point.x);
    point.y = map(point.y);
  }
  curve.BumpRevision();
}

void ToSquareRoots(ZEnvelope& curve) {
  MapPoints(curve, [](double v) { return std::sqrt(std::max(v, 0.0)); });
}

void ToLogarithms(ZEnvelope& curve) {
  MapPoints(curve, [](double v) { return std::log(std::max(v, 1e-30)); });
  curve.MinX = curve.MinY = -690.0;
  curve.MaxX = curve.MaxY = 690.0;
  curve.Prepare();
}

void Fill(ZAlignedArray<float>& array, int32_t count, float value) {
  array.Grow(count);
  std::fill(array.Data(), array.Data() + array.Count(), value);
}

}  // namespace

void ZEnvelopeFollower::Configure(ZFollowerSettings& s) {
  SetTimes(s);
  Mix = s.Mix;
  DryGain = 1.0 - s.Mix;
  InputGain = s.InputGain;
  OutputGain = s.OutputGain;
  if (s.AutoGain > 1e-8 && s.TransferCurve.GetPointCount() > 0) {
    // Read in linear coordinates from the shape's own storage, before the domain conversion.
    TransferCurveShape.Build(s.TransferCurve, true, true);
    const double atFullScale = TransferCurveShape.Evaluate(1.0);
    OutputGain *= s.AutoGain / std::max(atFullScale, 1e-5) + (1.0 - s.AutoGain);
  }
  const double g = InputGain * s.GainScale * OutputGain;
  WetScale = s.Invert ? -Mix * g : Mix * g;
  InverseScale = 1.0 / g;

  const bool second = s.UseSecondCurve;
  switch (s.CurveDomain) {
    case kCurveLinear:
      CurveDomain = kCurveLinear;
      break;
    case kCurveSquared:
      CurveDomain = kCurveSquared;
      ToSquareRoots(s.TransferCurve);
      if (second && s.SecondCurve.GetPointCount() > 0) ToSquareRoots(s.SecondCurve);
      break;
    case kCurveLogarithmic:
      CurveDomain = kCurveLogarithmic;
      ToLogarithms(s.TransferCurve);
      if (second) ToLogarithms(s.SecondCurve);
      break;
    default:  // an unknown domain keeps the previous one and converts nothing
      break;
  }
  TransferCurveShape.Build(s.TransferCurve, true, true);
  if (second) {
    if (s.SecondCurve.GetPointCount() == 0) s.SecondCurve.CopyPointsFrom(s.TransferCurve);
    SecondCurveShape.Build(s.SecondCurve, true, false);
  }
}

double ZEnvelopeFollower::GainInDomain(ZEnvelopeCurve& curve, int32_t domain, double x) {
  switch (domain) {
    case kCurveLinear:
      return ZGainCurveLookup::Gain(curve, x);
    case kCurveSquared: {
      const double y = curve.Evaluate(std::sqrt(x));
      return y * y / x;
    }
    default:
      return x <= 1e-10 ? 1.0 : std::exp(curve.Evaluate(std::log(x))) / x;
  }
}

double ZEnvelopeFollower::CurveGain(double level) {
  return GainInDomain(TransferCurveShape, CurveDomain, level);
}

double ZEnvelopeFollower::SecondCurveGain(double level) {
  return GainInDomain(SecondCurveShape, CurveDomain, level);
}

void ZEnvelopeFollower::ReserveCopies(ZDetectorChannel& channel, int32_t samples) {
  for (ZAlignedArray<float>* copy : {&channel.EnvelopeCopy, &channel.GainCopy}) {
    const int32_t kept = copy->Count();
    copy->Grow(std::max(samples, kept));
    copy->Grow(kept);
  }
}

void ZEnvelopeFollower::DetectPieces(ZDetectorChannel* const* channels, float* const* values,
                                     int32_t channelCount, int32_t n, int32_t offset,
                                     int32_t total) {
  if (DetectorEnabled) ZDynamicsDetector::ProcessPieces(channels, values, channelCount, n, offset);
  for (int32_t c = 0; c < channelCount; ++c) {
    ZDetectorChannel& channel = *channels[c];
    float* v = values[c];
    if (!DetectorEnabled) {
      for (int32_t i = 0; i < n; ++i) v[i] = std::max(v[i], 1e-15f);
      channel.Envelope = v[n - 1];
    }
    if (KeepEnvelope) {
      if (offset == 0) channel.EnvelopeCopy.Grow(total);
      std::copy(v, v + n, channel.EnvelopeCopy.Data() + offset);
    }
  }
}

void ZEnvelopeFollower::TransferPiece(ZDetectorChannel& channel, float* v, int32_t n,
                                      int32_t offset, int32_t total) {
  // The curve maps in double precision: single-precision segment coefficients would cancel
  // where a steep segment's line crosses far from its ends (the logarithmic domain). The mapped
  // values come back to single precision in a pass of their own, so that the divisions run on
  // whole registers of floats.
  double mapped[kBlockChunk];
  float y[kBlockChunk];
  for (int32_t i = 0; i < n; ++i) v[i] += 1e-15f;
  switch (CurveDomain) {
    case kCurveLinear:
      for (int32_t i = 0; i < n; ++i) mapped[i] = v[i];
      TransferCurveShape.MapBlock(mapped, mapped, n);
      for (int32_t i = 0; i < n; ++i) y[i] = static_cast<float>(mapped[i]);
      for (int32_t i = 0; i < n; ++i) v[i] = y[i] / v[i];
      break;
    case kCurveSquared:
      VecSqrtMax(y, v, n, -std::numeric_limits<float>::infinity());
      for (int32_t i = 0; i < n; ++i) mapped[i] = y[i];
      TransferCurveShape.MapBlock(mapped, mapped, n);
      for (int32_t i = 0; i < n; ++i) y[i] = static_cast<float>(mapped[i]);
      for (int32_t i = 0; i < n; ++i) v[i] = y[i] * y[i] / v[i];
      break;
    default:
      for (int32_t i = 0; i < n; ++i) mapped[i] = std::log(v[i]);
      TransferCurveShape.MapBlock(mapped, mapped, n);
      for (int32_t i = 0; i < n; ++i) v[i] = std::exp(static_cast<float>(mapped[i])) / v[i];
      break;
  }
  if (KeepGain) {
    if (offset == 0) channel.GainCopy.Grow(total);
    VecScaleOffset(channel.GainCopy.Data() + offset, v, n, static_cast<float>(Mix),
                   static_cast<float>(DryGain));
  }
  VecScaleOffset(v, v, n, static_cast<float>(WetScale), static_cast<float>(DryGain));
}

void ZEnvelopeFollower::ProcessBlock(ZDetectorChannel& channel, float* values, int32_t count) {
  ZDetectorChannel* const channels[] = {&channel};
  for (int32_t offset = 0; offset < count; offset += kBlockChunk) {
    const int32_t n = std::min(kBlockChunk, count - offset);
    float* const pieces[] = {values + offset};
    DetectPieces(channels, pieces, 1, n, offset, count);
    TransferPiece(channel, pieces[0], n, offset, count);
  }
}

void ZEnvelopeFollower::ApplyGain(const float* gain, float* out, int32_t count, bool gainOnly) {
  if (gainOnly) {
    std::copy(gain, gain + count, out);
  } else {
    for (int32_t i = 0; i < count; ++i) out[i] *= gain[i];
  }
}

// sum[i] = level of channel 0 + level of channel 1 + ..., from 0 in channel order (squares or
// the values): a sample's additions in the same order as one at a time, a channel per pass.
void ZEnvelopeFollower::SumLevels(const float* const* detect, int32_t offset, int32_t n,
                                  int32_t channels, bool squared, float* sum) {
  std::fill(sum, sum + n, 0.0f);
  for (int32_t c = 0; c < channels; ++c) {
    const float* in = detect[c] + offset;
    if (squared) {
      for (int32_t i = 0; i < n; ++i) {
        const float level = in[i] * in[i];
        sum[i] += level;
      }
    } else {
      for (int32_t i = 0; i < n; ++i) sum[i] += in[i];
    }
  }
}

void ZEnvelopeFollower::ProcessChannels(const float* const* detect, float* const* out,
                                        int32_t count, int32_t channels,
                                        ZDetectorChannel* const* states, double link,
                                        bool gainOnly) {
  if (channels <= 0 || count <= 0) return;
  const double g = InputGain;
  // With the detector, the detection signal is squared and the input gain enters squared.
  const bool squared = DetectorEnabled;
  const double gain = squared ? g * g : g;
  const auto level = [squared](float x) { return squared ? x * x : x; };
  // Two channels' detections, for their recursions side by side.
  float detection[2][kBlockChunk];
  float* const pieces[] = {detection[0], detection[1]};
  float sum[kBlockChunk];
  const bool linked = std::fabs(link - 1.0) < 1e-10;
  const bool separate = channels == 1 || std::fabs(link) < 1e-10;
  ChannelCount = linked ? 1 : channels;
  const double w = link / channels;
  const float own = static_cast<float>(1.0 - link + w);
  const float other = static_cast<float>(w);
  for (int32_t offset = 0; offset < count; offset += kBlockChunk) {
    const int32_t n = std::min(kBlockChunk, count - offset);
    if (linked) {
      const float scale = static_cast<float>(gain / channels);
      SumLevels(detect, offset, n, channels, squared, detection[0]);
      for (int32_t i = 0; i < n; ++i) detection[0][i] *= scale;
      DetectPieces(states, pieces, 1, n, offset, count);
      TransferPiece(*states[0], detection[0], n, offset, count);
      for (int32_t c = 0; c < channels; ++c) ApplyGain(detection[0], out[c] + offset, n, gainOnly);
      continue;
    }
    if (!separate) SumLevels(detect, offset, n, channels, squared, sum);
    const float scale = static_cast<float>(gain);
    for (int32_t first = 0; first < channels; first += 2) {
      const int32_t pair = std::min(2, channels - first);
      for (int32_t k = 0; k < pair; ++k) {
        const float* in = detect[first + k] + offset;
        float* d = detection[k];
        if (separate) {
          for (int32_t i = 0; i < n; ++i) d[i] = level(in[i]) * scale;
        } else {
          for (int32_t i = 0; i < n; ++i) {
            const float mine = level(in[i]);
            d[i] = (mine * own + (sum[i] - mine) * other) * scale;
          }
        }
      }
      DetectPieces(states + first, pieces, pair, n, offset, count);
      for (int32_t k = 0; k < pair; ++k) {
        TransferPiece(*states[first + k], detection[k], n, offset, count);
        ApplyGain(detection[k], out[first + k] + offset, n, gainOnly);
      }
    }
  }
}

void ZEnvelopeFollower::ProcessSilence(ZDetectorChannel& channel, int32_t count) {
  if (count <= 0) return;
  float silence[kBlockChunk];
  for (int32_t offset = 0; offset < count; offset += kBlockChunk) {
    const int32_t n = std::min(kBlockChunk, count - offset);
    std::fill(silence, silence + n, 0.0f);
    if (DetectorEnabled) {
      ZDynamicsDetector::ProcessPiece(channel, silence, n, offset);
    } else {
      channel.Envelope = 0.0;
    }
    if (KeepEnvelope) {
      if (offset == 0) channel.EnvelopeCopy.Grow(count);
      std::copy(silence, silence + n, channel.EnvelopeCopy.Data() + offset);
    }
  }
  if (KeepGain) Fill(channel.GainCopy, count, 1.0f);
}

void ZEnvelopeFollower::ClearChannelOutputs(ZDetectorChannel& channel, int32_t count) {
  ChannelCount = 1;
  if (KeepEnvelope) Fill(channel.EnvelopeCopy, count, 0.0f);
  if (KeepGain) Fill(channel.GainCopy, count, 1.0f);
}
