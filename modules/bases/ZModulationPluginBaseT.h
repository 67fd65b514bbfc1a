#pragma once
// ZModulationPluginBaseT: the base of the modulation modules (chorus, flanger, phaser, tremolo).
// It adds to the LFO base the LFO's waveform, the "LFO override" that replaces the LFO by a
// directly controlled value, the storage of the shape, the editor notification of the LFO
// position, and the routines with which each module of the family computes its LFO per voice
// and block.
//
// Threads: the LFO routines run on the audio thread inside the module's processing and read the
// shape's published table without its lock. Rendering the shape takes the shape's lock, which the
// channel set-up points at the plug-in's second lock.

#include <cstdint>

#include "dsp/blocks/ZAlignedBuffer.h"
#include "modulation/ZShapeGenerator.h"
#include "modulation/ZSignalGenerator.h"
#include "modules/bases/ZLFOOverride.h"
#include "modules/bases/ZLFOPluginBase.h"

// The base of the modulation modules' processing parts: a float work buffer.
class ZModulationProcessorBase {
 public:
  virtual ~ZModulationProcessorBase() = default;
  ZAlignedBuffer Work;
};

class ZModulationPluginBaseT : public ZLFOPluginBase {
 public:
  explicit ZModulationPluginBaseT(const ZPluginCreationContext& context);
  ~ZModulationPluginBaseT() override;

  // The LFO base's, then the shape panel's "ShapeCollapsed" and the shape in "shape" (an older
  // state's "shape" number when that item is missing).
  void StoreModuleData(const ZStoreContext& context) override;
  // [GUI thread] The base pass, then, while no override is active, the LFO position to the
  // shape display.
  void ProcessUpdate() override;
  // The LFO base's set-up; the shape renders under the second lock, and a changed shape is
  // rendered now.
  void ResetBeforeSetup() override;
  ZLFOState& GetLFOState() final { return GetMainLFOState(); }
  virtual ZLFOState& GetMainLFOState() = 0;

  // Parameter creators for the modules' CreateParameters.
  // Rate over [min(a, b), max(a, b)], default and value c, registered as "Rate" ("rate").
  void CreateRateParameter(double a, double b, double c);
  // Voices all start at phase 0: there is no voice-phase parameter to register.
  void CreateVoicePhaseParameter() {}
  void CreateLFOOverrideParameter();
  // With MIDI reset in force: the retrigger's owner becomes this module and it joins the MIDI
  // processors; the module then takes MIDI.
  void RegisterMIDIProcessor();

  // [audio thread] state's increment from Rate (cycles per sample), shared with synchronised
  // siblings, then replaced by the tempo's when sync is on; the song position sets the phase
  // unless MIDI reset owns it.
  void UpdateLFORate(ZLFOState& state, int32_t count);
  // The oscillator's pieces: each starts from the exact phase at a grid point.
  static constexpr int32_t kOscillatorGrid = 32;
  // [audio thread] count LFO values of one voice from phase at a constant increment into out, or
  // into buffer (grown to count) when given; voices replaces the state's records. The caller's
  // phase is not moved. grid: samples from the last point of the caller's oscillator grid
  // (kOscillatorGrid samples apart) to the first sample, for values that do not depend on how
  // the host cuts its blocks.
  void ComputeLFO(ZLFOState& state, int32_t voice, double phase, double increment, float* out,
                  int32_t count, ZLFOVoiceArray* voices = nullptr,
                  ZAlignedBuffer* buffer = nullptr, int32_t grid = 0);
  // [audio thread] The same with a rate in Hz per sample; phase is advanced. The override is
  // not looked at.
  void ComputeLFOVarRate(ZLFOState& state, int32_t voice, double& phase, const double* rates,
                         float* out, int32_t count, ZLFOVoiceArray* voices = nullptr,
                         ZAlignedBuffer* buffer = nullptr);
  // A new voice's start phase.
  static void ComputeVoicePhase(ZLFOState& voiceState) { voiceState.phase = 0.0; }
  // [audio thread] The state's phase after a block of count samples: held at the single-shot
  // end while MIDI reset runs single shots, else wrapped into 0 .. 1.
  void AdvanceLFOPhase(ZLFOState& state, int32_t count) const;
  // [audio thread] The override's ramp over a block of count samples (an override that was never
  // registered stays off), then, unless the override drives the LFO, the shape refresh, which
  // never waits: a shape whose lock is busy stays marked and renders at a later block.
  void PrepareLFOShape(int32_t count);

  // Renders handed off, so it borrows the process's working memory instead of holding its own.
  ZSignalGenerator LFOShape{ZSignalGenerator::RenderRoom::Reserved};
  ZShapeGenerator ShapeSettings;
  ZSignalGenerator* ShapeInUse = &LFOShape;
  uint8_t ShapeCollapsed = 0;
  uint8_t HasShapePanel = 0;
  // Set by the module for the block in which it re-rendered a changed shape.
  uint8_t ShapeChangedInBlock = 0;
  ZLFOOverrideParameter LFOOverride;

 private:
  bool IsSingleShot() const { return MIDIReset.Enabled && MIDIReset.SingleShot; }
  // The shape as an oscillator from phase at increment, its pieces aligned to the grid; the
  // final phase.
  double RunOscillator(float* out, double phase, double increment, int32_t count,
                       int32_t grid) const;
  // The shape read at per-sample positions advanced by rates; the final phase.
  double RunPositions(float* out, double phase, const double* rates, int32_t count) const;
  void Declick(ZLFOState& state, int32_t voice, ZLFOVoiceArray* voices, float* out,
               int32_t count);
};
