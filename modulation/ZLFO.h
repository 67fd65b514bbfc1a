#pragma once
// ZAudioPlugin::ZLFO: one modulator set of a plug-in. Once per block it computes one modulation
// value from its oscillator (a shape read at a free or tempo-synced phase) or from the source of
// its mode (level follower, envelope, randomizer, pitch follower) and writes it through its links
// into the plug-in's parameters. It is also a MIDI processor (notes restart the oscillator) and a
// link owner whose links can be saved and loaded as a preset.
//
// The plug-in creates its sets through the installed creator (Install), owns them in its list of
// modulator sets and frees them with itself.
//
// Threads: parameter listeners only set flags, which the audio thread tests and clears at its
// next block. The link lock guards the links; the set-up runs in the constructor or inside the
// plug-in's state load. The block never allocates: the analysis object, the delay line, the
// pitch detector and the shapes' working memory of a set that is on are made at preparation; a
// set that is off holds none of them until it is switched on, which makes them at once, or,
// switched on from the audio thread, under the plug-in's processing lock off it (until then the
// set analyses nothing and its shapes keep their last render). A pitch detector set-up that a
// block finds due waits for the editor's timer or the next preparation.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "modulation/ZFollowerAnalyzer.h"
#include "modulation/ZLFOSections.h"
#include "modulation/ZShapeGenerator.h"
#include "modulation/ZSignalGenerator.h"
#include "modulation/ZSyncSettings.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/midi/ZMIDIRetrigger.h"
#include "plugin/parameters/ZParameterLinkOwner.h"

class ZXMLItem;

class ZAudioPlugin::ZLFO : public ZPluginModulationPart,
                           public ZParameterLinkOwner,
                           public ZMIDIRetrigger {
 public:
  // The modes, in the order of ZLFONames::kModes.
  static constexpr int32_t kNormal = 0;
  static constexpr int32_t kFollower = 1;
  static constexpr int32_t kEnvelope = 2;
  static constexpr int32_t kRandom = 3;
  static constexpr int32_t kPitch = 4;
  // The parameter version of every set at or beyond the plug-in's first versioned set index.
  static constexpr int32_t kVersionedSetVersion = 90000;

  explicit ZLFO(ZAudioPlugin& owner);
  ~ZLFO() override;

  // The plug-in's creator of modulator sets: constructs, attaches the MIDI part to the plug-in,
  // numbers and completes set index.
  static std::unique_ptr<ZPluginModulationPart> Create(ZAudioPlugin& owner, int32_t index);
  // Makes Create the process's creator of modulator sets, and the envelope shape the creator of
  // links' shape curves.
  static void Install() noexcept;

  // Deletes the links, then names every parameter of the set and resets its settings to their
  // initial state. Also the reset of a set whose element a loaded state lacks.
  virtual void SetupParameters();
  // After the plug-in listed and numbered the set: the shape generator's parameters.
  void CompleteSetup();
  // Appends the set's host parameters to the owning plug-in's list in host order.
  void RegisterHostParameters();
  // The link range parameters, then the shape generator's optional block; true when either
  // changed.
  bool UpdateOptionalParameters();
  // Gives up the link range parameters and the shape generator's block when nothing modulates
  // them; true when a parameter of the shape generator's block is still a link target.
  bool PruneOptionalParameters();
  // Replaces the links with those of a preset node, whole or not at all; the set's own settings
  // stay. Never throws.
  bool LoadPreset(const ZXMLItem& node) override;
  // [audio thread] While Enabled is on the phase jumps to the MIDI part's reset phase.
  void Retrigger();

  // [audio thread] One block: phase and increment (rate, tempo sync, phase group, MIDI reset),
  // the shape's value at the block's start phase, the source of the mode (follower, envelope,
  // randomizer or pitch follower, from the main or the side-chain input) mixed with it, then
  // every enabled link's target set from the result. The targets keep their values when the
  // link lock is busy.
  void ProcessBlock(float** inputs, int32_t count, int32_t channelCount) override;
  // With ArpReset the phase goes back to the MIDI part's reset phase.
  void OnArpeggiatorRestart() override {
    if (ArpReset) Phase = ZMIDIRetrigger::Phase;
  }
  // Writes x (-1 .. 1) through every enabled link, or with perTarget link i's slot i mod 64;
  // false when the link lock was busy.
  bool WriteTargets(double x, const double* perTarget = nullptr);
  // Returns the set to its initial running state for the plug-in's rate; parameters, settings
  // and links stay.
  void Prepare();

  // --- Followers (ZLFOFollowers.cpp) ---
  // [audio thread] The analysed channels' level over n samples: band-passed when the band-pass
  // is active, then either the mid-point of the extremes (direct), or the channels' mean power,
  // gated against the follower's "Threshold" when maximizing, blended with pitch and
  // transients, followed and delayed. Leaves the raw level in FollowerOutput; returns the n
  // per-sample levels, or null for direct and for n 0. Needs the analysis object.
  float* RunFollowerDetector(float** inputs, int32_t n, int32_t channels, bool direct,
                                   double minFrequency, double maxFrequency, double q,
                                   bool maximize);
  // The detector's times, the delay and the band-pass from the section of the mode (the
  // envelope's in mode MIDI Envelope, without delay). Nothing before the preparation made the
  // analysis object. On the audio thread, lengths beyond the room keep the windows' and the
  // line's last lengths and ask for the deferred growth, which sets the detector up again.
  void SetupFollowerDetector();
  // [not the audio thread] Room in the analysis object's detector windows and delay line for
  // the lengths in force of the follower's and the envelope's sections (not their ranges' tops,
  // which at a high processing rate would cost gigabytes), so that a switch of mode allocates
  // nothing. A time lengthened later grows the room at once off the audio thread; on it the
  // detector keeps its last lengths until the deferred growth. Room that would take the
  // instance past its memory budget is refused (AdmitAnalysisLengths).
  void ReserveAnalysisLengths(double rate);
  // Whether the analysis object, when there is one, has that room. Under the processing lock,
  // which the growth that makes both holds.
  bool HasAnalysisRoom() const;
  // [not the audio thread] For a set with audio input: the analysis object (made when missing),
  // its delay line and windows for the lengths in force, and the pitch detector. True when the
  // analysis object was made here.
  bool ReserveAnalysis();
  // [not the audio thread] What a set that is on needs: the shapes' working memory and
  // ReserveAnalysis (its result). ReleaseRoom gives the shapes' memory up, for a set that is off.
  bool ReserveRoom();
  void ReleaseRoom();
  // [any thread] Whether the set holds what ReserveRoom makes.
  bool HasRoom() const noexcept;
  // [not the audio thread] The pitch detector's frame ("FFT size"), overlap ("Detection
  // accuracy") and estimator for the plug-in's rate, the frame cleared.
  void SetupPitchDetector();
  // [audio thread] Blends the pitch (geometrically, by "Pitch modulation") and the transients
  // (by "Transient modulation") into the n power values s; true when transients were blended.
  bool ApplyPitchAndTransient(float** inputs, int32_t n, float* s);
  // [audio thread] The first channel's pitch after n more samples, 0 .. 1 when linear, else
  // -1 .. 1 on the logarithmic range; the last value while no pitch is found. A frame or
  // overlap that no longer matches its parameters raises PitchSetupPending and runs on.
  double ProcessPitch(float** inputs, int32_t n, bool linear);
  // The analysis object, made at preparation for a set with audio input.
  ZFollowerAnalyzer* GetAnalyzer() const noexcept { return analyzer_.get(); }

  // --- Envelope triggering (ZLFOEnvelopeTrigger.cpp) ---
  // [audio thread] The audio gate opened (ActionOn) or closed (ActionOff), at offset 0.
  void OnGateChanged(bool open);

  // --- ZPluginModulationPart ---
  void Setup() override { Prepare(); }
  // [GUI thread] A pitch detector set-up that a block found due, while no block runs.
  void ProcessUpdate() override;
  // [any thread] The detector windows' and the delay line's storage, the most it ever held: its
  // claim on the owner's memory budget.
  int64_t HeldRoomBytes() const noexcept { return roomShare_.Bytes(); }
  // The set-up's empty block puts the current value into every target.
  void PrimeOutputs(int32_t channelCount) override {
    if (Enabled.IsOn()) ProcessBlock(nullptr, 0, channelCount);
  }
  void AddHostParameters(int32_t) override { RegisterHostParameters(); }
  bool RefreshHostParameters() override { return UpdateOptionalParameters(); }
  // Under the link lock.
  void ClearLinks() override;
  void ResolveTargets() override;
  bool Drives(const ZParameterBase* parameter) const override;
  // A loaded state without an element for this set resets it.
  void Reset() override { SetupParameters(); }
  // A set with an enabled link gets an element in the settings document.
  bool NeedsStoring() const override;
  // The set's settings in its element; loading brings it to the state the element describes.
  void StoreSettings(const ZStoreContext& context) override;
  // The links, as "Parameter" sub-elements.
  void StoreParameters(const ZStoreContext& context) override { StoreLinks(context); }
  // The core's pass over the set's element: "Enabled" (written when on, off when missing), then
  // the link list.
  void StoreLinks(const ZStoreContext& context);
  // The "Parameter" elements; a load replaces the links whole.
  void StoreLinkList(const ZStoreContext& context) { ZParameterLinkOwner::StoreLinks(context); }
  bool IsRunning() const override { return Enabled.IsOn(); }
  bool IsOnAndLinked() const override { return Enabled.IsOn() && GetLinks().Count() > 0; }
  // Every load of the links ends here: the owner learns whether the set now drives anything.
  void AttachLinks() override;

  // --- ZMIDIRetrigger ---
  void Trigger() override { Retrigger(); }
  // [audio thread] While Enabled: the retrigger first, then in mode Random with "Change on MIDI
  // note" a note-on draws a new held value.
  void ProcessNote(ZMIDINoteEvent* event) override;

  ZAudioPlugin& GetOwner() const noexcept { return owner_; }
  bool HasAudioInput() const { return owner_.GetInputBusCount() != 0; }
  // "Modulators - Mod N" and the section groups below it.
  ZString MainGroup() const;

  ZOnOffParameter Enabled;
  bool PreviousEnabled = false;
  // Renders handed off; the set reserves the working memory while it is on.
  ZSignalGenerator Shape{ZSignalGenerator::RenderRoom::Reserved};
  ZShapeGenerator ShapeGenerator;
  ZLFOFrequencyParameter Frequency;
  ZOnOffParameter SideChain;
  // 0 none, k the plug-in's feedback channel k.
  std::atomic<int32_t> FeedbackChannel{0};
  std::atomic<int32_t> Mode{kNormal};
  ZLFOFollower Follower;
  ZLFOEnvelope Envelope;
  ZLFORandomizer Randomizer;
  ZLFOPitch Pitch;
  ZPercentParameter PitchModulation;
  ZPercentParameter TransientModulation;
  std::atomic<int32_t> TransientMode{0};
  bool RestoreWhenDisabled = false;
  // The oscillator's running phase in cycles.
  double Phase = 1.0;
  double FollowerOutput = 0.0;
  double EnvelopeOutput = 0.0;
  // 0 none, g the plug-in's phase group g.
  std::atomic<int32_t> PhaseSyncGroup{0};
  ZSyncSettings Sync;
  // Cycles per sample of the last block.
  double PhaseIncrement = 0.0;
  // The shape position of the last block, for the display. [written by the audio thread]
  std::atomic<double> ShapePosition{0.0};
  ZOnOffParameter MIDIResetParameter;
  uint8_t PreviousMIDIReset = 0;
  bool ArpReset = false;
  int32_t Index = 0;
  int32_t ParameterVersion = 0;
  std::atomic<bool> FollowerDetectorDirty{false};
  std::atomic<bool> EnvelopeDetectorDirty{false};
  // Raised by a block whose pitch detector needs setting up again.
  std::atomic<bool> PitchSetupPending{false};
  // The pitch follower's last result, linear or bipolar as last asked.
  double PitchOutput = 0.0;

 private:
  // The randomizer's block: its values per slot mixed with the oscillator value m; returns
  // slot 0's.
  double ProcessRandom(double m, double phase, int32_t count, double rate,
                       const ZTransportInfo& transport);
  // Mode Envelope: the previous block's follower value mixed with m, then this block's analysis
  // of length samples (the mapped level becomes the next block's follower value).
  double ProcessFollower(double m, float** inputs, int32_t length, int32_t channels);
  // The follower's raw level x mapped by "FollowerMode" onto 0 .. 1.
  double MapFollowerLevel(double x) const;
  // Mode MIDI Envelope: triggers, the envelope's step over n samples, mixed with m.
  double ProcessEnvelope(double m, float** inputs, int32_t n, int32_t length, int32_t channels);
  // Action a of the envelope section (start, forced start, stop or ignore) at offset.
  void ApplyAction(int32_t action, double offset);
  // The envelope section's note triggers for a note that passed the set's MIDI part.
  void TriggerEnvelope(const ZMIDINoteEvent& event);
  // The source value v in 0 .. 1 through the shape window (projected) or onto -1 .. 1.
  double ProjectSource(double v, bool project, double phase, double interval) const;
  void OnEnabledChanged(ZParameterEvent* event);
  // For a set that is on and lacks it: ReserveRoom, and the detectors set up for what it made.
  // The caller holds the processing lock.
  void GrowRoom();
  // The growth that every set of the owner shares (one timer for them all), made with the
  // first; its run grows the room of each set under the processing lock.
  static std::shared_ptr<ZDeferredRedesign> SharedRoomGrowth(ZAudioPlugin& owner);
  // A time the budget sets back asks for no room: its admission is under way.
  void OnFollowerDetectorChanged(ZParameterEvent*) {
    FollowerDetectorDirty.store(true, std::memory_order_relaxed);
    if (!refusingRoom_) RequestAnalysisRoom();
  }
  void OnEnvelopeDetectorChanged(ZParameterEvent*) {
    EnvelopeDetectorDirty.store(true, std::memory_order_relaxed);
    if (!refusingRoom_) RequestAnalysisRoom();
  }
  // RMS length and peak hold in seconds, the delay in samples.
  struct AnalysisLengths {
    double RMSLength = 0.0;
    double PeakHold = 0.0;
    int32_t Delay = 0;
  };
  // The time settings the room is sized by (ZLFORoomBudget.cpp): the follower's RMS length,
  // hold and delay, the envelope's RMS length and hold; seconds, in that order.
  static constexpr size_t kRoomTimeCount = 5;
  using RoomTimes = std::array<double, kRoomTimeCount>;
  RoomTimes RoomTimesInForce() const;
  // Needs the analysis object.
  AnalysisLengths LengthsOf(const RoomTimes& times, double rate) const;
  AnalysisLengths LengthsInForce(double rate) const;
  // The bytes of storage lengths ask for at rate.
  static int64_t RoomBytesFor(const AnalysisLengths& lengths, double rate);
  // [not the audio thread] The lengths in force, when their room fits the instance's memory
  // budget with everything else the instance holds. Otherwise each time that grew goes back to
  // the value last admitted, or, when that no longer fits (a higher rate), to the largest that
  // does, in the order of RoomTimes; the load report and the log name each time set
  // back. None when not even the shortest times fit: the room stays as it is, the times that
  // take room go back to those last admitted, each told, and the same need is not asked again.
  std::optional<AnalysisLengths> AdmitAnalysisLengths(double rate);
  // [any thread] Whether the budget refused the room for the lengths in force at rate.
  bool AnalysisRoomRefused(double rate) const;
  // Sets time back to seconds and reports it: as running at seconds, or with off as off.
  void RefuseRoomTime(ZLFOTimeParameter& time, double seconds, bool off);
  // The growth, when the lengths in force lack room: at once off the audio thread.
  void RequestAnalysisRoom();
  // The sections' keys; the Reset forms bring a section that a load does not read back to
  // its defaults.
  void StoreFollower(const ZStoreContext& section);
  void ResetFollower();
  void StoreEnvelope(const ZStoreContext& element, bool loading);
  void StoreRandomizer(const ZStoreContext& element, bool loading);
  void StorePitch(const ZStoreContext& element, bool loading);
  void StoreMIDIReset(const ZStoreContext& element);
  void SetupFollowerParameters();
  void SetupEnvelopeParameters();
  void SetupRandomizerParameters();
  void SetupPitchParameters();
  void RegisterAudioSections(const ZString& main);
  // Gives up the link range parameters when none is a link target of the top-level plug-in.
  void PruneRangeParameters(const ZAudioPluginBase& top);

  ZAudioPlugin& owner_;
  std::unique_ptr<ZFollowerAnalyzer> analyzer_;
  // The mode the detector was last set up for.
  int32_t analyzerMode_ = kNormal;
  // Raised while the detector or the delay line keeps lengths older than its settings for want
  // of room.
  std::atomic<bool> windowsHeld_{false};
  // Stopped by the first set to go, so that no run reads a set that is gone.
  std::shared_ptr<ZDeferredRedesign> roomGrowth_;
  // The times whose room the budget last admitted, and the room's claim.
  RoomTimes admittedTimes_{};
  ZMemoryBudgetShare roomShare_;
  // The bytes of the room the budget refused whole, -1 while none is: read by the audio thread,
  // which must not ask for it again.
  std::atomic<int64_t> refusedRoomBytes_{-1};
  // The pitch detector's storage, claimed as its frame is set up.
  ZMemoryBudgetShare pitchShare_;
  // [not the audio thread] A frame ("FFT size") whose storage at rate (Hz) would take the
  // instance past its memory budget is refused: the setting goes down to the largest that fits,
  // reported. False when not even the smallest fits: the detector keeps what it has, the
  // refusal told once.
  bool AdmitPitchFrame(double rate);
  // [any thread] Whether the budget refused the frame in force at rate.
  bool PitchFrameRefused(double rate) const;
  // The frame the budget refused whole, 0 while none is.
  std::atomic<int32_t> refusedPitchFrame_{0};
  // What the pitch detector's frame for rate (Hz) would add to the storage it claims.
  int64_t PitchGrowthAt(double rate) const;
  bool refusingRoom_ = false;
};
