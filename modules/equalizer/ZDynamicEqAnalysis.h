#pragma once
// ZDynamicEqAnalysis: the automatic equalisation of the dynamic equaliser. The shared analysis
// (two captured spectra, the correction shaping) drives the embedded equaliser's bands: the
// correction between the spectra becomes fitted bands (ZEqBandFitter), a resonance curve narrow
// cuts at its peaks.
//
// The stored names are crossed with respect to the commands: the source commands capture the
// reference sound into Target ("TargetAnalysis"), the target command the sound to be corrected
// into Source ("SourceAnalysis").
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
  // A correction whose largest magnitude (dB) is below this changes nothing.
  static constexpr float kSmallestCorrection = 0.01f;

  // Starts (on) or ends (off) a capture of the source, from the main input or the side-chain.
  void AnalyseSource(bool on, bool fromSideChain);
  // Starts or ends a capture of the target.
  void AnalyseTarget(bool on);
  // Fits bands to the correction between the two spectra when both are defined and differ by at
  // least kSmallestCorrection somewhere. A failed fit leaves the bands and puts its message into
  // Status; true when bands were written.
  bool Equalize();
  // The correction (1024 dB values) between the two spectra, each taken relative to its own
  // highest value: Target minus Source, the bands that move the one towards the other.
  Curve Correction() const;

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
  // The last problem of a command: empty when the last one went well.
  ZString Status;

 protected:
  int32_t BandCount() const override;
  void WriteBands(const std::vector<Written>& bands) override;

 private:
  void EndCapture();
};
