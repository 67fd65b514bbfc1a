#pragma once
// ZAutoEqCurvesLayer: the two spectra an automatic equalisation captured, the source and the
// target, over log10 of the frequency from 20 Hz to 20 kHz. Each is drawn about its own mean
// over the audio band, in dB as a fraction of the given range, which is how the correction
// between them becomes the free-form curve; a curve not captured yet is not drawn.
//
// The layer draws its own copies. The captures are ended and loaded on the main thread, so
// Follow takes them there; the audio side only feeds the accumulator they are read from.
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>

#include "modules/equalizer/ZAutoEqAnalysis.h"
#include "views/graph/ZGraphLayer.h"
#include "draw/ZDrawer.h"

class ZAutoEqCurvesLayer : public ZGraphRangeLayer {
 public:
  static constexpr uint32_t kSourceColor = 0xFFFF9F40u;
  static constexpr uint32_t kTargetColor = 0xFF40D0FFu;

  // rangeDb: the dB that a full-height curve spans either side of its mean.
  ZAutoEqCurvesLayer(const ZAutoEqAnalysis& analysis, double rangeDb);

  // Takes the captures when they changed since the last call; true when they did.
  bool Follow();
  void SetRange(double rangeDb);
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

  // The drawn value (-1 .. 1) of grid point i of the source (or the target) curve; 0 when that
  // curve is not shown.
  double ShownValue(bool target, int32_t i) const;

 private:
  struct Shown {
    bool defined = false;
    ZAutoEqAnalysis::Curve values{};
    double mean = 0.0;
  };
  static bool Take(Shown& shown, bool defined, const ZAutoEqAnalysis::Curve& values);

  const ZAutoEqAnalysis& analysis_;
  double rangeDb_;
  std::array<Shown, 2> curves_{};
  ZGraphPoints points_;
};
