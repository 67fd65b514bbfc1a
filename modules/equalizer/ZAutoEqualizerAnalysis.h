#pragma once
// ZAutoEqualizerAnalysis: the analysis of the automatic equaliser. It owns the band fitting
// engine and writes its results into the module's band part: a correction curve becomes up to
// "MaxAdaptionBars" bands (ApplyAdaption), a resonance curve narrow cuts at its highest peaks
// (ApplyResonances). Both replace the band set as a whole; bands beyond the new ones are
// switched off.
//
// The writes take the band part's graph lock, which the audio thread only tries: a block that
// meets it held keeps the last built bands, and the rebuild follows on a later block.

#include <cstdint>
#include <vector>

#include "modules/equalizer/ZAutoEqAdaption.h"
#include "modules/equalizer/ZAutoEqAnalysis.h"
#include "values/ZChoiceValue.h"

class ZAutoEqBandProcessor;

namespace detail {

struct ZAdaptionAlgorithmNames {
  static constexpr const char* kNames[] = {"Default", "Optimized"};
};

}  // namespace detail

// "Default" (index 0) or "Optimized" (1); an unknown or empty name is "Default".
class ZAdaptionAlgorithmValue : public ZStaticChoiceValue<detail::ZAdaptionAlgorithmNames> {
 public:
  using ZStaticChoiceValue::ZStaticChoiceValue;
};

class ZAutoEqualizerAnalysis : public ZAutoEqAnalysis {
 public:
  static constexpr double kResonanceGain = -18.0;
  // The cuts' Q (width position 0.06312892586704234).
  static constexpr double kResonanceQ = 10.0;

  ZAutoEqualizerAnalysis();
  ~ZAutoEqualizerAnalysis() override;

  // Sets the band part's bands-active and band-shape flags to "neither capturing nor showing the
  // analysis"; answers whether the bands are switched off.
  bool UpdateBandPartFlags() override;
  // Shapes the curve (0 dB outside the adaption range) and fits at most min("MaxAdaptionBars",
  // band count) bands to it. Throws "Invalid source data. Please perform analysis." before the
  // band part changes when the curve cannot be fitted.
  void ApplyAdaption(float* curve) override;
  // Cuts at the highest peaks of a curve of count points (1024 for a grid curve), at most
  // min("MaxAdaptionBars", band count) of them, each a notch (or with "ResonancePeakFilters" a
  // peak) of -18 dB and Q 10 at the peak's parabolic vertex.
  void ApplyResonances(float* curve, int32_t count) override;
  // "MaxAdaptionBars", "DisablePassNotch" (unless hidden), "ResonancePeakFilters",
  // "AdaptionAlgorithm", then the base keys.
  void Store(const ZStoreContext& context) override;

  bool DisablePassNotchHidden = false;
  bool DisablePassNotch = false;
  bool ResonancePeakFilters = false;
  ZAutoEqAdaption Engine;
  ZIntValue MaxAdaptionBars;
  ZAdaptionAlgorithmValue AdaptionAlgorithm;
  ZAutoEqBandProcessor* BandPart = nullptr;

 protected:
  // One band an apply operation writes: type of the band target's family, log10 of hertz, dB
  // and the human Q.
  struct Written {
    int32_t type;
    double logFrequency, gain, q;
  };
  // The number of bands of the band target.
  virtual int32_t BandCount() const;
  // Writes bands into the band target's first bands and switches the others off.
  virtual void WriteBands(const std::vector<Written>& bands);
  // The number of bands an apply operation may write.
  int32_t BandLimit() const;
  // Shapes the curve (0 dB outside the adaption range) and fits at most BandLimit() bands with
  // the fitter. Throws as ZAutoEqAdaption::Adapt.
  std::vector<Written> FitBands(float* curve, ZAutoEqAdaption& fitter);
  // The log10 frequencies of the highest peaks of a curve of count points (shaped in place), at
  // most BandLimit(), loudest first.
  std::vector<double> FindResonances(float* curve, int32_t count);
};
