#pragma once
// ZAudioPlugin: the class every plug-in of the framework derives from: the product, every
// container and every processing module. On top of ZAudioPluginBase it owns the four standard
// parameters ("Bypass", the two oversampling choices and "HQ oversampling"), the class
// properties that a derived constructor sets before Initialize, the sub-objects built from them
// (multiparameters, modulator sets, controller mappings, arpeggiator, parameter lock), the
// per-channel lists, the oversampler and the latency-compensation delay lines, and the set-up
// for a sample rate and block size.
//
// Life: constructed (properties at their defaults, then set by the derived constructor) ->
// Initialize -> Setup and processing -> Uninitialize -> destroyed. A module is attached to its
// container (AttachChild) before its own Initialize runs.
//
// Threads: construction, initialisation and tear-down run on the host's main thread. Setup takes
// the processing lock, then the second (automation) lock; the audio thread only tries the
// processing lock. Where several locks are taken the order is: parameter-list lock of the root,
// processing lock, second lock; the editor lock is taken alone.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "core/ZEvent.h"
#include "core/ZString.h"
#include "dsp/blocks/ZBypassCrossfade.h"
#include "dsp/blocks/ZAutoGainControl.h"
#include "dsp/blocks/ZOutputLimiter.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAnalysisTaps.h"
#include "plugin/audioplugin/ZDelayLineList.h"
#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/audioplugin/ZRoutingGrowth.h"
#include "plugin/audioplugin/ZPluginDialogQueue.h"
#include "plugin/audioplugin/ZPluginFigures.h"
#include "plugin/audioplugin/ZPluginModulationParts.h"
#include "plugin/audioplugin/ZPluginOversamplingFilter.h"
#include "plugin/audioplugin/ZPluginSharedContext.h"
#include "plugin/audioplugin/ZSharedSettings.h"
#include "plugin/audioplugin/ZSurroundSettings.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/midi/ZMIDIMappingDispatch.h"
#include "plugin/parameters/ZModulationContext.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "platform/EmbeddedView.h"

struct ZStoreContext;
struct ZContextHeader;
struct ZMIDINoteEvent;
class ZProcessState;
class ZSignalChannels;

class ZDeferredRedesign;
class ZParameterLinkOwner;
class ZXMLItem;

// The payload of ParameterChangedEvent.
struct ZParameterChangedPayload {
  ZEventQueue* queue;
  int32_t index;
  double value;
};

// One item of the parameter context menu; a negative command stands for a separator.
struct ZParameterMenuItem {
  ZString text;
  ZString helpText;
  int32_t icon;
  int32_t command;
};

class ZAudioPlugin : public ZMIDIMappingDispatch<ZAudioPluginBase> {
 public:
  // A modulator set (modulation/ZLFO.h).
  class ZLFO;

  // Feature flags A.
  static constexpr uint8_t kModulationDisabled = 0x01;
  static constexpr uint8_t kTakesMIDI = 0x02;
  static constexpr uint8_t kEmitsMIDI = 0x04;
  // The bypass path hands the block's work buffers to ReceiveModuleSignal.
  static constexpr uint8_t kSendsModuleSignal = 0x20;
  static constexpr uint8_t kInheritedFeature = 0x80;
  // State flags B.
  static constexpr uint8_t kInitialized = 0x01;
  static constexpr uint8_t kInStoreLock = 0x02;
  // Feature flags C.
  static constexpr uint8_t kManyMultiParameters = 0x02;
  static constexpr uint8_t kMostMultiParameters = 0x03;
  static constexpr uint8_t kCreatedAsModule = 0x08;
  // Option flags D: bit 0 reads the MPE switches, bit 1 skips BeforeLoad, bit 3 takes the phase
  // synchronisation from the parent. A module takes bits 3, 5 and 7 from its container and keeps bit 4 only
  // while the container has it too.
  static constexpr uint8_t kModulationOffered = 0x80;
  static constexpr uint8_t kReadsMPE = 0x01;
  static constexpr uint8_t kSkipBeforeLoad = 0x02;
  static constexpr uint8_t kPhaseSyncFromParent = 0x08;
  static constexpr uint8_t kOptionsFromContainer = 0xA8;
  static constexpr uint8_t kOptionSharedWithContainer = 0x10;
  // Option flags E.
  static constexpr uint8_t kOffersModuleParameters = 0x04;
  static constexpr uint8_t kModuleJoinsParentMIDI = 0x08;
  static constexpr uint8_t kModulesKeepInputBuses = 0x10;
  // Option flags F.
  static constexpr uint8_t kOffersParallelization = 0x10;
  static constexpr uint8_t kParameterLockAllowed = 0x20;
  // Option flags G.
  static constexpr uint8_t kMultiParametersCreated = 0x02;
  static constexpr uint8_t kModuleMultiParametersOnly = 0x20;
  static constexpr uint8_t kCompactState = 0x40;
  // Option flags H.
  static constexpr uint8_t kOffersBypass = 0x10;
  static constexpr uint8_t kOffersAGC = 0x20;
  static constexpr uint8_t kOffersLimiter = 0x40;
  static constexpr uint8_t kOffersAuditionDifference = 0x80;
  // Option flags I.
  static constexpr uint8_t kOptionalFeature = 0x08;
  static constexpr uint8_t kHasArpeggiator = 0x20;
  static constexpr uint8_t kHasParameterLock = 0x80;
  // Option flags J.
  static constexpr uint8_t kOffersOversampling = 0x01;
  static constexpr uint8_t kKeepsOptionalFeatures = 0x08;
  static constexpr uint8_t kOffersSynchronizePhase = 0x40;
  static constexpr uint8_t kOffersSinc = 0x80;
  // Option flags K.
  static constexpr uint8_t kWideChannelFeature = 0x02;
  static constexpr uint8_t kModuleSideChainModulators = 0x04;
  static constexpr uint8_t kMultiParametersFirst = 0x08;
  // Option flags L.
  static constexpr uint8_t kShowReplacementLog = 0x02;
  // Bit 2 is the class's sleep switch; bit 3, its copy made by ResetSleepTimer, lets the
  // silence test put the plug-in to sleep.
  static constexpr uint8_t kSleepTimerHeld = 0x04;
  static constexpr uint8_t kSleepAllowed = 0x08;
  static constexpr uint8_t kModuleMaySleep = 0x10;
  static constexpr uint8_t kHasOutputCeiling = 0x20;
  static constexpr uint8_t kChooseOversampling = 0x40;
  static constexpr uint8_t kSettingsEstablished = 0x80;
  // Sleep state flags.
  // The two seconds of silence have passed; the countdown now counts the silence tail.
  static constexpr uint8_t kSleepTailStarted = 0x01;
  // Processing flags: the sleeping state changed.
  static constexpr uint8_t kSleepStateChanged = 0x02;

  // The channel-mode setting of a module.
  static constexpr int32_t kModuleChannelMode = 11;
  // The asleep marker of SleepCountdown: the first silent block puts the plug-in to sleep.
  static constexpr int32_t kAsleepCountdown = -100000000;
  // Modulator sets at or beyond HighIdLFOIndex number their host parameters from here.
  static constexpr int32_t kHighLFOIdBase = 90000;
  // The commands of the parameter context menu.
  static constexpr int32_t kParameterMenuReset = 1;
  static constexpr int32_t kParameterMenuHelp = 4;

  // --- Block state: what every block call reads ---
  // These stand first, right after the base's own block fields: a rack calls dozens of modules
  // per block, and each line of a module that a call touches is a likely cache miss.
  ZAudioPlugin* Parent = nullptr;
  // This plug-in's own record, or its container's when attached with shared records.
  ZSharedSettings* SharedSettings = &OwnSharedSettings;
  // Counted down by the blocks and restarted by a wake from any thread.
  std::atomic<int32_t> SleepCountdown{0};
  std::atomic<uint8_t> SleepFlags{0};
  // Saves, loads and the set-up write bits of this byte while the audio thread reads the sleep
  // bits of every block.
  std::atomic<uint8_t> OptionFlagsL{0x0E};
  uint8_t OptionFlagsJ = 0x2B;
  uint8_t SleepOnSilence = 1;
  // The factor in force, 1 ... 8, 16 ... 1024; written by the set-up.
  int32_t OversamplingFactor = 1;
  int32_t HostMaxBlockSize = 0;
  int32_t InternalBlockSize = 0;
  int32_t ProcessChannelCount = 2;
  // The channels the processing actually works on.
  int32_t ActiveChannelCount = 2;
  // The channel mode the set-up put in force (see ChannelMode) and the enabled channels among
  // the processed.
  int32_t EffectiveChannelMode = 0;
  int32_t EnabledChannelCount = 0;
  int32_t PreviousBlockLength = 0;
  double PreviousBeatPosition = -1.0;
  // Offset of the current sub-block within the processing-rate block.
  int32_t SubBlockPosition = 0;
  // The longest sub-block while modulation needs per-step values, and the one automation ramps
  // use in every case (UpdateModulatorBlockSize).
  int32_t ModulatorBlockSize = 0;
  int32_t SmallerBlockSize = 0;
  // The per-block work UpdateModulatorBlockSize found needed.
  bool LFOBlocksNeeded = false;
  bool MeterPassNeeded = false;
  bool AnimationPassNeeded = false;
  // The parts that asked for the meter pass in this block, in list order: most parts are no
  // meters, and the pass need not call each of them. Room for every part is reserved at set-up,
  // so a block never grows it; a block that finds too little room visits every part instead.
  std::vector<ZPluginModulationPart*> MeterPassParts;
  bool MeterPassListed = false;
  // Some multiparameter may move by itself (UpdateMultiParameterActivity); written on the
  // thread that changed a multiparameter's timing, read by the audio thread.
  std::atomic<bool> MultiParameterActivity{false};
  // Counts the changes that may set a multiparameter at rest moving (its value, its motion
  // state, the activity above); any thread counts them. Parts at rest are asked again only
  // after one, or while a part moves: a rack's hundred macros would otherwise be asked at
  // every block for nothing.
  std::atomic<uint32_t> MultiParameterChanges{0};
  void NoteMultiParameterChange() noexcept {
    MultiParameterChanges.fetch_add(1, std::memory_order_release);
  }
  // What the parts' last asking found, and the count it was made at [audio thread]. The count
  // has moved on from 0 before any part is asked: the activity is only ever set by a call that
  // counts.
  uint32_t PassesAskedAt = 0;
  uint8_t PassesAsked = 0;
  // Some modulator set is on and linked (UpdateModulatorsActive); written on the thread that
  // switched a set or replaced its links, read by the audio thread.
  std::atomic<bool> ModulatorsActive{false};
  bool LFOsEnabled = true;
  uint8_t AuditionDifference = 0;
  uint8_t SmartBypass = 1;
  // The "Limiter" setting as the last set-up took it over; the "AGC" setting as
  // UpdateLatencyCompensation last took it over.
  bool LimiterOn = false;
  bool AGCOn = false;
  // Off, every block takes the general path, whose bits ProcessLean must give.
  bool LeanBlocks = true;
  // The state of "Bypass", bound to it at construction: IsBypassOn is Bypass.IsOn() without the
  // parameter's own lines.
  std::atomic<bool> BypassState{false};
  bool IsBypassOn() const noexcept { return BypassState.load(std::memory_order_relaxed); }
  // Bypass state and the progress of its last change.
  ZBypassCrossfade BypassFade;

  explicit ZAudioPlugin(const ZPluginCreationContext& context);
  ~ZAudioPlugin() override;

  // --- Life [main thread] ---
  // Creates the parameters and sub-objects, builds the host parameter list and starts undo
  // recording for a top-level plug-in.
  void Initialize() override;
  void Uninitialize() override;
  virtual void AfterInitialize() {}
  // Settles the final properties; derived classes create their own parameters in their
  // override and call this one.
  virtual void CreateParameters();
  // Sizes the per-channel lists and creates the sub-objects the properties ask for.
  virtual void SetupChannelMasks();
  // Makes module a module of this plug-in and initialises it.
  void AttachChild(ZAudioPlugin* module, bool forwardLatency);
  // Called on a module whose container gives its modules locks of their own: the module passes
  // that on to its own modules and gets two new reader-writer locks as its processing and second
  // lock, so that its blocks run under shared holds of its own locks.
  void CreateChildLocks();

  // --- Set-up and latency ---
  // Runs Setup_Locked under the processing lock and the second lock once a rate is known; a
  // module's waits while its root defers module set-ups.
  void Setup() override;
  void Setup_Locked() override;
  // Re-runs the set-up and reports the resulting latency to the host.
  void UpdateLatency();
  // Hands this (parent) plug-in's set-up values to a module; with setup, sets it up.
  void ConfigureChild(ZAudioPlugin* child, bool setup);
  // Prepares the analysis displays for the processing rate while they are active (force: also
  // while they are not).
  virtual void SetupAnalysisTaps(bool force);
  // Before a settings load: empties the modulation links and resets the controller mappings.
  void PrepareLoad(const ZStoreContext& context);
  // Own tail in samples at the processing rate; -1 for none.
  virtual int32_t GetTail() const { return -1; }
  virtual void ResetBeforeSetup() { ResetArpeggiator(); }
  void ResetModulatorState() override { ResetArpeggiator(); }
  void ResetArpeggiator();
  virtual void NotifyRoot(int32_t a, int32_t b, int32_t c);
  // Cancels a pending latency check (a container also each module's).
  virtual void CancelLatencyCheck() { ZAudioPluginBase::CancelLatencyCheck(); }
  virtual double GetOutputCeiling() const;

  // --- Lifecycle services ---
  void DestroyPluginWindow();
  // The factor the choices select: "Oversampling (normal)", and while rendering offline the
  // larger of it and "Oversampling (offline)". The set-up puts it in force (OversamplingFactor).
  int32_t GetOversamplingFactor() const override;
  // Selects the "Oversampling (normal)" entry of the factor.
  void SetOversamplingFactor(int32_t factor);
  // What this plug-in's own factor would add to its memory at 1x (detail::OversamplingNeed) at
  // the rate and channels of its set-up; for the top plug-in, what the whole rack adds.
  int64_t OversamplingNeedAt(int32_t factor) const;
  // The same at the rate (Hz) its container runs it at.
  int64_t OversamplingNeedAtRate(int32_t factor, double rate) const;
  // [set-up] What the rooms the plug-in sizes by its processing rate beyond that estimate would
  // add to what they hold, run at processingRate (Hz); the factor's admission counts it.
  virtual int64_t RoomGrowthAt(double /*processingRate*/) { return 0; }
  // [any thread] What the instance's memory budget (detail::kOversamplingBudgetBytes) has given
  // out: every module's factor in force, the room that every module and modulation part holds
  // for its settings, as their shares claim it, and the routing lines' share
  // (RoutingLinesShare), or what they hold with the growth admitted for them but not yet laid
  // (RoutingLinesCounted) when that is more. A claim that grows asks with its own share taken
  // off.
  int64_t MemoryBudgetUsed() noexcept;
  // [the holder's set-up or growth] Makes share claim bytes of the instance's budget.
  void ClaimMemoryBudget(ZMemoryBudgetShare& share, int64_t bytes) noexcept;
  // [any thread] What the instance's routing lines hold: every rack's stage delays, every
  // multiband container's band and dry delays, and every plug-in's latency-compensation lines
  // and gain control delay.
  int64_t RoutingLinesHeld() noexcept;
  // [any thread] The routing lines' share of the budget at the instance's host rate
  // (detail::RoutingLinesShare).
  int64_t RoutingLinesShare() noexcept;
  // [the lines' sizing] Makes share claim bytes of routing lines.
  void ClaimRoutingLines(ZMemoryBudgetShare& share, int64_t bytes) noexcept;
  // [any thread] What the routing lines hold and the growth admitted for them that they have
  // not laid yet.
  int64_t RoutingLinesCounted() noexcept;
  // [set-up] Makes reservation hold bytes of routing growth the budget let through, until the
  // top plug-in's set-up has laid the lines.
  void ReserveRoutingGrowth(ZRoutingGrowthReservation& reservation, int64_t bytes) noexcept;
  // [set-up] The bytes the routing lines that delay by this plug-in's latency would grow by for
  // samples more of it, estimated from above: its own compensation lines and gain control
  // delay, and at every level above it the lines the container aligns by a member's latency
  // (LatencyAlignedLines) and its compensation lines, each at its level's rate. The samples
  // count at the plug-in's processing rate, or with hostRate at the rate its container runs it
  // (an oversampling filter's latency).
  int64_t RoutingLinesFor(int32_t samples, bool hostRate = false);
  // [set-up] What routing lines of lineBytes more would add to the instance's count: past the
  // unused part of the routing lines' share only.
  int64_t RoutingGrowthOf(int64_t lineBytes) noexcept;
  // [set-up] Whether routing lines of lineBytes more fit the budget, reservation's own part
  // asked for again rather than beside them; when they do, reservation holds them (the most of
  // its asks until the lines are laid).
  bool AdmitRoutingGrowth(ZRoutingGrowthReservation& reservation, int64_t lineBytes) noexcept;
  // [set-up] Sets list back to the entry in force and reports the refusal of the one asked for,
  // for want of memory for use.
  void RefuseChoice(ZSwitchParameter& list, int32_t inForce, const ZString& use);
  // [set-up] RoutingGrowthOf(RoutingLinesFor(samples)).
  int64_t RoutingGrowthFor(int32_t samples) { return RoutingGrowthOf(RoutingLinesFor(samples)); }
  // [set-up] The channel lines of this container's routing that the latency of member (one of
  // its modules) delays: none but a rack's stage delays and a multiband container's band and
  // dry delays.
  virtual int32_t LatencyAlignedLines(const ZAudioPlugin& /*member*/) const { return 0; }
  // [set-up] Tells the load report and the log that setting was refused at wanted (its text)
  // for want of memory for use ("oversampling"), and runs at admitted; the setting named by its
  // module as the product's list shows it.
  void ReportRefusedSetting(const ZParameter& setting, const ZString& wanted,
                            const ZString& admitted, const ZString& use);
  // Creates the oversampler when the factor in force needs one; with configure, sets it up.
  void EnsureOversampler(bool configure);
  int32_t UpdateOversampler() override;
  int32_t GetTotalLatency();
  // The total latency with the oversampling filter as it stands: nothing is built.
  int32_t GetLatencyInForce() const override;
  // The figure in force that an own latency of ownLatency samples (at the oversampled rate)
  // gives with the oversampling as it stands.
  int32_t LatencyInForceFor(int32_t ownLatency) const;
  // The total latency, or 0 while "EnableLatencyReporting" is off.
  int32_t GetReportedLatency();
  bool IsLatencyReportingEnabled() const override { return EnableLatencyReporting != 0; }
  int32_t GetTailSize();
  // Sizes the latency-compensation delay lines (SizeLatencyCompensation) and sets the gain
  // control up for the total latency.
  void UpdateLatencyCompensation();
  // [set-up, or with the processing lock] Sizes the latency-compensation delay lines for the
  // figures in force; with LatencyCompensationRoom the lines (and the gain control's delay)
  // exist while their figure is 0 too and keep storage for it beyond the figure.
  void SizeLatencyCompensation();
  // [audio thread] After the own figure moved inside a block: the lines, and the gain control's
  // measuring delay, take their new lengths within their storage. A shape beyond it changes
  // nothing until the next sizing.
  void RetuneLatencyCompensation();
  // Sets up again under both locks and reports the latency.
  virtual void Restart();
  void ResetSleepTimer() override;
  // True when "Bypass" changed.
  virtual bool SetBypass(bool on);
  void AdjustChannelCount(int32_t& count) override;
  int32_t GetDefaultChannelCount() const override { return MaxChannels; }
  virtual void UpdateMaxBlockSize();
  virtual void CollectPlugins(std::vector<ZAudioPlugin*>& list) { list.push_back(this); }
  // [main thread, or under the parameter-list lock] This plug-in and every one below it, at
  // every depth, each once.
  void CollectPluginTree(std::vector<ZAudioPlugin*>& tree);
  // A class that needs something before it can process (a loaded resource) answers false until
  // then; ReadyFlag set counts as ready whatever it answers.
  virtual bool IsReady() const { return true; }
  bool ReadyFlag = false;
  // Empties the host parameter list; true when a modulator set or multiparameter reports
  // something its own ClearAndTest dropped.
  virtual bool ClearAndTest();
  // Container hooks: a container passes them to each module; the second sums their answers.
  virtual void ForwardValue(int32_t /*value*/) {}
  virtual int32_t ForwardValues(int32_t /*a*/, int32_t /*b*/) { return 0; }
  virtual void NotifyModules() {}
  // A container's load creates modules, which takes the root's locks.
  virtual bool BuildsModulesOnLoad() const { return false; }
  bool HasAncestorNamed(const ZString& name) const;
  // Whether the parent plug-in's class (host) name is name: accents folded, case kept, whole
  // names; false without a parent. Known from the moment a container attaches the module, so
  // a module asks it in CreateParameters, never in its constructor.
  bool IsParentClass(const ZString& name) const;
  // [audio thread] One rate and phase per sync group within a block; true when the caller's
  // rate differed from the group's (a given parameter then shows the group's rate in Hz).
  bool SyncSharedRate(double& phase, double& rate, int32_t length, ZParameter* parameter);
  static bool SyncRate(ZRateSyncRecord* records, int32_t group, double& phase, double& rate,
                       int32_t length);

  // --- Host parameter list and parameter services ---
  void RebuildParameters(bool resolveLinks) override;
  void BuildHostParameterList() override;
  void RegisterStandardParameters();
  void RegisterChildParameters(ZAudioPlugin* module, const ZString& prefix, bool clearListedFirst);
  virtual bool RefreshHostParameters();
  virtual void MoveMultiParametersFirst();
  int32_t RebuildHostParameters(bool showLog);
  // The rebuild a container runs for each module and then for itself, showing the log.
  virtual int32_t RebuildHostParameters() { return RebuildHostParameters(false); }
  void OnParameterEdited(int32_t index, double value) override;
  virtual void NotifyParameterChanged(int32_t index, double value);
  bool IsParameterModulated(const ZParameter* parameter) const override;
  void ResolveParameterLinks() override;
  // Appends text to the replacement log of this plug-in's shared settings, then empties the
  // log (shown first when asked and an editor is open).
  void LogParameterReplacement(bool show, const ZString* text = nullptr);
  // A link source's preset load under lock, between an emptied replacement log and its report:
  // the links are replaced whole or stay. Never throws.
  bool LoadLinkPreset(ZParameterLinkOwner& source, ZLockable& lock, const ZXMLItem& node);
  void BuildParameterMenu(int32_t index, std::vector<ZParameterMenuItem>& items);
  void HandleParameterMenuChoice(int32_t index, int32_t command);

  // --- Configuration files ---
  // "GlobalConfiguration.xml": the module's per-user file, or with fromNamedFolder the one in
  // the user data folder named after the plug-in.
  void LoadGlobalConfiguration(ZXMLItem& item, bool fromNamedFolder) const;
  void SaveGlobalConfiguration(ZXMLItem& item) const;

  // --- Block processing [audio thread] (ZAudioPluginProcessing.cpp) ---
  // Host blocks longer than this (or than the set-up's maximum) are processed as consecutive
  // pieces, so that no scratch copy grows with the host's block length.
  static constexpr int32_t kMaxPieceLength = 4096;
  // Channel-pointer slots of the working arrays (buses x stride); a plug-in with more passes
  // its input through.
  static constexpr int32_t kMaxChannelPointers = 64;
  // The longest block ProcessBasicPlugin is handed, in processing-rate samples: what set-ups
  // size per-block storage for.
  int32_t GetMaxProcessLength() const;

  // With the processing lock held; count in host-rate samples.
  void ProcessOversampled(float** inputs, float** outputs, int32_t count,
                          const ZTransportInfo& info) override;
  // Fills the transport record from the host's, advancing it by the previous block where the
  // host gave no value.
  void UpdateTransport(const ZTransportInfo& info) override;
  // Cuts the block (processing-rate samples) at queued MIDI events, automation events and
  // modulation steps, and runs ProcessAudio for each piece.
  void ProcessSubBlocks(float** inputs, float** outputs, int32_t count);
  // True when the bypass, pass-through, AGC, limiter, oversampling, channel-mode and audition
  // steps would leave a one-piece block alone: ProcessLean then gives it the same bits.
  bool RunsLean(int32_t inputBuses) const noexcept;
  void ProcessLean(float** inputs, float** outputs, int32_t count, int32_t inputBuses,
                   int32_t outputBuses);
  // Whether a block's inputs are kept aside before processing: in place, or seen through the
  // channel mode, while the scratch holds them.
  bool CopiesDryInputs(float** inputs, float** outputs, int32_t inputBuses, int32_t outputBuses,
                       int32_t channels) const noexcept;
  // Dispatches the queued MIDI events due now; returns the length of the sub-block that may be
  // processed before the next one (at most limit).
  int32_t DispatchMIDIEvents(int32_t limit, bool boundByAutomation);
  void ProcessAudio(float** inputs, float** outputs, int32_t count);
  void ProcessAudio_Prepare(float** inputs, int32_t count);
  void ProcessAudio_Finish(int32_t count);
  // Decides which modulation work the next blocks need and how far apart their steps lie.
  virtual void UpdateModulatorBlockSize(int32_t count);
  // [any thread] Whether some multiparameter may need per-block work at all.
  void UpdateMultiParameterActivity();
  // Whether some modulator set is on and has a link, on the thread that switched a set or
  // replaced its links; a set that drives nothing computes nothing.
  void UpdateModulatorsActive();
  void AdvanceWhileAsleep(int32_t samples) override;
  // [any thread] The tempo of this plug-in's last processed block (120 before the first); the
  // editor turns note lengths into milliseconds with it.
  double GetLastTempo() const noexcept { return LastTempo.load(std::memory_order_relaxed); }

  // --- Bypass, pass-through channels and output limiter (ZAudioPluginBypass.cpp) ---
  // [audio thread] Replaces the processed outputs by the inputs of the first
  // ProcessChannelCount channels, or crossfades towards them while a bypass change fades;
  // with delayed, the inputs go through DryDelays so that both sides line up.
  void ApplyBypass(float** inputs, float** outputs, int32_t count, bool delayed);
  // A container's hook for a module's signal; the base ignores it.
  virtual void ReceiveModuleSignal(ZAudioPlugin* /*sender*/, float** /*channels*/,
                                   int32_t /*count*/, int32_t /*channelCount*/) {}

  // --- MIDI (ZAudioPluginMIDI.cpp) ---
  // The controller assignments' and note controllers' settings in the plug-in's settings
  // element (nothing for a plug-in without them). [main thread, under the store locks]
  virtual void StoreControllers(const ZStoreContext& context);
  // [audio thread] Forwards, then posts OnProgramChangeRequest (channel x 256 + program) to
  // the global queue while ProgramChangeSwitch is on.
  void ProcessProgramChange(int32_t offset, double time, int8_t channel,
                            uint8_t program) override;
  // [audio thread] To the host, at the message's place in the host block.
  void SendMIDIEvent(int32_t offset, const uint8_t* message) override;

  // --- Channel modes (ZAudioPluginChannels.cpp) ---
  // [audio thread] Called for each channel that a stereo channel mode leaves unprocessed, after
  // it got its pass-through signal (or silence).
  virtual void ProcessBypassed(float* /*channel*/, int32_t /*count*/, int32_t /*channelIndex*/) {}
  // Stores or loads count doubles as "prefix<first + i>"; a value within 1e-10 of the default is
  // not written. A load reads a sub-item of that name (its "value") before an attribute.
  static void StoreDoubleArray(const ZStoreContext& context, double* values, int32_t count,
                               const ZString& prefix, int32_t first, double defaultValue);
  // The "ChannelMode" setting by its stored name; false (nothing changed) for an unknown name.
  bool SetChannelModeName(const ZString& name);
  ZString GetChannelModeName() const;

  // --- Gain, pan and mix helpers for modules (ZAudioPluginMixHelpers.cpp) ---
  // [audio thread] Each reads its parameters once per block when they are steady and per sample
  // when they are modulated per sample, and works on the first ActiveChannelCount channels;
  // with add, the result is added to the outputs instead of written.
  using ZAudioPluginBase::ApplyPan;
  using ZAudioPluginBase::ApplyStereoWidth;
  using ZAudioPluginBase::MixDryWet;
  // A gain in dB, times factor, on at most maxChannels channels.
  void ApplyModulatedGain(ZModulationContext* context, ZSimpleParameter& gain, float** inputs,
                          float** outputs, int32_t count, float factor = 1.0f,
                          int32_t maxChannels = 2147483647);
  // The square of a linear gain.
  void ApplySquaredGain(ZModulationContext* context, ZSimpleParameter& gain, float** inputs,
                        float** outputs, int32_t count, bool add);
  // The squared linear gain and a balance of -1 ... 1 on a stereo pair.
  void ApplyGainAndBalance(ZModulationContext* context, ZSimpleParameter& gain,
                           ZSimpleParameter& balance, float** inputs, float** outputs,
                           int32_t count, bool add);
  // A pan of -1 ... 1 whose sides are scaled by the pan law (dB, 6 = none).
  void ApplyPan(ZModulationContext* context, ZSimpleParameter& pan, ZSimpleParameter& law,
                float** inputs, float** outputs, int32_t count, bool add);
  // In place: 0 unchanged, -1 mono, 1 twice as wide, with loudness compensation.
  void ApplyStereoWidth(ZModulationContext* context, ZSimpleParameter& width, float** channels,
                        int32_t count);
  // outputs hold the processed signal; a mix of 1 leaves them alone.
  void MixDryWet(ZModulationContext* context, ZSimpleParameter& mix, float** dry,
                 float** outputs, int32_t count, bool equalPower);
  // Cutoff frequencies in Hz from a frequency in octaves, at frequencies[0], [step], [2 step]
  // ... (step <= 0: the control step); true when they vary over the block, false when only
  // entry 0 holds one. frequencies may be null when only the answer is wanted.
  bool ComputeFilterFrequencies(ZModulationContext* context, double* frequencies, int32_t count,
                                ZSimpleParameter& frequency, ZSimpleParameter& mode,
                                int32_t step, ZSimpleParameter* keytrack);

  // --- Sleep on silence (ZAudioPluginSleep.cpp) ---
  // [any thread] The process-wide "PluginSleepOnSilence" option of the global settings (on by
  // default); sleeping needs it and the plug-in's own "SleepOnSilence".
  static bool IsSleepOnSilenceEnabled() noexcept;
  static void SetSleepOnSilenceEnabled(bool on) noexcept;
  bool SleepOnSilenceApplies() const override;
  // [audio thread] After a processed block: counts silence down; true while asleep.
  bool CheckSleepOnSilence(float** inputs, float** outputs, int32_t count);
  void TrackSilence(float** inputs, float** outputs, int32_t count) override {
    CheckSleepOnSilence(inputs, outputs, count);
  }
  // [any thread] Wakes this plug-in and its containers up to the top; returns the top-level
  // one's countdown.
  int32_t WakeFromSleep();
  bool IsSleeping() const;
  // Samples of silence the class needs after the two seconds before it may sleep.
  virtual int32_t GetSilenceTail() { return 0; }
  virtual bool CanSleep() { return true; }

  // --- Locked module processing (ZAudioPluginModuleLocking.cpp) ---
  // [audio thread] Called on a module by its container: the module's direct processing under
  // the module's own locks, tried and never waited for. Returns ProcessModuleDirect's result, or
  // 0 with the first ProcessChannelCount channels of every output bus zeroed when the module's
  // processing lock is busy (a set-up holds it). a and b are the container's own arguments,
  // passed on unchanged; shareLock counts this call among the second lock's active users.
  int32_t ProcessChildLocked(void* a, void* b, float** inputs, float** outputs, int32_t count,
                             bool shareLock);
  // The module's direct processing path; kNotHandled lets the container process the module.
  static constexpr int32_t kNotHandled = 3;
  virtual int32_t ProcessModuleDirect(void* /*a*/, void* /*b*/, float** /*inputs*/,
                                      float** /*outputs*/, int32_t /*count*/,
                                      bool /*shareLock*/) {
    return kNotHandled;
  }

  // --- Processing-state records (ZProcessState.h) ---
  // A container that runs this plug-in once per signal path keeps one record per path: with
  // null memory the answer is the record's size in bytes (0: no records); with memory of that
  // size the record is built there, its ZProcessState base first.
  virtual size_t CreateProcessState(void* /*memory*/) { return 0; }
  // [set-up] Prepares a record this plug-in built for the current rate and channel count.
  virtual bool SetupProcessState(ZProcessState& /*state*/) { return true; }
  // [audio thread] One block with the given record instead of the plug-in's own state; the
  // configuration is only read. 0 when done, kNotHandled without records.
  virtual int32_t ProcessWithState(ZModulationContext* /*context*/, ZProcessState& /*state*/,
                                   float** /*inputs*/, float** /*outputs*/, int32_t /*count*/) {
    return kNotHandled;
  }

  // --- Processing contexts (plugin/containers/ZProcessContext.h) [audio thread] ---
  // The defaults of a plug-in without per-run state; the module hosts override them.
  // The context's size in bytes (0: none needed); with a buffer of that size, builds it there.
  virtual int32_t BuildProcessContext(void* /*buffer*/) { return 0; }
  // Whether the plug-in takes part in the note on this context.
  virtual bool StartNoteInContext(const ZMIDINoteEvent& /*note*/, ZContextHeader& /*context*/) {
    return true;
  }
  // Event 0 to 3 (A to D) of the run on this context.
  virtual void ContextEvent(int32_t /*which*/, int64_t /*argument*/,
                            ZContextHeader& /*context*/) {}
  // Once per block before the contexts are processed.
  virtual void PrepareContextBlock(int32_t /*length*/) { PrepareBlock(); }
  virtual void FinishContextBlock(int64_t /*argument*/) {}

  // --- Level and gain signals (ZAudioPluginSignals.cpp) [audio thread] ---
  // The signal requests, bits of the plug-in flags: a dynamics module asks for its gain and
  // level traces to be passed on.
  static constexpr uint8_t kRequestsGainSignals = 0x20;
  static constexpr uint8_t kRequestsLevelSignals = 0x40;
  // [any thread] The process-wide metering switch (on by default): without it no signal is
  // passed on and no meter is fed.
  static bool IsMeteringEnabled() noexcept;
  static void SetMeteringEnabled(bool on) noexcept;
  // A module's per-sample gain traces of a block (null traces count as unity gain): appended to
  // the receivers its container registered, then, with the gain-signal request set, handed to
  // the parent's ReceiveGainSignals.
  void SendGainSignals(const float* const* traces, int32_t count, int32_t channels);
  // The level traces, to the parent's ReceiveLevelSignals under a try of the editor lock (a
  // busy lock skips the block).
  void SendLevelSignals(const float* const* traces, int32_t count, int32_t channels);
  // A module's signals; the base ignores them.
  virtual void ReceiveGainSignals(ZAudioPlugin& /*source*/, const float* const* /*traces*/,
                                  int32_t /*count*/, int32_t /*channels*/) {}
  virtual void ReceiveLevelSignals(ZAudioPlugin& /*source*/, const float* const* /*traces*/,
                                   int32_t /*count*/, int32_t /*channels*/) {}
  // Called when the plug-in's own gain signals of a block are ready; the base does nothing.
  virtual void MixGainSignals(int32_t /*channels*/, int32_t /*count*/) {}
  // Where SendGainSignals copies the traces; set by the container that owns the storage, null
  // while none does.
  ZSignalChannels* GainSignalReceivers = nullptr;

  // --- Host queries ---
  // The current program's name; a "~" separates a bank prefix that hosts are not shown.
  virtual ZString GetProgramName() const { return {}; }
  // The host renamed the instance's channel or moved its project. [main thread]
  virtual void OnHostChannelInfoChanged() {}
  // The name of key on channel (-1 and -1 ask whether the plug-in names keys at all).
  virtual bool GetMIDIKeyName(int32_t /*channel*/, int32_t /*key*/, ZString& /*name*/) {
    return false;
  }

  // --- Editor (ZAudioPluginEditor.cpp) [main thread] ---
  // The window lives from the first CreateEditor to DestroyPluginWindow; a host's close only
  // detaches it. True when the plug-in has its window after the call.
  bool CreateEditor();
  // Whether the plug-in has an editor at all; a plug-in class with one overrides it.
  virtual bool PrepareEditor() { return false; }
  // The editor window a host embeds, named name; null for a plug-in without one.
  virtual std::unique_ptr<platform::EmbeddedView> CreatePluginWindow(const ZString& name);
  void InitializeEditorWindow();
  // The window's native window inside the host's parent window; false when it cannot be made.
  bool CreateEditorNativeWindow(platform::WindowHandle parent);
  // Open only sets the flag; close also hides, detaches and drops the native window.
  void SetEditorOpen(bool open);
  virtual void OnEditorClosing() {}
  // The analysis displays (under their lock), the multiparameters' editor controls.
  virtual void DestroyEditorContents();
  // Deletes every analysis display under the display lock (which the audio thread only tries)
  // and the multiparameters' editor controls: what an editor rebuild starts from.
  void ClearEditorControls();
  platform::EmbeddedView* GetPluginWindow() const noexcept { return PluginWindow.get(); }
  // One of the windows the editor opens, by its name, drawn off screen over the editor into a
  // PNG file at path (UTF-8): kUnknownWindow when the plug-in's editor has no window of that
  // name, kFailed when the editor is open in a host or the picture could not be drawn or
  // written.
  enum class WindowShot { kWritten, kUnknownWindow, kFailed };
  virtual WindowShot WriteEditorWindowScreenshot(const char* /*path*/, const char* /*window*/) {
    return WindowShot::kUnknownWindow;
  }
  // Editor dirty bits, set from any thread and taken by ProcessUpdate on the GUI thread.
  static constexpr uint8_t kEditorRefreshValues = 0x01;
  static constexpr uint8_t kEditorRebuild = 0x02;
  std::atomic<uint8_t> EditorDirty{0};
  // The plug-in has an editor window of its own or an embedded editor; the editor sets these.
  virtual bool HasEditorWindow() const { return PluginWindow != nullptr; }
  // Repaints the editor's controls from scratch (the editor overrides it). [GUI thread]
  virtual void RebuildEditor() {}
  // [GUI thread] A layout pass over the open editor and a repaint, respectively a repaint;
  // nothing while no editor is open (the editor overrides them).
  virtual void RelayoutEditor() {}
  virtual void RepaintEditor() {}

  // --- Editor updates and analysis taps (ZAudioPluginEditorUpdate.cpp) ---
  // [GUI thread] The modulators' and displays' refresh while the editor is shown, then the
  // pending editor rebuild or value refresh. "Could not acquire lock." from the display lock
  // passes on.
  void ProcessUpdate() override;
  virtual void ProcessUpdateIfEditorShown();
  // [audio thread] Hands what the taps gathered to their displays and empties the taps. The
  // display lock is only tried: while the GUI thread holds it the taps keep their data.
  void FeedAnalysisTaps();
  // [GUI thread] Asks every running analyser's views and every pitch display to repaint.
  void RefreshAnalysisDisplays();
  // [audio thread] To MIDITarget, with this plug-in's sub-block position added to offset;
  // nothing without a target.
  virtual void ForwardMIDIWithOffset(int32_t offset, uint32_t message, double time);

  // --- Settings document (ZAudioPluginStore*.cpp) [main thread] ---
  // The program version written as "Version".
  static constexpr int32_t kProgramVersion = 67072;
  // One routine writes (context storing) or reads the plug-in's settings element. Callers hold
  // the locks they need; StoreLock is the locked entry.
  void Store(ZStoreContext& context) override;
  // The host state: the full settings document, or the compact form for classes that use it.
  virtual void StoreState(ZStoreContext& context);
  // Stores, or loads under the plug-in's locks. A load that fails part-way puts the previous
  // settings back before its ZException passes on.
  void StoreLock(ZStoreContext& context, bool resetUndo, bool notify) override;
  bool RestoresFailedLoad() const override { return true; }
  // StoreLock for a module's element inside a container's document: a module keeps its global
  // settings inside a container preset unless the document is a preset for modules.
  void StoreModuleState(ZStoreContext& context);
  // The settings of this instance in its project (channel mode, bypass, oversampling ...);
  // never part of a preset.
  virtual void StoreGlobal(ZStoreContext& context);
  // The compact host state: global settings, engine options and the multiparameter values.
  void StoreCompact(ZStoreContext& context);
  void StoreEngineOptions(const ZStoreContext& context);
  void StoreMIDIControllerSlots(const ZStoreContext& context);
  // Between the two passes of a load.
  virtual void OnSettingsRead() {}
  virtual void BeforeLoad() {}
  virtual void FindMissingResources() {}
  // The set-up of the loaded settings, then AnnounceLoadedSettings.
  void OnSettingsLoaded() override;
  // What follows a load once the tree is set up for it: the host and the editor learn the
  // values. It needs none of the plug-in's locks, so a locked load runs it after their release.
  virtual void AnnounceLoadedSettings();
  // The tree's automation-refresh round for the announce of plugin and the modules in it,
  // opened unless one is open; the scope that opened it closes it. Every list above a module
  // holds its parameters again: in one announce each parameter's refresh fires once.
  class AnnounceRound {
   public:
    explicit AnnounceRound(ZAudioPlugin& plugin);
    ~AnnounceRound();
    AnnounceRound(const AnnounceRound&) = delete;
    AnnounceRound& operator=(const AnnounceRound&) = delete;

   private:
    ZAudioPlugin* root_;
  };
  // Loading code anywhere in the tree reports a resource it could not find; the outermost load
  // posts them as one dialog for the GUI thread.
  void AddMissingResource(const ZString& name);
  void ReportMissingResources();
  // Appends a problem found while loading to the tree's load report (after two line feeds when
  // the report holds something; the first problem gives the report its title) and to the
  // diagnostic log. Loads report here and never show a box themselves.
  void AddLoadMessage(const ZString& text, const ZString& title);
  // After the outermost load: the load report of the tree, when it holds anything, goes to the
  // editor as one dialog request (the load itself never shows one).
  void ReportLoadMessages();

  // Requests for the editor's GUI thread; a load never shows a dialog itself.
  ZPluginDialogQueue PendingDialogs;

  // The block hook, before each block's processing [audio thread] and at the end of a set-up:
  // performs a pending reset of the processing. Modules that analyse their parameters per
  // block extend it and call this first.
  virtual void PrepareBlock();
  // The settings without the keys that a product class adds in its own Store; a container
  // stores its modules this way.
  virtual void StoreInner(ZStoreContext& context) { Store(context); }
  // What the plug-in keeps beside its parameters (drawn shapes and curves, filter slopes,
  // switches and panels that are no parameters), in both directions, into or from the context's
  // item. Store runs it with the parameters; a container whose state holds the parameters
  // elsewhere stores and loads these alone. A load of an item without them puts the plug-in's
  // own defaults back. The base keeps nothing.
  virtual void StoreModuleData(const ZStoreContext& /*context*/) {}
  // The factors by which the plug-in scales its input and its output (1 where it has no gain
  // stage of its own).
  virtual float GetInputGainFactor() const { return 1.0f; }
  virtual float GetOutputGainFactor() const { return 1.0f; }
  // Lets the open editor refresh its values; nothing while no editor is shown. [any thread]
  // On the audio thread it only marks the top plug-in's refresh bit, which its editor tick takes.
  virtual void RefreshEditorValues();

  ZAudioPluginBase* GetParent() const override { return Parent; }
  ZAudioPlugin* GetRoot() noexcept;
  bool IsInitialized() const noexcept { return (StateFlagsB & kInitialized) != 0; }
  bool IsChildPlugin() const noexcept { return ChildPlugin; }
  bool IsOffline() const noexcept { return (GetRunFlags() & kRunOffline) != 0; }
  bool IsModulationDisabled() const noexcept { return (FeatureFlagsA & kModulationDisabled) != 0; }
  double GetProcessingSampleRate() const noexcept { return ProcessingSampleRate; }
  ZSharedSettings& GetSharedSettings() noexcept { return *SharedSettings; }

  // --- Class properties, set by derived constructors before Initialize ---
  int32_t MinChannels = 1;
  int32_t MaxChannels = 8;
  uint8_t FeatureFlagsA = 0x08;
  uint8_t StateFlagsB = 0x30;
  uint8_t FeatureFlagsC = 0x30;
  int32_t MultiParameterCount = 4;
  int32_t FullMultiParameterCount = 0;
  // The default of a multiparameter's "GUISameRow"; the rack plug-in classes set it.
  bool MultiParametersSameRowByDefault = false;
  // Stepped multiparameters that allow it move continuously.
  bool SteppedMultiParametersContinuous = false;
  // Multiparameters flagged GUIAdvanced are enabled and shown only while this is set.
  bool ShowAdvancedMultiParameters = false;
  // While above 0, stores and loads take no whole-settings undo step of their own: an operation
  // that records one step for everything it does raises it around its work.
  std::atomic<int32_t> SettingsUndoDepth{0};
  // The plug-in versions with which multiparameters register their host entries: the first
  // ReservedCount keep a reserved code for their value; Version applies from VersionStart on;
  // Legacy selects the older floors; Extended also lists the companion parameters.
  struct MultiParameterHostVersions {
    int32_t ReservedCount = 0;
    int32_t Version = 0;
    int32_t VersionStart = 0;
    bool Legacy = false;
    bool Extended = false;
  };
  MultiParameterHostVersions MultiParameterVersions;
  int32_t LFOCount = 0;
  int32_t HighIdLFOIndex = 2147483647;
  int32_t ControllerCount = 32;
  // At most this many channels go to ReceiveModuleSignal.
  int32_t ModuleSignalChannels = 8;
  // The input-copy option: each sub-block's input is copied before the processing and handed
  // to ReceiveModuleSignal after it (at most ModuleSignalChannels channels). Set before the
  // first set-up.
  bool CopiesInput = false;
  uint8_t OptionFlagsD = 0x14;
  uint8_t OptionFlagsE = 0x1E;
  uint8_t OptionFlagsF = 0x28;
  uint8_t OptionFlagsG = 0x15;
  uint8_t OptionFlagsH = 0x78;
  uint8_t OptionFlagsI = 0x9D;
  uint8_t OptionFlagsK = 0x37;

  // --- Standard parameters and engine switches ---
  ZSwitchParameter OversamplingNormal;
  ZSwitchParameter OversamplingOffline;
  ZOnOffParameter HQOversampling;
  uint8_t AGC = 0;
  uint8_t Limiter = 0;
  uint8_t RandomizerCompensation = 1;
  uint8_t EnableLatencyReporting = 1;
  uint8_t Parallelization = 1;
  ZOnOffParameter Bypass;

  // --- Channels and processing state ---
  // The per-channel enable and volume lists and the ambisonics order.
  ZSurroundSettings Surround;
  // The set-up's working copy of the enable list (EnabledChannelCount counts it).
  ZArray<uint8_t, 8> ChannelEnableCopy;
  // The "ChannelMode" setting (0 ... 12, see ZChannelModes.h); EffectiveChannelMode is the mode
  // the set-up put in force: "Surround" and "Ambisonics" fall back to "Left + Right" when
  // MaxChannels is below 3.
  int32_t ChannelMode = 0;
  // The channels the effective channel mode processes.
  int32_t ModeChannelCount = 0;
  double OutputCeiling = -1.0;
  int32_t OwnLatency = 0;
  int32_t ReportedLatency = 0;
  // How many latency-compensation delay lines of which length the pass-through, bypass,
  // audition and dry lists need (UpdateLatencyCompensation computes it and sizes the lists).
  detail::LatencyCompensationShape LatencyCompensation;
  // Samples the own figure may grow by inside a block (a rack's stages retune within room of
  // their own); set before SizeLatencyCompensation.
  int32_t LatencyCompensationRoom = 0;
  // The oversampling filter's latency in processing-rate samples, by which host MIDI events are
  // moved.
  int32_t OversamplingLatency = 0;
  // Delay lines for the channels the channel mode leaves unprocessed, so that they stay aligned
  // with the processed ones (sized with the latency compensation).
  ZDelayLineList BypassDelays;
  // Null until the factor first exceeds 1 (and while no filter creator is installed).
  std::unique_ptr<ZPluginOversamplingFilter> Oversampler;
  ZOutputLimiter OutputLimiter;
  // The gain control that UpdateLatencyCompensation set up for "AGC".
  ZAutoGainControl AGCProcessor;
  // One line per channel beyond ProcessChannelCount per bus, and one per processed channel
  // per bus; both delay by the total latency (UpdateLatencyCompensation sizes them).
  ZDelayLineList PassThroughDelays;
  ZDelayLineList DryDelays;
  // One line per processed channel per bus delaying the input that "AuditionDifference"
  // subtracts by the own latency, so that only what the processing changed remains.
  ZDelayLineList AuditionDelays;

  // The editor's analysis displays; null while the plug-in has none.
  std::unique_ptr<ZAnalysisDisplays> AnalysisDisplays;
  // The editor's root window; null until the first successful CreateEditor.
  std::unique_ptr<platform::EmbeddedView> PluginWindow;
  // Where ForwardMIDIWithOffset passes its messages; not owned.
  ZAudioPlugin* MIDITarget = nullptr;

  // Fired at once by NotifyParameterChanged.
  ZEvent<ZParameterChangedPayload> ParameterChangedEvent;

  // --- Owned sub-objects ---
  // What the shares of the instance claim of its memory budget, read at the root. Before
  // everything that holds a share, which gives its claim back here when it goes.
  std::atomic<int64_t> MemoryBudgetClaimed{0};
  // What the routing lines' shares claim, read at the root: counted apart, as the routing's own
  // share of the budget holds them.
  std::atomic<int64_t> RoutingLinesClaimed{0};
  // What admissions let the routing lines grow by that they have not laid yet, read at the
  // root, which settles it once its set-up has laid them and lets it lapse block by block.
  ZRoutingGrowthTotal RoutingLinesPending;
  // [written by the container under its locks, read by any thread] The container's
  // LatencyAlignedLines for this plug-in as it last counted them from the places of its
  // modules; -1 until it has.
  std::atomic<int32_t> AlignedLinesInParent{-1};
  std::vector<std::unique_ptr<ZPluginModulationPart>> MultiParameterList;
  std::vector<std::unique_ptr<ZPluginModulationPart>> LFOList;
  // The modulator sets of a module get a side-chain input.
  bool LFOSideChain = false;
  int32_t MIDIControllerSlots[16] = {1,   2,   11,  135, 135, 135, 135, 135,
                                     135, 135, 135, 135, 135, 135, 135, 135};
  uint8_t MIDIControllerSlotMPE[16] = {};
  std::vector<std::unique_ptr<ZPluginModulationPart>> ControllerList;
  std::vector<std::unique_ptr<ZPluginModulationPart>> NoteControllerList;
  std::unique_ptr<ZPluginModulationPart> ParameterLock;
  std::unique_ptr<ZPluginModulationPart> Arpeggiator;
  ZPluginSharedContext* SharedContext = &ZPluginSharedContext::Default();
  // Adopt the container's shared records when attached.
  bool AdoptsSharedRecords = true;
  // Modules attached to this plug-in get locks of their own (CreateChildLocks).
  bool ModulesGetOwnLocks = false;
  // The index of the container slot that holds this module, written at every set-up.
  int32_t SlotIndex = -1;
  // The plug-in's sync group; negative for none.
  int32_t SyncGroup = -1;
  // The internal signal lines of a container (the grid rows of a modular one).
  int32_t LineCount = 1;
  // A plug-in that only handles MIDI; a module inherits it from its container.
  bool MIDIOnly = false;
  // The module hands its gain-reduction or level-detector signal to its container's meters.
  bool HasGainReductionMeter = false;
  bool HasLevelDetectorMeter = false;
  // [top level] A new instance of this plug-in's class, created as this one was but not
  // initialised, to play the blocks while this one loads a state (ZLoadStandIn); null for a
  // class that makes none.
  virtual std::unique_ptr<ZAudioPlugin> CreateStandIn() const { return nullptr; }
  // This instance plays for another while that one loads: its own loads report nothing, since
  // the other's loads report the same settings.
  bool StandsIn = false;
  // Fired at once when the plug-in was given a new name (payload sender: the plug-in).
  ZEvent<ZPluginEvent> Renamed;
  // [root] The StoreLock loads running in the tree, and the resources they could not find.
  int32_t LoadNesting = 0;
  // [root] The automation-refresh round of the announce running in the tree; 0 for none.
  uint32_t RefreshRound = 0;
  // [top level] True while the outermost load stores the state it puts back on failure, or puts
  // it back, and no stand-in plays from that state: a class may keep parts of it aside in a form
  // of its own instead of in the document.
  bool LoadSnapshotAside = false;
  std::vector<ZString> MissingResources;
  // This plug-in's own load is running.
  bool LoadInProgress = false;
  // [root] While the tree's own state loads, a set-up outside the tree's set-up (a module's, or
  // the root's own) waits for the one that ends the load, which sets up every module again.
  std::atomic<bool> DefersModuleSetups{false};
  std::atomic<bool> ModuleSetupDeferred{false};
  // True while the tree's own load runs outside the tree's set-up: work that this set-up
  // redoes for every module (routing, room, set-ups) is left to it, and it is sure to run.
  bool LeaveToLoadSetup();
  // The modulation sections of a loaded document that this build has no part for, stored back
  // unchanged so that a state passing through it loses nothing.
  ZXMLItem RetainedSections;

 protected:
  // A set-up writes it while the latency check reads the figures that follow from it.
  std::atomic<double> ProcessingSampleRate{0.0};
  // Set by a set-up on its thread, read by parameter changes on any.
  std::atomic<bool> InSetup{false};
  // Written by each processed block, read by the editor.
  std::atomic<double> LastTempo{120.0};
  bool FirstBlock = false;

 private:
  // Setup without the wait of a deferred module set-up.
  void SetupNow();
  // Advances the transport record by length samples at the processing rate.
  void AdvanceTransport(int32_t length);
  // The multiparameters' meter and animation passes and the arpeggiator, for count samples.
  void AdvanceModulation(int32_t count);
  // Output minus the input, for listening to what the processing changed.
  void ApplyAuditionDifference(float** inputs, float** outputs, int32_t count);
  // [set-up, both locks held] Sizes the dry copies of the inputs for the channel configuration.
  void ReserveBlockScratch();
  // The figures and channel counts the compensation lines' shapes follow from.
  detail::LatencyCompensationInput LatencyCompensationFigures();
  // The same for an own latency of ownLatency and a total of totalLatency samples.
  detail::LatencyCompensationInput LatencyCompensationFiguresFor(int32_t ownLatency,
                                                                 int32_t totalLatency) const;
  // How many channel lines the latency compensation and the gain control delay by the latency.
  int32_t CompensationLines() const;
  // [set-up] Takes the "Limiter" setting over and prepares the limiter for the channels.
  void SetupLimiter();
  // [set-up] Sizes the oversampler's states for the host's largest block.
  void ReserveOversampler();
  // Steps B1 and B2: follows "Bypass"; without "SmartBypass" every change is immediate.
  void TrackBypass();
  // The early exit of a settled bypass: true when the block needs no processing.
  bool BypassSkipsProcessing() const;
  // Channels the host gives beyond ProcessChannelCount pass through, delayed by the latency.
  void PassThroughUnprocessedChannels(float** inputs, float** outputs, int32_t count);
  // The processing at OversamplingFactor times the host rate; count in host samples.
  void ProcessUpsampled(float** inputs, float** outputs, int32_t count);
  // Clamps the processed channels of the first output bus to the output ceiling.
  void ApplyOutputCeiling(float** outputs, int32_t count);
  // Step B4: the bypass mix, or keeping the dry delays primed while it is not needed.
  void FinishBypass(float** inputs, float** outputs, int32_t count);
  // The rate-sync records of this plug-in's shared settings start a new block.
  void AdvanceRateSync();
  // [audio thread] The input-copy option's copy of the sub-block's first input bus.
  void CopyInput(float** inputs, int32_t count);
  // Awake, with the two-second countdown started afresh.
  void RestartSilenceCountdown();

  // The dry copies of the inputs, kMaxPieceLength per input channel. Each piece writes the
  // samples it reads, so neither copy is cleared: room a short host block never reaches stays
  // untouched.
  ZAlignedArray<float> DryScratch;
  // The input copy of the input-copy option, kMaxPieceLength per copied channel, and the
  // samples of the current sub-block it holds (0: none to hand on).
  ZAlignedArray<float> InputCopy;
  std::vector<float*> InputCopyChannels;
  int32_t InputCopyLength = 0;
  // The private copies of channels 0 and 1 of every input bus that a stereo channel mode
  // converts, StereoScratchLength per channel.
  std::vector<float> StereoScratch;
  int32_t StereoScratchLength = 0;

  using StorePass = void (ZPluginModulationPart::*)(const ZStoreContext&);
  // One pass over the multiparameter or modulator set elements.
  void StoreMultiParameters(const ZStoreContext& context, StorePass pass);
  void StoreLFO(const ZStoreContext& context, StorePass pass);
  // Which multiparameters drive which, from the expression links.
  void RebuildMultiParameterDrivers();
  // Keeps, and stores back, the modulation sections this build has no part for.
  void RetainSections(const ZStoreContext& context);
  // Stores the state without taking the locks: a store only reads.
  void StoreUnlocked(ZStoreContext& context);
  // The body of a load under the locks (StoreLock); ZException passes on. previous: the state
  // before the load, put back when the load fails part-way. True when the host and the editor
  // are to hear of the load (AnnounceLoadedSettings).
  // previousAside: parts of previous were kept aside (LoadSnapshotAside).
  bool LoadLocked(ZStoreContext& context, ZXMLItem& previous, bool previousAside, bool resetUndo,
                  bool notify);
  // Whether this load is the outermost of its tree and the tree is ready for the after-load
  // notifications.
  bool ShouldNotifyAfterLoad();

  void ConstructStandardParameters();
  void OnOversamplingChanged(ZParameterEvent* event);
  void OnOfflineOversamplingChanged(ZParameterEvent* event);
  void OnLatencyChanged(ZPluginEvent* event);
  void OnBlockSizeChanged(ZPluginEvent* event);
  void OnModuleParametersChanged(ZPluginEvent* event);
  void ChooseOversamplingAutomatically();
  // [set-up] The factor the set-up puts in force: GetOversamplingFactor, unless a module that
  // would grow with it (a larger factor, or its container's higher rate) would take the
  // instance past its memory budget. Then it keeps the factor in force, or the largest below
  // it that fits; every list in force that asked for more shows that factor, and the load
  // report and the log say so.
  int32_t AdmittedOversamplingFactor();
  // The factor admitted for wanted; a refusal is reported.
  int32_t AdmitOversamplingFactor(int32_t wanted);
  // [set-up] The bytes the routing lines would grow by for the oversampling filter's latency at
  // factor, beyond the latency in force.
  int64_t FilterRoutingLinesAt(int32_t factor);
  // The oversampling filter, made when there is none (null without a creator installed).
  ZPluginOversamplingFilter* OversamplingFilter();
  void RefuseOversamplingFactor(int32_t admitted);
  // The channel configuration of the set-up: effective mode, channel counts and enabled copy.
  void ComputeChannelConfiguration();
  // [set-up] Sizes the stereo scratch copies for the configuration.
  void ReserveChannelModeScratch();
  // [audio thread] The input side of the channel mode: fills the working pointer arrays (in,
  // out) from the block's; false when the block cannot be converted.
  bool ConvertChannelInputs(float** inputs, float** outputs, float** in, float** out,
                            int32_t count);
  // [audio thread] The output side: pass-through, swaps back, mid/side join, channel volumes.
  void ConvertChannelOutputs(float** inputs, float** outputs, float** in, float** out,
                             int32_t count);
  void ConvertSurroundInputs(float** inputs, float** outputs, float** in, float** out,
                             int32_t count);

  ZSharedSettings OwnSharedSettings;
  // The memory the factor in force adds, claimed by the set-up.
  ZMemoryBudgetShare oversamplingShare_;
  // The routing growth the oversampling filter's latency was let grow by, until the lines are
  // laid.
  ZRoutingGrowthReservation filterRoutingReservation_;
  // What the latency-compensation lines and the gain control's delay delay by, claimed of the
  // routing lines as they are sized and retuned.
  ZMemoryBudgetShare latencyCompensationShare_;
  // [set-up, or with the processing lock] Claims what the latency compensation delays by.
  void ClaimLatencyCompensation() noexcept;
  bool ChildPlugin = false;
  bool ParameterTableAllowed = true;
  // An oversampling change made on the audio thread (a link or a macro moving the switch) sets
  // the plug-in up again on the timer thread; the blocks keep the old set-up until then.
  std::unique_ptr<ZDeferredRedesign> oversamplingSetup_;
};
