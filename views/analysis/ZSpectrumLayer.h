#pragma once
// ZSpectrumLayer: the base of the analyser's display layers. It holds one 1024-point level curve
// (linear amplitude, 1.0 = 0 dB, point i at the fraction i/1023 of a log axis from 20 Hz to
// 20 kHz), fetches new curves from its source, runs them through the owner's curve settings,
// holds and decays them, and normalises them. The display curve is the curve mapped to 0..1 over
// the source's level floor; the samplers read it at a position 0..1 and are chosen by how many
// points fall on a pixel, so dense views keep narrow peaks.
//
// Threads: [GUI thread] everything; Update runs under the analyser's owner lock.

#include <array>
#include <cstdint>

#include "dsp/analysis/ZAnalyzerCurveDisplay.h"
#include "dsp/analysis/ZSpectrumCurveSettings.h"
#include "views/graph/ZGraphLayer.h"

class ZSpectrumAnalyzer;
class ZSpectrumChannel;

class ZSpectrumLayer : public ZGraphLayer, public ZSpectrumCurveSettings {
 public:
  static constexpr int32_t kPoints = kSpectrumCurvePoints;
  using Curve = std::array<float, kPoints>;
  using Sampler = double (*)(const float* curve, double position, int32_t window);

  ZSpectrumLayer() = default;
  ~ZSpectrumLayer() override = default;

  // Curve settings on the levels.
  virtual void ProcessCurve();
  // Scales the levels by the peak (the shared one with "UsePeakMax") when "Normalize" is on, or
  // when "NormalizeAbove0" is on and the peak is above 0 dB.
  virtual void Normalize();
  virtual void FetchCurve(float* out) = 0;
  // Fetches, holds with "Decay", prefilters and processes a new curve; returns its maximum.
  virtual float Update();

  // Samplers of a display curve at a position 0..1.
  static double SampleCurveLinear(const float* c, double position, int32_t window);
  static double SampleCurvePairMax(const float* c, double position, int32_t window);
  static double SampleCurveWindowMax(const float* c, double position, int32_t window);
  // The sampler for a view span over a width in pixels: linear up to one point per pixel, the
  // pair maximum up to three, then the window maximum.
  void ChooseSampler(double span, int32_t width);
  double Sample(double position) const { return sampler_(display_.data(), position, window_); }

  // The levels into the display curve, in dB, then mapped to 0..1 over the level floor.
  void BuildDisplayCurve(const float* levels);
  double GetLevelFloor() const;

  // The colour of a value 0..1 from a five-colour list.
  static uint32_t LevelColor(const ZLevelColorList& colors, double v) noexcept;

  const Curve& Levels() const noexcept { return levels_; }
  Curve& Levels() noexcept { return levels_; }
  const Curve& DisplayCurve() const noexcept { return display_; }
  int32_t SamplerWindow() const noexcept { return window_; }
  Sampler GetSampler() const noexcept { return sampler_; }

  // Links into the owner's settings (null: the default stated with each).
  const bool* NormalizeAbove0 = nullptr;  // true
  const float* PeakValue = nullptr;
  const bool* UsePeakMax = nullptr;  // true
  const double* Decay = nullptr;     // no hold
  ZSpectrumAnalyzer* Source = nullptr;
  bool ShowPeaks = false;
  bool ColorBand = true;
  bool ColorBandFill = false;
  int32_t ColorBandRow = 0;

 protected:
  // The source's curve of the channel's kind with the linked "Deharmonize"; zeros without a
  // source or channel.
  void FetchChannelCurve(ZSpectrumChannel* channel, int32_t kind, float* out);

  Curve levels_{};
  Curve display_{};
  Curve held_{};
  int32_t window_ = -1;
  Sampler sampler_ = &SampleCurveLinear;
};
