#pragma once
// EqBandDynamics: the dynamics settings of one equaliser band: whether and how far the band's
// gain follows a level detector, the detector's timing, what it listens to, its own band-limiting
// filters, a curve that reshapes the dynamic gain, channel linking and how harmonic copies are
// detected. Frequencies are log10 of hertz, Q values normalised positions (see EqShape).
//
// No lock of its own: it is read and changed under the same rules as its band.

#include <cstdint>

#include "dsp/ZGraphFrequencyRange.h"
#include "dsp/curves/ZEnvelope.h"
#include "dsp/eq/ZFloatRowArray.h"

class EqShape;
struct ZStoreContext;

enum EqDynamicsMode : int32_t {
  kEqDynamicsFilteredCompensated = 0,
  kEqDynamicsFiltered = 1,
  kEqDynamicsEntireSpectrum = 2,
};

enum EqDynamicsShape : int32_t {
  kEqShapeLinear = 0,
  kEqShapeSquared = 1,
  kEqShapeLogarithmic = 2,
};

class EqBandDynamics {
 public:
  static constexpr double kLog20Hz = ZGraphFrequencyRange::kLowest;
  static constexpr double kLog20kHz = ZGraphFrequencyRange::kHighest;

  EqBandDynamics() = default;
  EqBandDynamics(const EqBandDynamics&) = delete;
  EqBandDynamics& operator=(const EqBandDynamics&) = delete;

  static const char* ModeName(int32_t mode);
  static const char* ShapeName(int32_t shape);

  // Every field to its default; defaultQ is the detector filters' Q position.
  void Reset(double defaultQ);
  // Stores into or loads from the context's item; defaultQ is the default of both detector
  // filter Qs in either direction. Document errors propagate; the caller loads into a copy.
  void Store(const ZStoreContext& context, double defaultQ);
  // Every field of other, the gain shape's points and the link grid's rows included.
  void CopyFrom(const EqBandDynamics& other);

  // The top of the RMS length and peak hold ranges, in seconds.
  static constexpr double kLongestWindow = 1.0;

  bool Enabled = true;
  EqShape* Owner = nullptr;
  double Depth = 0.0;
  double Attack = 0.0;
  double Release = 0.0;
  double RMSLength = 0.002;
  double PeakHold = 0.002;
  double Threshold = 0.0;
  double LevelGain = 0.0;
  double LinkChannels = 1.0;
  double DetectorDelay = 0.0;
  double Transient = 0.0;
  // Link weight per channel pair; its size is its owner's, not part of the stored form.
  ZFloatRowArray LinkGrid;
  bool LinkGridEnabled = false;
  int32_t Mode = kEqDynamicsFilteredCompensated;
  int32_t Shape = kEqShapeSquared;
  bool InputMeasurement = false;
  bool SideChain = false;
  double HighPass = kLog20Hz;
  double HighPassQ = 0.0;
  double LowPass = kLog20kHz;
  double LowPassQ = 0.0;
  bool BandPassEnabled = false;
  ZEnvelope GainShape;
  bool GainShapeEnabled = false;
  double GainShapeShift = 0.0;
  double GainShapeScale = 1.0;
  bool HarmonicsByFundamental = false;

 private:
  void StoreLinkGrid(const ZStoreContext& context);
};
