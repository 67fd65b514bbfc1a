#pragma once
// ZSignalGenerator: one cycle of a periodic waveform as a table of 8192 floats that modulation
// sources and effects read at audio rate. Mode "Normal" mixes a morph of the built-in shapes, a
// drawn custom shape, a step sequence and a custom sample cycle, then transforms, normalises and
// post-processes the mix; mode "Harmonics" synthesises the cycle from up to 256 harmonic
// magnitudes and phases, generated from a few musical parameters or analysed from a sample.
//
// Settings exist twice: the live copy (LiveShape, LiveHarmonics), which rendering reads and the
// shape-generator parameters drive, and the stored copy (in Settings), which documents, presets
// and the editor's preview use; CopyBackSettings copies the stored over the live. Settings have
// no setters: writers change the fields, then call MarkChanged; the owner renders at its next
// look at the changed flag. Every writer of either copy, of the envelopes or of any other setting
// holds the lock behind GetLock() (LockSettings; the three envelopes carry it as their own), so
// that a render elsewhere copies a consistent record.
//
// Threads. Rendering runs under the lock behind GetLock() (by default the generator's own
// re-entrant reader-writer lock) and the generator's render lock. It renders into a table that
// no reader holds and then publishes it with one atomic store, so readers never see a
// half-rendered table and never wait: a reader pins the published table for as long as it reads
// (ReadTable). Update waits for the locks and is for the GUI thread; the audio thread calls
// UpdateIfChanged, which only tries them and keeps the previous table (and the changed flag) when
// it cannot render now. A render that may run on the audio thread allocates nothing: every
// buffer it uses is made when the generator is constructed or reserves its room; one without
// room (which renders only off the audio thread) makes a table when it finds none free.
//
// A generator whose owner hands rendering off (RenderOffAudioThread) is never rendered by the
// audio thread: UpdateIfChanged takes the live settings aside and asks for a render, which the
// library's timer thread does (an offline render's thread before its next block) with the rest
// of the settings copied under the lock, the render itself holding only the render lock; the
// audio thread plays the published table until the new one is in.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
#include "core/ZLockable.h"
#include "core/ZReadWriteLock.h"
#include "core/ZString.h"
#include "dsp/blocks/ZSmoothingKernel.h"
#include "dsp/curves/ZEnvelopeCurve.h"
#include "dsp/filters/ZFFT.h"
#include "io/audio/ZSampleBuffer.h"
#include "modulation/ZSignalGeneratorSettings.h"
#include "io/ZPresetTarget.h"
#include "plugin/presets/ZPresetIdentity.h"

class ZAudioPluginBase;
class ZDeferredRedesign;
class ZPresetManager;
struct ZPresetManagerEvent;
class ZShapeGenerator;
class ZSignalGenerator;
struct ZStoreContext;

// The payload of every generator event.
struct ZSignalGeneratorEvent {
  ZEventQueue* queue;
  ZSignalGenerator* generator;
  // The array entry of an indexed event, -1 for the others.
  int32_t index;
};

// A published table, pinned for as long as the view lives: the generator renders into other
// tables meanwhile. Points -1 to 8193 may be read (guard points around the cycle).
class ZSignalTableView {
 public:
  ZSignalTableView(ZSignalTableView&& other) noexcept;
  ZSignalTableView(const ZSignalTableView&) = delete;
  ZSignalTableView& operator=(const ZSignalTableView&) = delete;
  ZSignalTableView& operator=(ZSignalTableView&&) = delete;
  ~ZSignalTableView();

  // Point 0 of the cycle.
  const float* Points() const noexcept { return points_; }
  double GetRatio() const noexcept { return ratio_; }
  // Turns a position in cycles into a point index.
  double GetScale() const noexcept { return scale_; }
  // The cycle at position x (in cycles), linearly interpolated; any finite x wraps.
  double Lookup(double x) const noexcept;

 private:
  friend class ZSignalGenerator;
  ZSignalTableView(const float* points, double ratio, double scale,
                   std::atomic<int32_t>* pins) noexcept
      : points_(points), ratio_(ratio), scale_(scale), pins_(pins) {}

  const float* points_;
  double ratio_;
  double scale_;
  std::atomic<int32_t>* pins_;
};

// The first n floats of source stretched linearly to the 8192 points of destination (point 0 is
// source[0], point 8191 source[n - 1]); n = 1 fills with source[0], n < 1 leaves destination.
void StretchPeriodLinear(const float* source, int32_t n, float* destination);
// One period of n samples read at 0, step, 2 step, ... with Catmull-Rom interpolation into the
// 8192 points of destination; indices wrap inside the period.
void ResamplePeriodCatmullRom(const float* source, int32_t n, float* destination, double step);

class ZSignalGenerator : public ZEventLinks, public ZPresetTarget {
 public:
  using ShapeSettings = ZSignalGeneratorSettings::ShapeSettings;
  using HarmonicSettings = ZSignalGeneratorSettings::HarmonicSettings;

  static constexpr int32_t kTableSize = ZSignalGeneratorSettings::kTableSize;
  static constexpr int32_t kHarmonicCount = ZSignalGeneratorSettings::kHarmonicCount;
  static constexpr int32_t kStepCount = ZSignalGeneratorSettings::kStepCount;

  // Indices of the value events of the shape settings and of the harmonic settings.
  enum : int32_t {
    kEventShape, kEventCustomMorph, kEventStepSequencer, kEventSmoothness, kEventPhase,
    kEventSkew, kEventFullSkew, kEventHalve, kEventInvert, kEventCustomSample, kEventScale,
    kEventOffset, kShapeValueEventCount
  };
  enum : int32_t {
    kEventHarmonicity, kEventSlope, kEventFullness, kEventFundamentalMinimum, kEventSampleRatio,
    kEventSharpen, kEventNoise, kEventClean, kEventCompress, kEventHarmonize,
    kHarmonicValueEventCount
  };
  // Indices of the group events.
  enum : int32_t {
    kGroupGenerator, kGroupTransformations, kGroupTransformHarmonics, kGroupHarmonicParameters,
    kGroupHarmonicArrays, kGroupEditor, kGroupEventCount
  };

  // Where rendering's working memory (about 260 KB) comes from. Held: the generator makes its
  // own at construction and at any render off the audio thread that finds none. Reserved: only
  // ReserveRender makes it; until then renders off the audio thread borrow the process's one,
  // waiting for it, and the audio thread renders nothing, for an owner that hands rendering
  // off or renders on the audio thread only while it has reserved.
  enum class RenderRoom { Held, Reserved };

  explicit ZSignalGenerator(RenderRoom room = RenderRoom::Held);
  ZSignalGenerator(const ZSignalGenerator&) = delete;
  ZSignalGenerator& operator=(const ZSignalGenerator&) = delete;
  ~ZSignalGenerator() override;

  // The display text of a Shape value: a name, or "75% Sine, 25% Harmonics" between two.
  static ZString GetShapeText(double shape);
  // A shape's name (case ignored), or two neighbours' shares as GetShapeText writes them, as
  // the Shape value; false for any other text.
  static bool ReadShapeText(const ZString& text, double& shape);

  // Every setting to its default, with a new Seed; with apply, then CopyBackSettings and Update.
  // Normalize, Invert, SampleFilePath, the analysis message, the interpolation and assignment
  // flags and the bound shape generator keep their values.
  void ResetSettings(bool apply);
  // The stored shape and harmonic settings over the live ones; renders nothing.
  void CopyBackSettings();

  // [GUI thread] Renders the live settings and publishes the table, waiting for the lock; then
  // posts EventUpdated. Does not clear the changed flag.
  void Update();
  // [audio thread] When the changed flag is set: clears it and renders as Update does, but only
  // when the locks, a free table and the working memory can be had at once; otherwise sets the
  // flag again and keeps the previous table. True when it rendered. With rendering handed off:
  // asks for the render instead (the flag stays set while the last one is under way), and is
  // true when a table asked for earlier has come in since the last call.
  bool UpdateIfChanged() noexcept;
  // [not the audio thread] Hands rendering off to the owner's deferred work (once; the ticks
  // start at once). The owner outlives the generator.
  void RenderOffAudioThread(ZAudioPluginBase& owner);
  // [a set-up, not the audio thread] Puts every change asked for in force now, with nothing left
  // for the next block to report: processing starts over from the table as it stands.
  void Settle();
  // [not the audio thread] Gives up the rendering's working memory, for an owner that renders
  // nothing on the audio thread for now; ReserveRender makes it again, and so does Update when
  // the room is Held.
  void ReleaseRender();
  void ReserveRender();
  // [any thread]
  bool HasRenderRoom() const noexcept { return hasScratch_.load(std::memory_order_acquire); }
  // Renders the stored settings into out (8192 floats); the published table stays.
  void RenderPreview(float* out);

  // [any thread] The published table, pinned while the view lives.
  ZSignalTableView ReadTable() const;
  // [any thread] The published table at position x in cycles.
  double Lookup(double x) const;

  // The change protocol: sets the changed flag, sets or clears the spectrum-changed flag, and
  // posts EventChanged unless it has no listener or a payload is already pending.
  void MarkChanged(bool spectrumChanged);
  // The preset manager's notification: a change with a changed spectrum.
  void OnPresetLoaded() { MarkChanged(true); }
  void OnPresetLoaded(ZPresetManagerEvent*) { OnPresetLoaded(); }
  bool IsChanged() const noexcept { return changed_.load(); }
  void ClearChanged() noexcept { changed_.store(false); }
  bool IsSpectrumChanged() const noexcept { return spectrumChanged_.load(); }

  // Harmonic spectra (ZSignalGeneratorHarmonics.cpp).
  // Regenerates h's magnitudes and phases from its parameters, Seed and the sample spectrum.
  void BuildHarmonicSpectrum(HarmonicSettings& h);
  // Analyses one cycle of 8192 points into 256 magnitudes and phases, then switches to mode
  // "Harmonics" with Count 256, copies back and renders.
  void AnalyzeTable(const float* cycle, float* magnitudes, float* phases);
  // Mode "Normal" only: the published table into the stored harmonic settings, then mode
  // "Harmonics".
  void ConvertToHarmonics();
  // Moves the stored harmonic parameters (amount < 1) or draws them anew (amount 1) from the
  // process-wide random generator.
  void Randomize(double amount);
  // Mode "Harmonics" only: Randomize(1), a new stored spectrum, CopyBackSettings.
  void RandomizePreset();

  // Preset target: the settings document into a new preset element (named first by
  // StorePreset) and back; a load that fails throws and changes nothing.
  bool Store(ZXMLItem& element) override;
  bool LoadState(ZXMLItem& element) override;
  void Randomize() override { RandomizePreset(); }
  // The current preset of the generator's preset database, stored with its settings.
  ZPresetIdentity PresetIdentity;
  // The generator's own presets (folder "ZSignalGenerator", the generator as target); a load
  // through it is a change with a changed spectrum. An editor showing the preset bar names
  // itself the manager's editor control.
  ZPresetManager& GetPresetManager() const noexcept { return *presets_; }
  static constexpr char kPresetFolder[] = "ZSignalGenerator";

  // Custom samples and sample analysis (ZSignalGeneratorSample.cpp).
  // The whole sample becomes the custom sample cycle (the buffer is resampled in place). Throws
  // ZException "The specified sample is empty." for an empty sample.
  void SetCustomSample(ZSampleBuffer& sample);
  void ClearCustomSample();
  // [GUI thread] The user's choice of a recording to analyse: loads the file into the loaded
  // sample and records its path in SampleFilePath. A file above kMaxSampleFileBytes, or one that
  // decodes to more than kMaxSampleFrames frames, is refused with ZException "The sample is too
  // long." before it is decoded whole. Documents never load a sample: only this call opens it.
  void LoadSample(const ZString& path);
  // Analyses the loaded sample into the sample spectrum; the outcome is in SampleAvailable and
  // the analysis message.
  void AnalyseSample();
  const ZSampleBuffer& GetLoadedSample() const noexcept { return loadedSample_; }
  ZSampleBuffer& GetLoadedSample() noexcept { return loadedSample_; }
  const ZSampleBuffer& GetResampledPeriod() const noexcept { return resampledPeriod_; }
  const ZString& GetAnalysisMessage() const noexcept { return analysisMessage_; }

  // The settings document (ZSignalGeneratorStore.cpp). Loading reads into a fresh record, takes
  // it over only when the whole document was read, then copies back and renders; a failure
  // throws and leaves every setting as it was.
  void Store(const ZStoreContext& context);
  void StoreOperations(const ZStoreContext& context);
  void StoreHarmonicsSettings(const ZStoreContext& context);
  void StoreHarmonicTables(const ZStoreContext& context);
  // The process-wide editor setting "ShowHighlightPosition".
  static bool GetShowHighlightPosition() noexcept;
  static void SetShowHighlightPosition(bool show) noexcept;

  // Rendering (ZSignalGeneratorNormal.cpp, ZSignalGeneratorHarmonics.cpp); callers hold the
  // lock. RenderNormal writes the clamped Shape, and Depth 0 without a custom sample, back into s.
  void RenderNormal(float* out, ShapeSettings& s);
  void RenderSteps(const ShapeSettings& s, float* out, double weight);
  void RenderHarmonics(float* out, const HarmonicSettings& h);

  ZLockable* GetLock() const noexcept { return lock_; }
  // Points rendering, and the settings' envelopes, at another lock (an owner's); null gives back
  // the generator's own.
  void SetLock(ZLockable* lock) noexcept;
  // [any thread] The lock for a write of the settings: waited for, or inside an audio block only
  // tried (Held() tells whether the write may go ahead).
  ZWaitOrTryLockGuard LockSettings() const;
  // The morph fraction of the last "Normal" render.
  double GetShapeFrac() const noexcept { return shapeFrac_; }

  // The document's settings, including the stored copies.
  ZSignalGeneratorSettings Settings;
  ShapeSettings LiveShape;
  HarmonicSettings LiveHarmonics;

  // The cycle position the owner's modulation reached last; -1 for none.
  std::atomic<double> HighlightPosition{-1.0};
  // The shape generator whose parameters drive this generator, or null; set by it.
  ZShapeGenerator* BoundShapeGenerator = nullptr;

  std::array<ZEvent<ZSignalGeneratorEvent>, kShapeValueEventCount> ShapeValueEvents;
  // Levels and phases of the transformation harmonics.
  std::array<ZEvent<ZSignalGeneratorEvent>, 4> TransformHarmonicEvents;
  std::array<ZEvent<ZSignalGeneratorEvent>, kHarmonicValueEventCount> HarmonicValueEvents;
  // The harmonic magnitudes and phases.
  std::array<ZEvent<ZSignalGeneratorEvent>, 2> HarmonicArrayEvents;
  // The step values and the step types; the payload's index names the step.
  std::array<ZEvent<ZSignalGeneratorEvent>, 2> StepEvents;
  std::array<ZEvent<ZSignalGeneratorEvent>, kGroupEventCount> GroupEvents;
  // Posted when a setting changed; at most one waits.
  ZEvent<ZSignalGeneratorEvent> EventChanged;
  // Posted after a render; at most one waits.
  ZEvent<ZSignalGeneratorEvent> EventUpdated;

  // What LoadSample reads at the most: the file's bytes, and the decoded frames.
  static constexpr int64_t kMaxSampleFileBytes = int64_t{64} << 20;
  static constexpr int32_t kMaxSampleFrames = 1 << 24;

 private:
  struct Table {
    // Point -1, the cycle, points 8192 and 8193; left unset (and untouched) until a render
    // fills the table whole, but for the first when construction renders nothing.
    std::array<float, kTableSize + 3> points;
    double ratio = 1.0;
    double scale = kTableSize;
    // Readers that hold the table now.
    std::atomic<int32_t> pins{0};

    float* Cycle() noexcept { return points.data() + 1; }
  };
  // Working memory of rendering and analysis: three cycles, the positions, the smoothing kernel
  // and the FFT.
  struct Scratch {
    Scratch();
    std::array<float, kTableSize> r{};
    std::array<float, kTableSize> s2{};
    std::array<float, kTableSize> s3{};
    // Read positions of a phase transformation.
    std::array<double, kTableSize> positions{};
    ZSmoothingKernel smoothing{1.0};
    ZFFT fft;
  };

  // A new Seed: one draw of the process-wide random generator.
  static uint32_t DrawSeed();
  // The settings a render off the audio thread reads: the live copies and step types the audio
  // thread took aside, and the rest copied under the lock.
  struct RenderRequest {
    ShapeSettings shape;
    HarmonicSettings harmonics;
    std::array<int32_t, kStepCount> types{};
    bool spectrumChanged = false;
    // The render built harmonics' spectrum, which the live copy takes over.
    bool spectrumBuilt = false;
    // The rest of the settings, copied by the render; made by the first, since most generators
    // that hand rendering off never render again.
    std::unique_ptr<ZSignalGeneratorSettings> settings;
  };
  enum : int32_t { kRequestFree, kRequestTaken, kRequestRendered };

  // A table that is neither published nor pinned, or -1 (none when wait is false); waiting, it
  // makes one that is missing before it waits for a reader. The caller holds the render lock.
  int32_t FreeTable(bool wait);
  // Makes the tables still missing, so that a render on the audio thread finds one free; the
  // caller holds the render lock or constructs.
  void MakeTables();
  // The table of a published index: one of the own, or the process's construction table.
  Table& TableAt(int32_t index) const;
  // The process's construction table: a copy of first, the first time.
  static Table& SharedTable(const Table* first);
  // At construction, for a generator without room: when its render equals the process's
  // construction table (the first such render), publishes that one and gives its own up.
  void ShareConstructionTable();
  // Renders the live settings into a free table and publishes it; the caller holds the lock.
  // False when the render lock, a free table or the working memory could not be had (without
  // wait); true without a render when the mode renders nothing.
  bool RenderAndPublish(bool wait);
  // The render itself, from source_ and the given copies (the spectrum built first when asked);
  // the caller holds the render lock. False as RenderAndPublish.
  bool RenderTable(bool wait, ShapeSettings& shape, HarmonicSettings& harmonics, bool spectrum);
  // h's magnitudes and phases from its parameters and from's seed and sample spectrum; the
  // caller holds the render lock.
  void BuildSpectrum(HarmonicSettings& h, const ZSignalGeneratorSettings& from);
  // The deferred work of a generator that hands rendering off: renders what was taken aside.
  // False (asked again at the next tick) when the lock was busy.
  bool RenderRequested();
  // [audio thread] UpdateIfChanged of a generator that hands rendering off.
  bool HandOverChange() noexcept;
  // Takes a rendered request back, with the lock held; true when one was there.
  bool TakeRendered() noexcept;
  // The working memory of the render under way, for the scope's life; the caller holds the
  // render lock. Inside another scope of the same generator it is that one's.
  class WorkScope {
   public:
    explicit WorkScope(ZSignalGenerator& generator);
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;
    ~WorkScope();
    Scratch& operator*() const noexcept { return *generator_.work_; }

   private:
    ZSignalGenerator& generator_;
    bool opened_ = false;
    bool borrowed_ = false;
  };
  // The memory that Reserved generators borrow while they hold none of their own.
  struct SharedWork;
  static SharedWork& Shared();
  void PostUpdated(bool wait);
  // Takes the loaded record over, under the lock, then finishes the load.
  void CommitLoaded(ZSignalGeneratorSettings& loaded);
  // The first steps of AnalyzeTable, under the lock: the cycle's spectrum into 256 magnitudes
  // and phases.
  void AnalyzeCycle(const float* cycle, float* magnitudes, float* phases);
  // The last steps: mode "Harmonics" with Count 256, copy back, render.
  void FinishAnalysis();

  // Normal rendering steps.
  void MixSources(float* r, ShapeSettings& s);
  void ApplyPhaseTransforms(float* r, const ShapeSettings& s);
  void AddHarmonics(float* r, const ShapeSettings& s);
  void Finish(float* out, float* r, const ShapeSettings& s);

  // The published table and two to render into. A generator that renders only off the audio
  // thread (Reserved, no room yet) makes them as its renders need them: most never render again.
  // Index kSharedTable publishes the construction table that such generators share, which is
  // never rendered into.
  static constexpr int32_t kSharedTable = 3;
  std::array<std::unique_ptr<Table>, 3> tables_;
  std::atomic<int32_t> published_{0};
  std::unique_ptr<Scratch> scratch_;
  // The render's working memory while a WorkScope lasts.
  Scratch* work_ = nullptr;
  RenderRoom room_;
  double shapeFrac_ = 0.0;

  ZLockable* lock_;
  ZReadWriteLock ownLock_;
  ZEnvelopeCurve customCurve_;
  ZEnvelopeCurve transformCurve_;
  ZEnvelopeCurve amplitudeCurve_;

  ZSampleBuffer loadedSample_;
  ZSampleBuffer resampledPeriod_;
  std::unique_ptr<ZPresetManager> presets_;
  ZString analysisMessage_;

  std::atomic<bool> changed_{false};
  std::atomic<bool> spectrumChanged_{false};
  // scratch_ is there; read without the lock.
  std::atomic<bool> hasScratch_{false};

  // Serialises renders, the working memory and the tables' writes; inside the lock when both
  // are taken.
  ZCriticalSection renderLock_;
  // What the render under way reads besides its shape and harmonic copies.
  const ZSignalGeneratorSettings* source_ = &Settings;
  std::unique_ptr<RenderRequest> request_;
  std::atomic<int32_t> requestState_{kRequestFree};
  // Last: its ticks stop before anything they read goes.
  std::unique_ptr<ZDeferredRedesign> deferredRender_;
};
