#pragma once
// How level and gain-reduction meters fall between updates. A meter is a number parameter: its
// stored value is the level shown, its processing side the display value. n counts the samples
// since the meter's last update.

#include <cstdint>

class ZNumberParameter;

class ZMeterBallistics {
 public:
  // The meter rate: decay exp(-1 / rate) per sample (0 for a rate of 0), fall 40 dB per second.
  void SetRate(double rate);

  // Linear peak: max(stored x decay^n, x).
  void UpdatePeakMeter(ZNumberParameter& meter, double x, int32_t n) const;
  // Decibels: max(stored - n x fall, x).
  void UpdateDecibelMeter(ZNumberParameter& meter, double decibels, int32_t n) const;
  // As the two above, but the post is left to the caller: true when the stored value moved.
  bool MovePeakMeter(ZNumberParameter& meter, double x, int32_t n) const;
  bool MoveDecibelMeter(ZNumberParameter& meter, double decibels, int32_t n) const;
  // MoveDecibelMeter with 20 log10(magnitude), magnitude > 0, and the same result; the
  // logarithm is left out when a bound of it shows that the meter's fall or floor wins.
  bool MoveDecibelMeterToMagnitude(ZNumberParameter& meter, double magnitude, int32_t n) const;
  // Gain reduction in decibels from the linear gain g; the reduction shown decays like a peak.
  void UpdateGainReductionMeter(ZNumberParameter& meter, double gain, int32_t n) const;

  double GetDecay() const { return decay_; }
  double GetFall() const { return fall_; }

 private:
  // decay^n, kept for the last n: every meter of a container falls over the same block length,
  // so one power serves them all. [audio thread]
  double DecayOver(int32_t n) const;

  double decay_ = 0.0;
  double fall_ = 0.0;
  mutable double poweredDecay_ = 0.0;
  mutable int32_t poweredCount_ = -1;
  mutable double power_ = 0.0;
};
