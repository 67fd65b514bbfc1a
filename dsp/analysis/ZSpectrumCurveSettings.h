#pragma once
// ZSpectrumCurveSettings: the chain a display layer passes each 1024-point level curve through
// before painting it: a tilt of so many dB per octave about its lowest point, a gain, a smoothing
// whose width follows the smoothness envelope along the curve, and for the band views the maximum
// of each band. Each link points at the owner's setting; a null link skips its step.

#include <cstdint>

class ZEnvelope;
class ZVariableSmoother;

class ZSpectrumCurveSettings {
 public:
  static constexpr int32_t kPoints = 1024;

  virtual ~ZSpectrumCurveSettings() = default;

  // In place on kPoints linear levels.
  void Process(float* curve) const;

  virtual double GetSlope() const { return Slope != nullptr ? *Slope : 0.0; }
  virtual double GetGain() const { return Gain != nullptr ? *Gain : 0.0; }
  virtual double GetDeharmonize() const { return Deharmonize != nullptr ? *Deharmonize : 0.0; }
  virtual bool GetNormalize() const { return Normalize != nullptr && *Normalize; }

  // Bands of a view type: 30 for 1, 10 for 2, none otherwise.
  static int32_t BandCount(int32_t viewType);

  const double* Slope = nullptr;        // dB per octave
  const double* Gain = nullptr;         // dB
  const double* Deharmonize = nullptr;  // read by the layers when they fetch a curve
  ZVariableSmoother* Smoother = nullptr;
  const ZEnvelope* SmoothnessEnv = nullptr;  // the smoother's width along the curve
  const int32_t* ViewType = nullptr;
  const bool* MaximizedSmoothing = nullptr;
  const bool* Normalize = nullptr;
};

// In place on n linear levels: 20 log10 of each, levels below 1e-10 reading -200 dB.
void ConvertToDecibels(float* curve, int32_t n = ZSpectrumCurveSettings::kPoints);
