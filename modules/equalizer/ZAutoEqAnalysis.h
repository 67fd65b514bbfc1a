#pragma once
// ZAutoEqAnalysis: the analysis half of an automatic equaliser. It captures two long-term
// spectra of the audio, the source (the sound as it is) and the target (the sound it should
// have), keeps them with the module's state, and holds the settings that shape a correction
// curve before it becomes equaliser bands: the adaption frequency range, "NeverAmplify",
// "SpaceInMixLimit" and the "AutoEqEnvelope" transfer curve. The equaliser modules derive from
// it and supply the adaption and resonance operations.
//
// The commands fill crossed curves, and stored settings rely on the pairing: the source
// commands capture the reference sound into Target ("TargetAnalysis"), the target command the
// sound to be corrected into Source ("SourceAnalysis").
//
// Curves are 1024 dB values on the analysis grid (ZAutoEqAdaption::GridFrequency).
//
// Threads: set-up, capture control, stores and the apply operations run on the owner's main or
// GUI thread; the audio thread only feeds the capture (CaptureBlock of the analyser into the
// accumulator), which never waits.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/ZEvent.h"
#include "dsp/curves/ZEnvelope.h"
#include "io/ZFileTypeList.h"
#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "values/ZNumericValueKinds.h"

class ZAudioPlugin;
class ZLockable;
class ZAutoEqAnalysis;
struct ZParameterEvent;
struct ZStoreContext;

// Fired by the apply operations once the bands are written.
struct ZAdaptionApplied {
  ZEventQueue* queue;
  ZAutoEqAnalysis* analysis;
};

class ZAutoEqAnalysis : public ZEventLinks {
 public:
  static constexpr int32_t kPoints = 1024;
  // The fill value that holds the edge values of the adaption range instead of filling.
  static constexpr double kHoldEdges = 3.3999999521443642e38;
  // A correction whose largest magnitude (dB) is below this changes nothing.
  static constexpr float kSmallestCorrection = 0.01f;

  using Curve = std::array<float, kPoints>;

  ZAutoEqAnalysis();
  ZAutoEqAnalysis(const ZAutoEqAnalysis&) = delete;
  ZAutoEqAnalysis& operator=(const ZAutoEqAnalysis&) = delete;
  ~ZAutoEqAnalysis() override;

  // Binds the analysis to its owner (once, from the owner's parameter creation, before the two
  // creators below): analyser display settings, the comparison file type and folder, the capture
  // accumulator, and with defaultTarget the target envelope's default curve.
  void Setup(ZAudioPlugin* owner, bool defaultTarget);
  // "Smoothness" (key "smooth") and "Average length" (key "average") on the owner.
  void CreateSmoothnessParameter();
  void CreateAveragingParameter();

  // Stores the rate; above 0, hands the smoothing and averaging to the analyser and sets it up
  // (reset forgets accumulated spectra) under the analyser's lock. With wait false the lock is
  // only tried: false when it was busy (nothing changed but the stored rate).
  bool SetSampleRate(double sampleRate, bool reset, bool wait = true);
  // [set-up] The owner's set-up: the analyser's lock and display engine for the rate, then
  // SetSampleRate with reset.
  void SetupAnalyzer(ZLockable* lock, double sampleRate);

  // Shapes a correction curve in place: outside the adaption range the fill value (or, with
  // kHoldEdges, the edge values), "NeverAmplify" moves it below 0 dB, and "AutoEqEnvelope" maps
  // the relative size of every correction inside the range.
  void ShapeCurve(float* curve, double fill);

  // Capture control, owner side: a capture resets the accumulator and clears the defined flag of
  // the curve it fills; stopping reads the accumulator into that curve (defined when at least one
  // frame was complete).
  void StartCapture(bool target, bool fromSideChain);
  void StopCapture();

  // The commands: start (on) or end (off) a capture of the source, from the main input or the
  // side-chain; of the target. Ending a capture that heard no audio puts that into Status.
  void AnalyseSource(bool on, bool fromSideChain);
  void AnalyseTarget(bool on);
  // Applies the correction between the two spectra when both are defined and differ by at least
  // kSmallestCorrection somewhere, then fires AdaptionApplied. A failed apply changes nothing
  // and puts its message into Status; true when the correction was applied.
  bool Equalize();
  // The correction (kPoints dB values) between the two spectra, each taken relative to its own
  // highest value: Target minus Source, what moves the one towards the other.
  Curve Correction() const;

  // The update hook: runs after a capture stopped.
  virtual bool UpdateBandPartFlags() { return false; }
  // The module's part of Equalize: the correction curve (modified in place) into the owner's
  // equaliser. May throw ZException before it changed anything.
  virtual void ApplyAdaption(float* curve) = 0;
  // Turns a resonance curve of count points into cut bands.
  virtual void ApplyResonances(float* curve, int32_t count) = 0;
  // The analysis keys into or from the context's item; afterwards, on loading, the sample rate
  // is applied again with reset.
  virtual void Store(const ZStoreContext& context);

  // [GUI thread] Listeners of the two parameters (deferred change events).
  void OnSmoothnessChanged(ZParameterEvent* event);
  void OnAveragingChanged(ZParameterEvent* event);

  ZTimeParameter Averaging;
  ZPercentParameter Smoothness;
  ZSpectrumAnalyzer Analyzer;
  ZSpectrumAccumulator Accumulator;
  // The captured curves and their defined flags: a command starts and ends a capture on the
  // thread that runs it while a host's store, which takes no other lock, reads them on its own.
  // Never taken on the audio thread.
  std::mutex CurvesLock;
  Curve Source{};
  bool SourceDefined = false;
  Curve Target{};
  bool TargetDefined = false;
  ZLogValue AdaptionFrequencyMin;
  ZLogValue AdaptionFrequencyMax;
  ZNumericValue SpaceInMixLimit;
  bool NeverAmplify = false;
  ZEnvelope AutoEqEnvelope;
  std::atomic<bool> Capturing{false};
  bool CapturingTarget = false;
  std::atomic<bool> CaptureFromSideChain{false};
  bool ShowTargetEnvelope = false;
  bool AnalysisView = false;
  // The envelope the target is edited as ("TargetAnalysisEnvelope").
  ZEnvelope TargetEnvelope;
  // The comparison files ("Ideal analysis files") and their folder.
  ZFileTypeList ComparisonFileTypes;
  ZString ComparisonFolder;
  ZEvent<ZAdaptionApplied> AdaptionApplied;
  double SampleRate = 0.0;
  ZAudioPlugin* Owner = nullptr;
  // The last problem of a command: empty when the last one went well.
  ZString Status;

 protected:
  void FireAdaptionApplied();

 private:
  void EndCapture();
};
