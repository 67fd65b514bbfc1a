#pragma once
// ZADSR: the delay, attack, hold, decay, sustain and release envelope of a modulator set, with a
// hold level, a curvature per stage, corner smoothing, optional drawn attack and release shapes,
// stage times quantised to the host tempo, and an amplitude tremolo that acts in chosen stages.
//
// The settings become a timeline of stage boundaries (in samples) and an envelope of control
// points, rendered into a curve (Render). Voices copy that render state at their note-on and play
// it sample by sample (ZADSRVoice.cpp); the settings document is ZADSRStore.cpp.
//
// Threads: the parameters edit the parameter settings on any thread and set the dirty flag; the
// owner re-renders under the lock it handed in (re-entrant) before its next step, trying it only:
// a busy lock keeps the last render for the block. NoteOn, NoteOff and Step run on the audio
// thread and take no lock. Rendering in a block allocates nothing: the point storage is reserved
// for the largest shape the settings allow (ReservePoints).

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"
#include "io/ZPresetTarget.h"
#include "plugin/presets/ZPresetIdentity.h"

class ZADSRParameterSet;
class ZLockable;
class ZSignalGenerator;
class ZXMLItem;
struct ZStoreContext;

class ZADSR;

// A change of one setting, of any setting, or of what the display shows.
struct ZADSREvent {
  ZEventQueue* queue;
  ZADSR* adsr;
  int32_t index;
};

class ZADSR : public ZEventLinks, public ZPresetTarget {
 public:
  // Setting indices, also the indices of the change events.
  enum : int32_t {
    kDelay,
    kAttack,
    kHold,
    kDecay,
    kRelease,
    kTremoloFadeIn,
    kSustain,
    kSmoothing,
    kHoldLevel,
    kTremolo,
    kAttackShape,
    kDecayShape,
    kReleaseShape,
    kTremoloRate,
    kSettingCount
  };
  static constexpr int32_t kAnySettingEvent = kSettingCount;
  static constexpr int32_t kDisplayEvent = kSettingCount + 1;
  static constexpr int32_t kEventCount = kSettingCount + 2;
  // The tremolo sync list ("Off", then 24 note lengths) and the stage-time sync list.
  static constexpr int32_t kTremoloSyncCount = 25;
  static constexpr int32_t kADSRSyncCount = 8;
  static const char* const kTremoloSyncNames[kTremoloSyncCount];
  static const char* const kADSRSyncNames[kADSRSyncCount];
  // The range of each setting: what its parameter offers and what a load accepts.
  struct Range {
    double min;
    double max;
  };
  static const Range kSettingRanges[kSettingCount];
  // The boundaries of a shape not rendered yet, and the position of an idle voice.
  static constexpr double kUnset = -1e50;

  // Times in seconds, levels as linear fractions, shapes as curvatures, the tremolo rate as
  // log10 of hertz.
  // Each value is a cell of its own: the parameters write the parameter record on any thread
  // while the owner renders from the effective one.
  struct Settings {
    Settings() = default;
    Settings(const Settings& other) noexcept { *this = other; }
    Settings& operator=(const Settings& other) noexcept {
      for (size_t k = 0; k < values.size(); ++k)
        values[k].store(other.values[k].load(std::memory_order_relaxed), std::memory_order_relaxed);
      return *this;
    }
    static Settings Defaults() noexcept;
    std::atomic<double>& operator[](int32_t index) noexcept {
      return values[static_cast<size_t>(index)];
    }
    double operator[](int32_t index) const noexcept {
      return values[static_cast<size_t>(index)].load(std::memory_order_relaxed);
    }
    bool operator==(const Settings& other) const noexcept {
      for (int32_t k = 0; k < kSettingCount; ++k)
        if ((*this)[k] != other[k]) return false;
      return true;
    }

    std::array<std::atomic<double>, kSettingCount> values{};
  };

  // The render state; a voice begins with the same fields and copies them at its note-on.
  struct Shape {
    // In samples from the note start, never decreasing in this order; DecayEnd is at least 1.
    double DelayEnd = kUnset;
    double AttackEnd = kUnset;
    double HoldEnd = kUnset;
    double DecayEnd = kUnset;
    double SustainPoint = kUnset;
    double ReleaseEnd = kUnset;
    // Tremolo fade level gained per sample.
    double FadeInIncrement = kUnset;
    // 1 / the release length in samples (at least 1 sample).
    double ReleaseIncrement = kUnset;
    // Tremolo cycles per sample.
    double TremoloIncrement = 0.0;
    double TremoloDepth = 0.0;
    ZEnvelopeCurve Curve;
    bool TremoloActive = false;

    // Everything of other, the curve's segments and cursor included.
    void CopyFrom(const Shape& other);
  };

  struct Voice : Shape {
    bool Released = false;
    bool ReleasePending = false;
    // A note-off found the voice idle or past its release end.
    bool Finished = false;
    // The tremolo fade level is still rising (read in the release only).
    bool FadingIn = true;
    // Samples since the note start; negative while waiting for the note's offset.
    double Position = kUnset;
    // Samples until a pending release begins.
    double Countdown = 1e50;
    double ReleaseScale = 1.0;
    // Tremolo cycles, growing without wrapping.
    double TremoloPhase = 0.0;
    double FadeLevel = 0.0;

    // The idle values: what a prepared or hard-restarted voice starts from.
    void Reset();
    // Room for a curve of pointCount points, so that a note-on copies without allocating.
    void Reserve(int32_t pointCount) { Curve.Reserve(pointCount); }
  };

  ZADSR();
  ZADSR(const ZADSR&) = delete;
  ZADSR& operator=(const ZADSR&) = delete;
  ~ZADSR() override;

  // --- Rendering ---
  // The most points the standard shape has.
  static constexpr int32_t kStandardPointCount = 8;

  // Under the lock, tried without waiting: the shape and the rendered envelope from the
  // effective settings, the curve rebuilt when the envelope changed, then the tremolo fields
  // (UpdateTempo with the tempo). False, with the last render kept and Dirty set again, when the
  // lock is busy or, inside an audio block, the shape needs more points than were reserved.
  bool Render();
  // [not the audio thread] Room for the largest shape the settings allow (the standard shape's
  // points, or the custom attack's and release's together) in the rendered envelope, its curve
  // and the served voice; grows only. Rendering off the audio thread calls it itself.
  void ReservePoints();
  int32_t GetReservedPoints() const noexcept { return reservedPoints_; }
  // The voice whose curve ReservePoints sizes along (null for none), so that its note-on copies
  // any render without allocating.
  void ServeVoice(Voice* voice) noexcept { servedVoice_ = voice; }
  // The boundaries, release increment and tremolo flag of shape, and the points of envelope.
  void BuildShape(Shape& shape, ZEnvelope& envelope, const Settings& settings);
  // Stores the tempo (a change re-renders under stage-time sync and posts the display event)
  // and recomputes the tremolo fields of shape.
  void UpdateTempo(Shape& shape, double tempo);
  // A stage time in seconds quantised to the tempo by sync mode mode (0 leaves it); a tempo that
  // is not a positive finite number counts as 120.
  static double Quantize(double seconds, int32_t mode, double tempo);

  // [audio thread] Renders the tremolo cycle when its generator changed, trying the owner's lock
  // only: a busy lock keeps the last cycle for the block and the change for the next. True when
  // it rendered.
  bool UpdateTremoloShape() noexcept;

  // --- Voices [audio thread] (ZADSRVoice.cpp) ---
  // Starts or retriggers voice so that position 0 falls offset samples into the block.
  void NoteOn(Voice& voice, double offset);
  // Schedules the release offset samples into the block.
  void NoteOff(Voice& voice, double offset);
  // Advances voice by samples (0 evaluates only) and returns the envelope value at the position
  // where the step began.
  double Step(Voice& voice, double samples);

  // --- Preset target ---
  // The settings into a new preset element (named first by StorePreset); true.
  bool Store(ZXMLItem& element) override;
  // Loads the settings from a preset element; true.
  bool LoadState(ZXMLItem& element) override;
  void Randomize() override { RandomizeTremolo(); }
  // The current preset of the ADSR's preset database, stored with its settings.
  ZPresetIdentity PresetIdentity;
  // About two times in three (a shared draw not divisible by 3): Tremolo to 0 in both settings
  // records and the tremolo switched off in the render state.
  void RandomizeTremolo();
  // The settings into or from the context's element (ZADSRStore.cpp).
  void Store(const ZStoreContext& context);

  // --- Set-up by the owner ---
  // The owner's lock (re-entrant; null for none); the tremolo generator renders under it too.
  void SetLock(ZLockable* lock);
  ZLockable* GetLock() const noexcept { return lock_; }
  void SetSampleRate(double sampleRate) noexcept { sampleRate_ = sampleRate; }
  double GetSampleRate() const noexcept { return sampleRate_; }
  double GetTempo() const noexcept { return tempo_; }
  // The parameter settings into the effective settings, all fourteen.
  void ApplySettings() noexcept { EffectiveSettings = ParameterSettings; }
  ZSignalGenerator& GetTremoloShape() noexcept { return *tremoloShape_; }
  const ZSignalGenerator& GetTremoloShape() const noexcept { return *tremoloShape_; }
  const ZEnvelope& GetRenderedEnvelope() const noexcept { return rendered_; }

  // The two custom envelopes back to their construction shapes.
  void ResetCustomEnvelopes();
  // The points the shape of the present settings renders to, at most.
  int32_t PointsNeeded() const;

  Settings EffectiveSettings;
  Settings ParameterSettings;
  Shape RenderState;
  bool CustomShape = false;
  ZEnvelope CustomAttack;
  ZEnvelope CustomRelease;
  bool ImmediateRelease = true;
  bool TremoloInDecayStage = false;
  bool TremoloInReleaseStage = false;
  bool TremoloRandomPhase = false;
  bool TremoloBySustain = false;
  // 0 free rate, 1..24 an entry of the tremolo sync list.
  int32_t TremoloTempoSync = 0;
  // 0 off, 1..7 the stage-time sync modes (above 7 acts as 7).
  int32_t ADSRTempoSync = 0;
  ZADSRParameterSet* ParameterSet = nullptr;
  std::array<ZEvent<ZADSREvent>, kEventCount> Events;
  // Set by a parameter change and every load; the owner clears it and renders before its step.
  std::atomic<bool> Dirty{false};

 private:
  void BuildStandardShape(Shape& shape, ZEnvelope& envelope, const Settings& settings);
  void BuildCustomShape(Shape& shape, ZEnvelope& envelope, const Settings& settings);
  // The release length and increment from the release end and sustain point.
  static void SetReleaseIncrement(Shape& shape);
  void PostDisplayChanged();
  // The position on the attack at which the curve reaches level (a legato retrigger).
  double FindAttackPosition(Voice& voice, double level) const;
  // The tremolo amount at the voice's phase and fade level.
  double TremoloAmount(const Voice& voice) const;

  double sampleRate_ = 0.0;
  double tempo_ = 120.0;
  ZEnvelope rendered_;
  // The custom release scaled into place before it joins the rendered envelope.
  ZEnvelope releaseScratch_;
  // Points taken off the two envelopes above, kept for their next render.
  std::vector<std::unique_ptr<ZControlPoint>> sparePoints_;
  int32_t reservedPoints_ = 0;
  Voice* servedVoice_ = nullptr;
  ZLockable* lock_ = nullptr;
  // Its working memory is reserved by the owner that renders it on the audio thread.
  std::unique_ptr<ZSignalGenerator> tremoloShape_;
};
