#pragma once
// ZDynamicEqAnalysis: the automatic equalisation of the dynamic equaliser. The shared analysis
// (two captured spectra, the correction shaping) drives the embedded equaliser's bands: the
// correction between the spectra becomes fitted bands (ZEqBandFitter), a resonance curve narrow
// cuts at its peaks.
//
// Threads: the commands and apply operations run on the main or GUI thread; the band records
// are written under the equaliser's lock, which the audio thread only tries (a block that meets
// it held keeps the last built bands; the rebuild follows).

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "modules/equalizer/ZAutoEqualizerAnalysis.h"
#include "modules/equalizer/ZEqBandFitter.h"

class ZEmbeddedEqualizer;

class ZDynamicEqAnalysis : public ZAutoEqualizerAnalysis {
 public:
  // Fits at most "MaxAdaptionBars" bands to the correction and writes them. Throws the fitter's
  // ZException before any band changes.
  void ApplyAdaption(float* curve) override;
  // Notches (with "ResonancePeakFilters" peaks) of -18 dB and Q 10 at the highest peaks of the
  // curve; the remaining bands are disabled.
  void ApplyResonances(float* curve, int32_t count) override;
  // The band-shape graph is hidden while a capture runs.
  bool UpdateBandPartFlags() override;

  ZEqBandFitter Fitter;
  ZEmbeddedEqualizer* Equalizer = nullptr;
  // False while a capture runs or the analysis view is shown.
  bool BandShapesShown = true;

 protected:
  int32_t BandCount() const override;
  void WriteBands(const std::vector<Written>& bands) override;
};
