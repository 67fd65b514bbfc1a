#pragma once
// ZAudioPluginBase: the lowest class of every plug-in object (the product, each container and
// each module). It holds what a plug-in needs towards the host and the editor: the host parameter
// list, the bus configuration, the processing entry of one block, latency, the MIDI processor
// part with the transport, and the plug-in's events.
//
// The plug-in classes override the virtual operations below; the base gives each its plain
// behaviour. Thread contract per operation: [main thread] = the host's set-up/GUI thread,
// [audio thread] = the host's processing thread.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZEvent.h"
#include "core/ZObjectChunks.h"
#include "plugin/base/ZDeferredWork.h"
#include "plugin/base/ZHostParameterIndex.h"
#include "plugin/base/ZInternedNames.h"
#include "plugin/base/ZMeterBallistics.h"
#include "plugin/base/ZParameterNameResolver.h"
#include "plugin/base/ZPluginAutomationLink.h"
#include "plugin/base/ZPluginObject.h"
#include "plugin/midi/ZMIDIMappingHost.h"
#include "plugin/midi/ZMIDIProcessor.h"
#include "plugin/parameters/ZParameterOwner.h"

class ZAudioPluginInterface;
class ZParameter;
class ZParameterProvider;
class ZSimpleParameter;
struct ZParameterMouseEvent;
struct ZStoreContext;

// The program-change event's payload: number = program | bank << 8.
struct ZPluginProgramEvent {
  ZEventQueue* queue;
  ZPluginObject* sender;
  void* data;
  int64_t number;
};

class ZAudioPluginBase : public ZPluginObject,
                         public ZMIDIProcessor,
                         public ZParameterOwner,
                         public ZMIDIMappingHost,
                         public ZParameterNameIndex {
 public:
  class Parameter;

  // Plug-in flags.
  static constexpr uint8_t kImmediateHostChanges = 0x02;
  // Processing flags.
  static constexpr uint8_t kJumpRequest = 0x04;
  static constexpr uint8_t kNoRebuildOnEvent = 0x08;
  // Run flags.
  static constexpr uint8_t kRunOffline = 0x01;
  static constexpr uint8_t kRunWoke = 0x02;
  // Flags A of a parameter as the host list reads and writes them.
  static constexpr uint8_t kListedBit = 0x08;
  static constexpr uint8_t kUnlistedBit = 0x04;
  static constexpr uint8_t kHostAutomatable = 0x10;
  static constexpr uint8_t kInHostList = 0x20;
  // A group header's switch flags: the header does not end a group when groups are stored; the
  // header closes the groups.
  static constexpr uint8_t kHeaderInsideGroup = 0x04;
  static constexpr uint8_t kHeaderClosesGroups = 0x08;
  // Flags E of a group header: a top-level header.
  static constexpr uint8_t kTopLevelHeader = 0x08;
  // Samples beyond this magnitude are broken input or runaway output.
  static constexpr float kSampleLimit = 100000.0f;

  explicit ZAudioPluginBase(const ZPluginCreationContext& context);
  ~ZAudioPluginBase() override;

  // --- Lifecycle [main thread] ---
  // Builds the host parameter list and remembers its fingerprint.
  void Initialize() override;
  // Forgets the registered parameters and clears the host list.
  void Uninitialize() override;
  // Resets the processing (the plug-in classes' processing state).
  virtual void ResetProcessing() {}
  // Takes the processing and automation locks and runs Setup_Locked.
  virtual void Setup();
  // Prepares for the sample rate; the caller holds both locks.
  virtual void Setup_Locked();
  virtual void SetupGUI();
  virtual void OnGUIRefresh() {}
  // The next block applies every pending automation value at once.
  virtual void RequestJump();
  virtual void OnProgramChange(uint8_t /*program*/, int64_t /*bank*/) {}
  virtual void ResetModulatorState() {}

  // --- Buses ---
  virtual int32_t GetOutputBusCount() const { return outputBusCount_; }
  virtual ZString GetInputBusName(int32_t bus) const;
  virtual ZString GetOutputBusName(int32_t bus) const;
  int32_t GetInputBusCount() const { return inputBusCount_; }
  // Pointer slots per bus in the channel-pointer arrays.
  int32_t GetChannelStride() const { return channelStride_; }
  void SetBusConfiguration(int32_t stride, int32_t inputBuses, int32_t outputBuses);
  int32_t GetChannelCount() const { return channelCount_; }
  void SetChannelCount(int32_t count) { channelCount_ = count; }
  virtual int32_t GetDefaultChannelCount() const { return 2; }
  // May change the channel count the host interface wants.
  virtual void AdjustChannelCount(int32_t& /*count*/) {}

  // --- Processing [audio thread] ---
  // One host block of this instance; containers call it for each module too. Never waits for
  // the processing or the automation lock: while another thread holds either, a plug-in with
  // inputs passes them through, one without outputs silence.
  void ProcessBlock(float** inputs, float** outputs, int32_t count,
                    const ZTransportInfo& transport);
  // The largest magnitude that the last block's limit left in the first `channels` channels of
  // the first output bus, when that block of `count` samples limited them all; else -1. A
  // container's output meter reads it in place of a scan of the same samples.
  float GetLimitedOutputPeak(int32_t channels, int32_t count) const noexcept;
  // The block with the processing lock held (at the oversampling factor in the plug-in class).
  virtual void ProcessOversampled(float** inputs, float** outputs, int32_t count,
                                  const ZTransportInfo& transport);
  virtual void ProcessBasicPlugin(float** /*inputs*/, float** /*outputs*/, int32_t /*count*/) {}
  // The block from the dry inputs when the plug-in cannot process it.
  virtual void ProcessPassThrough(float** inputs, float** outputs, int32_t count, bool flag);
  virtual void UpdateTransport(const ZTransportInfo& transport);
  // [GUI thread]
  virtual void ProcessUpdate() {}

  // --- Channel block operations [audio thread] ---
  // Each works on the first GetChannelCount() buffers of a channel set. Operations driven by a
  // parameter ramp from the value the last block ended on to the current one, so a change never
  // steps inside a block. Pan positions lie in -1..1, mix in 0..1; nothing allocates.
  void CopyChannels(float* const* src, float* const* dst, int32_t count) const;
  void ClearChannels(float* const* channels, int32_t count) const;
  // In place: every sample times the gain parameter's ramp (times factor).
  void ApplyGainRamp(ZSimpleParameter& gain, float* const* channels, int32_t count,
                     double factor) const;
  // As ApplyGainRamp with the ramp's start and end gains raised to power.
  void ApplyGainRampPower(ZSimpleParameter& gain, float* const* channels, int32_t count,
                          double factor, double power) const;
  // dst = src times the gain ramp, or dst += that with add.
  void CopyWithGainRamp(ZSimpleParameter& gain, float* const* src, float* const* dst,
                        int32_t count, double factor, bool add) const;
  static void CopyChannelWithRamp(const float* src, float* dst, int32_t count, double start,
                                  double step, bool add);
  static void CopyChannelWithGainRamp(ZSimpleParameter& gain, const float* src, float* dst,
                                      int32_t count, double factor, bool add);
  // Stereo pan with the gain ramp; other channel counts get the gain only.
  void PanWithGainRamp(ZSimpleParameter& gain, ZSimpleParameter& pan, float* const* src,
                       float* const* dst, int32_t count, double factor, double panOffset,
                       bool add) const;
  static void ApplyPan(ZSimpleParameter& pan, const float* srcL, const float* srcR, float* dstL,
                       float* dstR, int32_t count, bool add);
  // The pan law in dB: 6 is the plain pan; other laws scale the sides towards the extremes.
  static void ApplyPanWithLaw(ZSimpleParameter& pan, ZSimpleParameter& panLaw, const float* srcL,
                              const float* srcR, float* dstL, float* dstR, int32_t count,
                              bool add);
  // wet = mix of wet and dry, written into the wet buffers.
  void MixDryWet(ZSimpleParameter& mix, float* const* dry, float* const* wet, int32_t count,
                 bool equalPower) const;
  // In place on channels 0 and 1: width 0 leaves them, -1 sums to mono, +1 doubles the side.
  void ApplyStereoWidth(ZSimpleParameter& width, float* const* channels, int32_t count,
                        bool equalPower) const;

  // --- Sleep on silence (the plug-in classes decide when it applies) ---
  virtual bool SleepOnSilenceApplies() const { return false; }
  // Counts silence down after a processed block and sets the asleep flag when it runs out.
  virtual void TrackSilence(float** /*inputs*/, float** /*outputs*/, int32_t /*count*/) {}
  // Lets time-driven state (modulators) advance while asleep; the processing lock is held.
  virtual void AdvanceWhileAsleep(int32_t /*samples*/) {}
  // Restarts the silence countdown after waking.
  virtual void ResetSleepTimer() {}
  // Sequentially consistent, like the sleep countdown: falling asleep stores the marker and then
  // reads the countdown, a wake stores the countdown and then reads the marker, so one of the two
  // always sees the other.
  bool IsAsleep() const { return asleep_.load(); }
  void SetAsleep(bool asleep) { asleep_.store(asleep); }

  // --- Deferred work [main thread: a part's construction and destruction] ---
  void AttachDeferredWork(ZDeferredWork* work) { deferredWork_.push_back(work); }
  void DetachDeferredWork(ZDeferredWork* work);
  // Runs the marked deferred work of this plug-in's parts and of the plug-ins inside it.
  // [outside every block of the plug-in's tree: the work tries the plug-ins' locks]
  virtual void RunDeferredWork();

  // --- Latency ---
  // Own latency in samples at the oversampled rate.
  virtual int32_t GetLatency() const { return 0; }
  virtual int32_t GetOversamplingFactor() const { return 1; }
  // Brings the oversampling filter up to date; returns its latency in samples.
  virtual int32_t UpdateOversampler() { return 0; }
  virtual bool CanUpdateLatency() { return true; }
  virtual bool IsLatencyReportingEnabled() const { return true; }
  // Own latency / factor, plus the oversampling filter's at factor 2 or more.
  int32_t ComputeLatency();
  // The latency the processing has now, in host samples; builds nothing, so that the audio
  // thread may read it after a block.
  virtual int32_t GetLatencyInForce() const {
    return GetLatency() / std::max(GetOversamplingFactor(), 1);
  }
  // The largest figure in force that the parameters can move the plug-in to without a new
  // set-up, in host samples; -1 when it does not say. A rack keeps room for it from its first
  // routing, so that even a first move lands at one block boundary.
  virtual int32_t GetLatencyCeiling() const { return -1; }
  // [audio thread, or with the processing lock] Passes a changed figure up: this plug-in and
  // every container above it are marked stale, and the top-level plug-in's host interface is
  // asked for a latency check. Never waits, never allocates.
  void NoteLatencyInForce();
  // [any thread] Marks this plug-in and the containers above it for a fresh latency read.
  void MarkLatencyStale();
  bool IsLatencyStale() const { return latencyStale_.load(std::memory_order_acquire); }
  // The figure last passed up by NoteLatencyInForce or RefreshLatency. [any thread]
  int32_t GetAnnouncedLatency() const { return announcedLatency_.load(std::memory_order_acquire); }
  // [any thread] How many times any plug-in of the process has changed its announced figure: a
  // reader that saw the same count before has no new figure to read.
  static uint64_t GetLatencyAnnouncements() noexcept {
    return latencyAnnouncements_.load(std::memory_order_acquire);
  }
  // [not the audio thread, but for a block serving a refresh] Brings the figures of this
  // plug-in and of the plug-ins inside it up to date from their members' current ones, members
  // first. False when it or a container inside found itself busy (a set-up elsewhere holding
  // its processing lock): it stays marked for the next try.
  bool RefreshLatency();
  // Reads the members' current figures into this plug-in's own, members first (each through
  // RefreshLatency); false when busy. The base has no members. [as RefreshLatency; inside a
  // block's refresh it builds nothing]
  virtual bool RecomputeLatency() { return true; }
  int32_t GetStoredLatency() const { return latency_.load(std::memory_order_relaxed); }
  void SetStoredLatency(int32_t latency) { latency_.store(latency, std::memory_order_relaxed); }
  // While blocks run in real time, the next block refreshes the figures at its end
  // (RefreshLatency) under the processing lock it holds anyway: a check holding that lock on
  // another thread would send the block through dry. A block's refresh rebuilds no routing; a
  // container that needs one leaves it busy (kBusy) to a check off the audio thread.
  enum class BlockRefresh : uint8_t { kIdle, kRequested, kCurrent, kBusy };
  // [not the audio thread] Asks the next block of this top-level plug-in for a refresh.
  void RequestBlockRefresh() noexcept;
  // [not the audio thread] What the serving block found (kCurrent, kBusy), handed out once
  // and then kIdle; kRequested while no block has served the request yet.
  BlockRefresh TakeBlockRefresh() noexcept;
  // The latency in force that the serving block read.
  int32_t GetBlockRefreshLatency() const noexcept {
    return blockRefreshLatency_.load(std::memory_order_relaxed);
  }
  // [any thread] Inside a block's refresh on this thread.
  static bool RefreshesInBlock() noexcept;
  // Samples until a pending latency check; -1 when none.
  int32_t GetLatencyCountdown() const { return latencyCountdown_.load(std::memory_order_relaxed); }
  void SetLatencyCountdown(int32_t samples) {
    latencyCountdown_.store(samples, std::memory_order_relaxed);
  }
  void CancelLatencyCheck() { latencyCountdown_.store(-1, std::memory_order_relaxed); }

  // --- Host parameter list ---
  // ZParameterOwner: registers the parameter with this plug-in.
  void AddParameter(ZParameter* parameter) override;
  void RequestReset() override { resetRequested_.store(true, std::memory_order_relaxed); }
  bool SetRebuildDeferred(bool deferred) override;
  // Builds the host list when it may be built and is empty, orders it, connects the entries
  // and caches their values; with resolveLinks the links then find their targets again
  // (ResolveParameterLinks) and the rebuild notification fires. Last, every parameter's ApplyNow.
  // All of it under the parameter-list lock. [main thread]
  void RebuildParameters(bool resolveLinks) override;
  // Finds the targets of the links, controllers and mappings again by name, since a rebuild
  // may have moved them; the base has none.
  virtual void ResolveParameterLinks() {}
  // Adds the registered parameters, then the providers' parameters.
  virtual void BuildHostParameterList();
  // Host-automatable entries, counted at the last rebuild; they stand first.
  virtual int32_t GetHostParameterCount() const { return hostParameterCount_; }
  // May rewrite an old parameter name into its current form; true when it did.
  bool ReplaceParameterName(ZString& /*name*/) override { return false; }
  virtual bool IsParameterModulated(const ZParameter* /*parameter*/) const { return false; }
  // Reports an edit of entry index to the host and to undo.
  virtual void OnParameterEdited(int32_t index, double value);

  Parameter& AddParameter(ZParameter* parameter, ZString prefix);
  Parameter& AddVersionedParameter(ZParameter* parameter, const ZString& prefix, int32_t version,
                                   int32_t automatable, bool keepLater);
  Parameter& AddChildParameter(const Parameter& childEntry, const ZString& prefix);
  void AddObjectListParameters(const std::vector<ZParameter*>& list, const ZString& prefix);
  void AddProviderParameters(const std::vector<ZParameterProvider*>& providers,
                             const ZString& prefix);
  int32_t GetParameterEntryCount() const { return static_cast<int32_t>(entries_.size()); }
  // A stamp no list in the process has had before, taken whenever the entries change: equal
  // stamps mean the same entries in the same places.
  uint64_t GetParameterListStamp() const noexcept { return listStamp_; }
  Parameter& GetParameterEntry(int32_t index) { return *entries_[static_cast<size_t>(index)]; }
  // The name handed to hosts (full = false) or the full path (full = true); empty out of range.
  ZString GetHostParameterName(int32_t index, bool full) const;
  int32_t FindParameterByName(const ZString& name) override;
  // The name index alone: exact, case-sensitive, no warning and no retry; -1 when not found.
  int32_t FindParameterExact(const ZString& name) override;
  // The host name of entry index; empty outside the list.
  ZString GetParameterName(int32_t index) const override;
  int32_t GetHostEntryCount() const override { return GetParameterEntryCount(); }
  ZParameter* GetHostEntryParameter(int32_t index) const override;
  // The entry that a name stored by an older version refers to (-1 when none); every name that
  // needed more than the direct lookup is written to the replacement log.
  int32_t ResolveParameterName(ZString name, ZString* resolved) override;
  // ZMIDIMappingHost: controller assignments and note controllers move their targets through the
  // MIDI path of the automation, report edits as the editor does and queue their own releases.
  void MoveParameterFromMIDI(int32_t index, double value) override;
  void ReportParameterEdit(int32_t index, double value) override;
  void QueueMIDIMessage(int32_t offset, const uint8_t* message) override;
  void AddMappingParameter(ZParameter& parameter, const ZString& prefix, int32_t version) override;
  void ClearSimilarityCache(bool keepStorage) noexcept {
    nameResolver_.ClearSimilarityCache(keepStorage);
  }
  // The replacement log of the plug-in tree: a child shares its parent's (null: its own).
  ZString& GetReplacementLog() noexcept { return *replacementLog_; }
  void ShareReplacementLog(ZString* holder) noexcept {
    replacementLog_ = holder != nullptr ? holder : &ownReplacementLog_;
  }
  int32_t FindParameterIndexByObject(const ZParameter* parameter);
  // "parent - child" path of host names up to the top-level plug-in.
  ZString GetFullName() const;
  void ClearParameters();
  // Listener for a child plug-in's rebuild event: rebuilds this list too.
  void OnChildRebuild(ZPluginEvent* payload);

  // Parameter providers register here; BuildHostParameterList asks the second list first.
  std::vector<ZParameterProvider*>& GetProviders(int list) { return providers_[list & 1]; }

  // MD5 of the full host names of the host-visible entries, 32 upper-case hex digits; empty for
  // a copy or without a host interface.
  ZString MakeParameterFingerprint() const;
  // Tells the host interface when the names changed (or when forced).
  void UpdateParameterFingerprint(bool force);

  // The ballistics of the level meters a container drives, at the set-up's sample rate.
  const ZMeterBallistics& GetMeters() const { return meters_; }

  // --- Host interface ---
  ZAudioPluginInterface* GetHostInterface() const { return hostInterface_; }
  void SetHostInterface(ZAudioPluginInterface* host) { hostInterface_ = host; }
  virtual ZAudioPluginBase* GetParent() const { return nullptr; }
  // [any thread] The memory of the thread that entered the last block of the top plug-in, which
  // the host drives; a module answers with its top plug-in's.
  ZBlockThread& GetBlockThread() noexcept;
  const ZString* GetPluginFormat() const { return pluginFormat_; }
  void SetPluginFormat(const ZString* format) { pluginFormat_ = format; }

  // A container's set-up writes it while a module's parameter change reads it.
  double GetSampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
  void SetSampleRate(double rate) { sampleRate_.store(rate, std::memory_order_relaxed); }
  uint8_t GetRunFlags() const { return runFlags_.load(std::memory_order_relaxed); }
  void SetRunFlags(uint8_t flags) { runFlags_.store(flags, std::memory_order_relaxed); }
  uint8_t GetPluginFlags() const { return pluginFlags_; }
  void SetPluginFlags(uint8_t flags) { pluginFlags_ = flags; }
  uint8_t GetProcessingFlags() const { return processingFlags_.load(std::memory_order_relaxed); }
  void SetProcessingFlags(uint8_t flags) {
    processingFlags_.store(flags, std::memory_order_relaxed);
  }
  // [any thread] Sets flags without losing those another thread sets meanwhile.
  void RaiseProcessingFlags(uint8_t flags) {
    processingFlags_.fetch_or(flags, std::memory_order_relaxed);
  }
  bool IsResetRequested() const { return resetRequested_.load(std::memory_order_relaxed); }
  // Clears the reset request; true when one was pending.
  bool TakeResetRequest() { return resetRequested_.exchange(false, std::memory_order_relaxed); }
  int32_t GetEditDelay() const { return editDelay_; }
  // ZGetMilliseconds of the last processed block.
  int64_t GetLastBlockTime() const { return lastBlockTime_.load(std::memory_order_relaxed); }
  // [any thread] Whether a block was processed within the last second (the instance's
  // construction does not count as one).
  bool IsPlaying() const;
  // [audio thread] The blocks the host has handed the top of this plug-in's tree so far; what a
  // block orders comes in force at a later block's start, counted by this.
  uint64_t GetHostBlockCount() const noexcept { return hostBlocks_; }
  // Blocks passed through unprocessed because another thread held the processing locks.
  int64_t GetDryBlockCount() const { return dryBlocks_.load(std::memory_order_relaxed); }
  // A stand-in plays this plug-in's blocks while set (a load rebuilding the plug-in holds its
  // locks meanwhile); it must be set up for the same rate, block size and channels.
  // [main thread] Withdrawing returns once no block runs the stand-in any more.
  void PublishStandIn(ZAudioPluginBase* standIn) noexcept;
  void WithdrawStandIn() noexcept;
  // Raised while the state loads and while values are sent to the host.
  std::atomic<int32_t>& LoadCounter() { return loadCounter_; }
  // Lowers the load counter, never below 0.
  void LowerLoadCounter();
  ZCriticalSection& GetParameterListLock() { return parameterListLock_; }

  // --- Automation (ZAudioPluginBaseAutomation.cpp) ---
  // [host thread] A host change; offset ZPluginAutomation::kNoOffset has no position.
  void SetParameterFromHost(int32_t offset, int32_t index, double value);
  // [any thread] A value from a MIDI controller assignment or note controller.
  void SetParameterFromMIDI(int32_t index, double value);
  // [audio thread] A host MIDI event (status byte lowest) for the next block.
  void ScheduleMIDIEvent(int32_t offset, uint32_t message);
  ZHostMIDIQueue& GetMIDIQueue() { return automationLink_.GetAutomation().GetMIDIQueue(); }
  // [not the audio thread] Host changes that found the plug-in busy, applied when it is free.
  void ApplyPendingHostChanges();
  void DiscardAutomationEvents(int32_t index);
  ZPluginAutomation& GetAutomation() { return automationLink_.GetAutomation(); }
  // [audio thread] Cutting a block at automation points, under both locks.
  int32_t InterpolationPrepare(int32_t n, int32_t& m, int32_t rampLength);
  int32_t InterpolationProcess(int32_t h, int32_t m);
  void InterpolationFinish();
  // Every host-visible value that changed since it was last reported goes to the host; without
  // a host interface the parameters' automation-refresh events fire, within refreshRound (0:
  // none) only for the parameters whose refresh has not fired in it yet. Ends all gestures.
  void SendAllAutomation(uint32_t refreshRound = 0);
  // A mouse event on entry index's control: gestures, the touched and released hooks, the menu.
  void TouchAutomation(int32_t index, ZParameterMouseEvent& event);
  virtual void OnParameterTouched(int32_t /*index*/, double /*value*/) {}
  // Ends the open undo step in the base.
  virtual void OnParameterReleased(int32_t index, double value);
  // True when the parameter's menu was shown.
  virtual bool ShowParameterMenu(int32_t /*index*/, int32_t /*x*/, int32_t /*y*/) { return false; }

  // --- Undo [GUI thread] ---
  void UndoStoreSettings(bool noMerge);
  void Undo();
  void Redo();
  void CloseUndoStep();
  void ClearUndoHistory();
  ZUndoHistory& GetUndoHistory() { return automationLink_.GetUndoHistory(); }
  void SetUndoButtons(ZParameterControl* undo, ZParameterControl* redo);

  // --- Settings ---
  // The plug-in's settings into or from the context's item; the base stores every registered
  // parameter.
  virtual void Store(ZStoreContext& context);
  // Stores or loads the parameter group that first heads: first, then the registered parameters
  // after it up to the next top-level header that ends groups. Members write their value even at
  // the default when both they and first carry the always-store flag. False, with only the
  // format mark written, when first is not registered here.
  virtual bool StoreParameterGroup(ZParameter* first, ZStoreContext& context);
  // Whether a change of any registered parameter asks the plug-in for a re-setup.
  void SetResetupOnChange(bool on);
  // Stores, or loads under the plug-in's locks with undo recording and host echoes suspended:
  // the state before a load becomes an undo step, clearHistory then empties the history, and
  // runHooks calls OnSettingsLoaded and RefreshEditorIfPending afterwards. [main thread]
  virtual void StoreLock(ZStoreContext& context, bool clearHistory, bool runHooks);
  // True when StoreLock itself puts the previous settings back after a load that fails part-way.
  virtual bool RestoresFailedLoad() const { return false; }
  // Sends every value to the host in the base.
  virtual void OnSettingsLoaded();
  virtual void RefreshEditorIfPending() {}
  const ZTransportInfo& GetPluginTransport() const { return GetTransport(); }

  // Events of the plug-in, in their order. The base listens to all but ParametersChanging,
  // ParametersChanged, LatencyChanged and BlockSizeChanged, which the plug-in classes and
  // containers use.
  ZEvent<ZPluginEvent> OnClearParameters;    // clears the host list
  ZEvent<ZPluginEvent> OnRebuildParameters;  // rebuilds it
  // Fired before and after the host parameter table is rebuilt (payload: the plug-in).
  ZEvent<ZPluginEvent> ParametersChanging;
  ZEvent<ZPluginEvent> ParametersChanged;
  ZEvent<ZPluginEvent> OnGUISetup;
  ZEvent<ZPluginEvent> OnGUIRefreshRequest;
  ZEvent<ZPluginEvent> OnResetRequest;
  // A setting that can change the latency changed; a container listens to its modules'.
  ZEvent<ZPluginEvent> LatencyChanged;
  ZEvent<ZPluginProgramEvent> OnProgramChangeRequest;
  ZEvent<ZPluginEvent> BlockSizeChanged;
  // Program changes received as MIDI are posted as OnProgramChangeRequest; off by default.
  bool ProgramChangeSwitch = false;
  ZEvent<ZPluginEvent> OnParameterRebuilt;  // fired by a rebuild that resolves links

  // Options of the host context, which modules read from the root plug-in. Modules may offer
  // the points of their drawn curves as host parameters; with ImmediateRebuild, modules that
  // build kernels on the worker pool build them at once when a setting changes, so that the
  // next block plays the new kernel (offline renders). [set before the modules are created]
  bool CurvePointParametersAllowed = true;
  bool ImmediateRebuild = false;

 protected:
  // Where the automation, undo and host-MIDI parts plug in (ZAudioPluginBaseAutomation.cpp).
  virtual void ClearAutomationEvents();
  virtual bool HasQueuedMIDIEvents() const;
  virtual void UndoStore(int32_t index, double oldValue);
  // Schedules entry index's change delay samples ahead.
  virtual void SetParameterEdited(int32_t delay, int32_t index, double value);
  // Drops a scheduled change of entry index.
  virtual void DiscardScheduledEdit(int32_t index);

 private:
  friend class Parameter;

  void OnClearParametersEvent(ZPluginEvent* payload);
  void OnRebuildParametersEvent(ZPluginEvent* payload);
  static bool StartsParameterGroup(const ZParameter& parameter);
  void OnGUISetupEvent(ZPluginEvent* payload);
  void OnGUIRefreshEvent(ZPluginEvent* payload);
  void OnResetRequestEvent(ZPluginEvent* payload);
  void OnProgramChangeEvent(ZPluginProgramEvent* payload);
  // The entry's host name with the prefix, interned.
  const char* InternHostName(const ZString& prefix, const ZString& name);
  // [audio thread, top of the tree, with the processing lock] Serves a requested refresh.
  void ServeBlockRefresh() noexcept;
  // The block by the stand-in, when one is published; false otherwise.
  bool PlayStandIn(float** inputs, float** outputs, int32_t count,
                   const ZTransportInfo& transport);
  // Called when the processing lock is busy.
  void ProduceUnprocessedBlock(float** inputs, float** outputs, int32_t count);
  void ZeroOutputs(float** outputs, int32_t count, int32_t channels);
  void ApplyChangeRequest(int32_t index, double value);
  // The entries changed: forgets the name and object indexes (the next lookup indexes the list
  // as it is then) and takes a new stamp.
  void DropLookupIndexes() noexcept;
  static uint64_t NewParameterListStamp() noexcept;

  ZMeterBallistics meters_;
  ZAudioPluginInterface* hostInterface_ = nullptr;
  uint8_t pluginFlags_ = kImmediateHostChanges;
  double meterRate_ = 0.0;
  // The entries in list order; they live in entryStore_, which frees them with the list.
  detail::ZObjectChunks<Parameter> entryStore_;
  std::vector<Parameter*> entries_;
  ZInternedNames hostNames_;
  ZCriticalSection parameterListLock_;
  int32_t hostParameterCount_ = 0;
  uint64_t listStamp_ = NewParameterListStamp();
  std::atomic<int32_t> loadCounter_{0};
  int32_t editDelay_ = 0;
  ZHostNameIndex nameIndex_;
  ZParameterNameResolver nameResolver_;
  ZString ownReplacementLog_;
  ZString* replacementLog_ = &ownReplacementLog_;
  ZParameterObjectIndex objectIndex_;
  ZString fingerprint_;
  std::atomic<int64_t> dryBlocks_{0};
  // Written by the latency check on the timer thread.
  std::atomic<int32_t> latency_{0};
  std::atomic<int32_t> blockRefreshLatency_{0};
  std::vector<ZDeferredWork*> deferredWork_;
  const ZString* pluginFormat_ = nullptr;
  std::vector<ZParameterProvider*> providers_[2];
  // Ends with the bytes of the automation that every block reads: keep it right before these.
  ZPluginAutomationLink automationLink_{*this};

  // What every block call reads stands last, next to ZAudioPlugin's own block fields: a rack
  // calls dozens of modules per block, and each line of a module that a call touches is a
  // likely cache miss.
  std::atomic<ZAudioPluginBase*> standIn_{nullptr};
  std::atomic<int64_t> lastBlockTime_;
  std::atomic<double> sampleRate_{0.0};
  ZBlockThread blockThread_;
  // Read by the block entry before it tries the processing lock (a busy lock passes the block
  // through), written by set-up under that lock.
  std::atomic<int32_t> channelStride_{2};
  std::atomic<int32_t> inputBusCount_{1};
  std::atomic<int32_t> outputBusCount_{1};
  std::atomic<int32_t> channelCount_{2};
  // Armed by latency changes on the editing thread, counted down by the blocks.
  std::atomic<int32_t> latencyCountdown_{-1};
  // The figure last passed up, and whether a figure below this plug-in changed since its
  // containers last read them.
  std::atomic<int32_t> announcedLatency_{0};
  static inline std::atomic<uint64_t> latencyAnnouncements_{0};
  std::atomic<bool> latencyStale_{false};
  std::atomic<BlockRefresh> blockRefresh_{BlockRefresh::kIdle};
  // Raised by wakes from other threads as well as by the blocks.
  std::atomic<uint8_t> processingFlags_{0};
  std::atomic<bool> asleep_{false};
  std::atomic<bool> resetRequested_{false};
  // Set up on other threads and read by every block.
  std::atomic<uint8_t> runFlags_{0};
  std::atomic<bool> inStandIn_{false};
  std::atomic<bool> played_{false};
  // While this plug-in's block runs: its modules' blocks inside it find the top's thread
  // entered already.
  std::atomic<bool> inBlock_{false};
  // Counted by the top's blocks only, on the audio thread.
  uint64_t hostBlocks_ = 0;
  // [audio thread] What the last block's limit found in the first output bus: the block's
  // sample count (-1 when it limited none), the channels limited and their peaks.
  static constexpr int32_t kLimitedPeakChannels = 8;
  float limitedPeaks_[kLimitedPeakChannels] = {};
  int32_t limitedPeakCount_ = -1;
  int32_t limitedPeakChannels_ = 0;
};

// An object that adds parameters of its own to a plug-in's host list (an LFO modulator, for
// one); it enters itself in one of the plug-in's provider lists.
class ZParameterProvider {
 public:
  virtual void AddHostParameters(ZAudioPluginBase& plugin, const ZString& prefix) = 0;

 protected:
  ~ZParameterProvider() = default;
};
