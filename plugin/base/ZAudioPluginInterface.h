#pragma once
// ZAudioPluginInterface: the base of every host adapter. One interface exists per host instance;
// it owns the plug-in, turns the host's buffers into the plug-in's channel-pointer arrays, guards
// the audio data, moves the transport back by the reported latency, runs the plug-in's block and
// reports latency changes.
//
// Channel-pointer arrays hold, per bus, the plug-in's channel stride of slots; bus b starts at
// slot b * stride, and a null slot is a channel the host did not give.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZStream.h"
#include "core/ZString.h"
#include "core/ZTimer.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZGestureList.h"
#include "plugin/base/ZParameterMouseEvent.h"
#include "plugin/midi/ZTransportInfo.h"

class ZAudioPluginInterface : public ZEventLinks, public ZGestureHost, public ZTimer {
 public:
  static constexpr int32_t kTimerPeriodMs = 100;
  // MIDI records the plug-in may send in one block before an adapter's queue would grow on the
  // audio thread.
  static constexpr size_t kReservedMIDIEvents = 512;
  // Mouse events of a parameter's control.
  static constexpr int32_t kPress = 0;
  static constexpr int32_t kRelease = 3;

  ZAudioPluginInterface();
  // Uninitialises and deletes the plug-in, then releases the library module. Never throws.
  ~ZAudioPluginInterface() override;

  // Takes the plug-in, links both ways, initialises it, sets the channel counts to its default
  // and starts the 100 ms timer. A ZException from the initialisation is shown, not passed on.
  // [main thread]
  void AttachPlugin(std::unique_ptr<ZAudioPluginBase> plugin, const ZString& format);
  ZAudioPluginBase* GetPlugin() const { return plugin_.get(); }

  // --- Towards the host (the adapters implement these) ---
  // mouseEvent: kPress opens the parameter's gesture and holds it, kRelease closes it.
  virtual void TouchAutomation(int32_t index, int32_t mouseEvent);
  // The whole mouse event on a parameter's control; a format may consume it (kind -1). The
  // base passes its kind on.
  virtual void TouchAutomation(int32_t index, ZParameterMouseEvent& event) {
    TouchAutomation(index, event.kind);
  }
  void BeginEdit(int32_t index) override = 0;
  // The tick ends a gesture that is not held if it goes a second without a refresh.
  void OnGestureOpened() final { RequestTick(); }
  virtual void SetParameterAutomated(int32_t index, double value) = 0;
  virtual void NotifyParameterValue(int32_t index, double value) {
    SetParameterAutomated(index, value);
  }
  void EndEdit(int32_t index) override = 0;
  virtual void SendBypassAutomation() {}
  // message: status, two data bytes and a fourth byte. [audio thread]
  virtual void GenerateMIDIEvent(int32_t offset, const uint8_t* message) = 0;
  // Stores the value; a non-zero value also marks that a latency was reported.
  virtual void ReportLatency(int32_t samples);
  virtual void UpdateParameterNames() {}
  virtual void NotifyPresetChanged() {}
  // The plug-in's state changed by an action of its own editor (random values, the A/B slots,
  // undo): the host marks its project modified. [GUI thread]
  virtual void MarkStateModified() {}
  virtual bool ChangeEditorSize(int32_t /*width*/, int32_t /*height*/) { return false; }
  // A size the editor wants rather than one it took (a zoom): only the host's own resize call,
  // never a resize of the host's windows by the plug-in. True when the host agreed.
  virtual bool RequestEditorSize(int32_t width, int32_t height) {
    return ChangeEditorSize(width, height);
  }
  // An edit of host parameter index, sent to the host inside its gesture; values the host echoes
  // meanwhile are ignored (the plug-in's load counter). Indexes the host does not see are not
  // sent. [GUI thread]
  virtual void SendAutomation(int32_t index, double value);

  // --- Host state [the thread on which the host asks] ---
  // The plug-in's host name, letters and digits only, followed by "settings".
  ZString GetStateRootName() const;
  // Writes the whole state as one document; a failure is shown and the call returns.
  void SaveState(ZStream& stream);
  // Loads a state written by SaveState (any document form); false, shown, when the bytes hold no
  // usable state, and the plug-in keeps its settings. The bytes are read in place.
  bool LoadState(const void* data, int64_t size);

  // --- Host set-up calls [main thread] ---
  // Sets the host flag for hosts whose gestures need special handling.
  void DetectHost();
  static bool IsGestureQuirkHost();
  // False when the rate is (within 1e-10) the plug-in's already.
  bool SetSampleRate(double rate);
  // False when both equal the stored host channel counts.
  bool SetChannelCounts(int32_t inputs, int32_t outputs);
  bool SetOfflineFlag(bool offline);
  void SetOffline(bool offline);
  // Sets the plug-in up for the larger host channel count (adjusted by the plug-in) and reports
  // the latency. With onlyIfChanged, an unchanged count does nothing.
  void ApplyChannelCount(bool onlyIfChanged);
  // Sizes the stand-in channel buffers for host blocks of up to count samples, so that no
  // block has to grow them.
  void ReserveScratch(int32_t count);

  // The processing entry, once per host block. Flush-to-zero is on for the block and the
  // caller's floating-point mode is restored after it. [audio thread]
  void ProcessAudio(float** inputs, float** outputs, int32_t count);

  // The tick, within 100 ms of being asked for: ends the gestures no press holds that went
  // without a refresh for over a second, applies host changes that found the plug-in busy and reports a changed latency when
  // a check is pending. Each of those asks for it; nothing asked, the timer never ticks.
  // [timer thread, or a test]
  void OnTimer() override;
  // [any thread, the audio thread too]
  void RequestLatencyCheck() noexcept {
    latencyCheck_.store(true, std::memory_order_release);
    RequestTick();
  }
  // Runs a pending latency check now: the plug-in's containers read their members' current
  // figures and a changed latency is reported. While blocks run in real time, the next block
  // reads the figures and a later check reports them. [not the audio thread; an offline
  // render's thread between blocks]
  void RunLatencyCheck();

  // Opens or refreshes the index's gesture; ends one; ends all. [GUI thread]
  void BeginGesture(int32_t index) { gestures_.BeginGesture(index); }
  void EndGesture(int32_t index) { gestures_.EndGesture(index); }
  void EndAllGestures() { gestures_.EndAllGestures(); }
  ZGestureList& GetGestures() { return gestures_; }
  ZTransportInfo& GetTransport() { return transport_; }
  int32_t GetHostInputChannels() const { return hostInputChannels_; }
  int32_t GetHostOutputChannels() const { return hostOutputChannels_; }
  int32_t GetReportedLatency() const { return reportedLatency_.load(std::memory_order_relaxed); }
  bool IsLatencySet() const { return latencySet_.load(std::memory_order_relaxed); }
  const ZString& GetPluginFormat() const { return format_; }
  // The host's product texts; the first is the host application's name.
  ZString& HostText(int index) { return hostTexts_[index & 3]; }
  // The host's name of the channel or track the instance sits on, and its open project's path.
  ZString& ChannelName() { return channelName_; }
  ZString& ProjectPath() { return projectPath_; }
  // Taken (0 to 1) while the adapter resizes the editor.
  std::atomic<int32_t>& ResizeGuard() { return resizeGuard_; }

 private:
  // Fills the missing channel slots of every bus from the scratch buffer of the direction.
  static void GrowScratch(std::vector<float>& scratch, int32_t count);
  void MapBuses(float** pointers, int32_t hostChannels, int32_t busCount, bool isInput,
                int32_t count);
  // The latency as reported to the host (0 with reporting off).
  int32_t ComputeReportedLatency();
  bool IsRenderingOffline() const;
  // kRead: the figures a block refreshed, latency set as reported; kPending: a block is asked
  // for them (the check stays pending); kNone: the check reads them here.
  enum class BlockFigures : uint8_t { kNone, kPending, kRead };
  BlockFigures TakeFiguresFromBlocks(int32_t& latency);
  // [audio thread, after the block] A figure in force that differs from the reported one is
  // reported at once: what the host reads (and the transport's compensation) moves with the
  // block that changed it, and the host is told by the next check.
  void FollowLatencyInForce();

 protected:
  // For an adapter's host call about the latency: true inside a block, where the host must not
  // be called; the call is then made by the next check off the audio thread.
  bool DeferLatencyCallToHost();

 private:

  ZGestureList gestures_{*this};
  std::vector<float> inputScratch_;
  std::vector<float> outputScratch_;
  int32_t hostInputChannels_ = 1;
  int32_t hostOutputChannels_ = 1;
  // Written by the host set-up calls and the timer, read by the audio thread.
  std::atomic<int32_t> reportedLatency_{0};
  int32_t lastTimerLatency_ = 0;
  std::atomic<bool> latencyCheck_{false};
  // A report the host has not been told of yet: it came inside a block.
  std::atomic<bool> hostBehind_{false};
  std::atomic<bool> latencySet_{false};
  ZString format_;
  ZString hostTexts_[4];
  ZString channelName_;
  ZString projectPath_;
  std::unique_ptr<ZAudioPluginBase> plugin_;
  ZTransportInfo transport_;
  std::atomic<int32_t> resizeGuard_{0};
};
