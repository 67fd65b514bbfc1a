#pragma once
// ZAudioPluginVSTAdapter: one plug-in instance as a VST2 effect. Towards the host it is an
// AudioEffectX whose record the entry point hands out; towards the plug-in it is the host
// interface that owns the plug-in and carries its edits, latency and MIDI back to the host.
//
// Lifetime: created by the VST2 entry with new; the host's close opcode deletes it, which
// uninitialises and deletes the plug-in.
//
// Threads: [main thread] construction, set-up, names, pins, chunks; [audio thread]
// processReplacing and GenerateMIDIEvent; [any thread] setParameter, getParameter and
// processEvents. Parameter reads only try the plug-in's parameter-list lock, so a host never
// blocks behind an editor or a preset load. The two MIDI locks are held only to append a record
// or to swap a whole queue out, never while calling the plug-in or the host.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/ZLockable.h"
#include "core/ZMemoryStream.h"
#include "core/ZString.h"
#include "hosts/vst2/ZVST2ParameterNames.h"
#include "platform/vst2/AudioEffectX.h"
#include "plugin/base/ZAudioPluginInterface.h"

class ZAudioPlugin;

class ZAudioPluginVSTAdapter : public platform::vst2::AudioEffectX, public ZAudioPluginInterface {
 public:
  using VstInt32 = platform::vst2::VstInt32;
  using VstMidiEvent = platform::vst2::VstMidiEvent;

  // The vendor version hosts keep in projects: 1.6.0.
  static constexpr VstInt32 kVendorVersion = 0x10600;
  // setParameter's host changes apply at once, outside any block position.
  static constexpr int32_t kImmediateOffset = 2147483647;
  // The host that reports its offline process level while rendering in real time.
  static constexpr char kOfflineIncapableHost[] = "Dream II";
  // The host that files every plug-in answering "receiveVstEvents" as an instrument, whatever
  // its category; its MIDI input goes by "receiveVstMidiEvent".
  static constexpr char kInstrumentByEventsHost[] = "MusE";
  // The transport fields asked of the host every block: transport changed and playing, cycle
  // active, automation writing and reading, and the position, tempo, bar, cycle and time
  // signature fields.
  static constexpr VstInt32 kTimeInfoRequest = 16071;
  // The host's process level while it renders offline.
  static constexpr VstInt32 kOfflineProcessLevel = 4;
  // Channel-pointer slots per direction that processReplacing can map on the stack.
  static constexpr int32_t kMaxMappedSlots = 256;

  // Takes the plug-in over and sets the effect up for it. A ZException on the way is shown and
  // ends the set-up early; the adapter then works with what was set up. [main thread]
  ZAudioPluginVSTAdapter(platform::vst2::audioMasterCallback audioMaster,
                         std::unique_ptr<ZAudioPlugin> plugin, VstInt32 uniqueId);
  ~ZAudioPluginVSTAdapter() override;

  // --- Host requests (ZAudioPluginVSTAdapterHost.cpp) ---
  void resume() override;
  void setSampleRate(float sampleRate) override;
  // The plug-in sizes its internal blocks from it at the next set-up (resume).
  void setBlockSize(VstInt32 blockSize) override;
  void setParameter(VstInt32 index, float value) override;
  float getParameter(VstInt32 index) override;
  // The current program stays 0.
  void setProgram(VstInt32 /*program*/) override {}
  void getProgramName(platform::vst2::HostText name) override;
  void getParameterLabel(VstInt32 index, platform::vst2::HostText label) override;
  void getParameterDisplay(VstInt32 index, platform::vst2::HostText text) override;
  void getParameterName(VstInt32 index, platform::vst2::HostText text) override;
  // The parameter's own reading of the text (8-bit, as the display gives it).
  bool string2parameter(VstInt32 index, const std::string_view* text) override;
  // Bank and program chunks are the same settings document.
  VstInt32 getChunk(void** data, bool isPreset) override;
  VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
  bool getInputProperties(VstInt32 index, platform::vst2::VstPinProperties* properties) override;
  bool getOutputProperties(VstInt32 index, platform::vst2::VstPinProperties* properties) override;
  bool setSpeakerArrangement(platform::vst2::VstSpeakerArrangement* input,
                             platform::vst2::VstSpeakerArrangement* output) override;
  VstInt32 getAutomationState() override;
  bool getEffectName(platform::vst2::HostText name) override;
  bool getVendorString(platform::vst2::HostText text) override;
  bool getProductString(platform::vst2::HostText text) override;
  VstInt32 getVendorVersion() override { return kVendorVersion; }
  VstInt32 canDo(std::string_view text) override;
  // The plug-in's tail as the VST3 adapter reports it; none is 1, as the format asks.
  VstInt32 getGetTailSize() override;
  VstInt32 getPlugCategory() override;
  bool getMidiKeyName(VstInt32 channel, platform::vst2::MidiKeyName* keyName) override;

  // --- Real-time path (ZAudioPluginVSTAdapterProcess.cpp) ---
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  VstInt32 processEvents(platform::vst2::VstEvents* events) override;
  virtual void ProcessForwarder(float** inputs, float** outputs, VstInt32 sampleFrames) {
    processReplacing(inputs, outputs, sampleFrames);
  }

  // --- Plug-in callbacks ---
  void BeginEdit(int32_t index) override;
  // Both raise the plug-in's load counter around the host report, so the echo that the report's
  // own setParameter would cause is ignored.
  void SetParameterAutomated(int32_t index, double value) override;
  void EndEdit(int32_t index) override;
  void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;
  void ReportLatency(int32_t samples) override;
  void UpdateParameterNames() override;
  void NotifyPresetChanged() override;
  // VST2 has no modified mark of its own: hosts take a display update for one.
  void MarkStateModified() override;
  // The plug-in window changed its size: asks the host to follow; false while another resize
  // runs or when the host refuses.
  bool ChangeEditorSize(int32_t width, int32_t height) override;
  // audioMasterSizeWindow alone.
  bool RequestEditorSize(int32_t width, int32_t height) override;

  // The state behind the answers, for diagnostics and tests.
  int32_t GetHostInputChannelCount() const { return hostInputChannels_; }
  int32_t GetHostOutputChannelCount() const { return hostOutputChannels_; }
  bool IsFullConfiguration() const { return fullConfiguration_; }
  bool IsOfflineCapableHost() const { return offlineCapableHost_; }
  const std::vector<ZString>& GetInputPinNames() const { return inputPinNames_; }
  const std::vector<ZString>& GetOutputPinNames() const { return outputPinNames_; }

 private:
  // audioMasterSizeWindow, and with framesToo the host's windows resized around the editor
  // where the host refuses; false while another resize runs.
  bool AskHostForSize(int32_t width, int32_t height, bool framesToo);
  // The construction steps after the plug-in is attached; may throw.
  void SetUpForHost(VstInt32 uniqueId);
  // One name per channel of each bus: "In 1", "Sidechain 2", "In 3 ch 1".
  void NamePins(std::vector<ZString>& names, int32_t busCount, bool inputs) const;
  bool FillPinProperties(const std::vector<ZString>& names, int32_t busCount, VstInt32 index,
                         platform::vst2::VstPinProperties* properties) const;
  // Offline exactly when the host renders offline and is not the one that misreports it.
  bool IsHostOffline();
  // The parameter of host index under the held parameter-list lock; null out of range.
  ZParameter* FindHostParameter(VstInt32 index);
  // Runs a parameter text query with the list lock tried; an empty text when busy.
  template <class Query>
  void WriteParameterText(VstInt32 index, platform::vst2::HostText& text, const char* context,
                          Query query);
  void ReadTransport(bool offline);
  // Moves the MIDI received since the last block to the plug-in.
  void DeliverHostMIDI();
  // Sends the MIDI the plug-in made during the block.
  void SendPluginMIDI();
  // Grows the VstEvents block to hold count events.
  void ReserveEventList(size_t count);
  // Maps the host's channels onto the plug-in's bus slots: active channels per bus from the
  // host's next ones, the rest of the stride repeating the last. A bus whose first channel is
  // null gets null slots; so does one beyond the host's channels unless repeatBeyondLast.
  static void MapHostChannels(float** host, int32_t hostChannels, bool repeatBeyondLast,
                              int32_t busCount, int32_t active, int32_t stride, float** slots);

  ZAudioPlugin* plugin_;  // owned through ZAudioPluginInterface
  ZMemoryStream chunkStream_;
  ZCriticalSection midiOutLock_;
  std::vector<VstMidiEvent> pendingMIDIOut_;
  ZCriticalSection midiInLock_;
  std::vector<VstMidiEvent> pendingMIDIIn_;
  // The audio thread's side of the two queues: swapped with the pending ones under their
  // locks, so the records change hands without a copy or an allocation once grown.
  std::vector<VstMidiEvent> deliveredMIDIIn_;
  std::vector<VstMidiEvent> sentMIDIOut_;
  // The VstEvents block for the host, sized for the reserved records, grown when more come.
  std::vector<uint64_t> sentEventList_;
  int32_t hostInputChannels_ = 0;
  int32_t hostOutputChannels_ = 0;
  bool fullConfiguration_ = false;
  bool offlineCapableHost_ = true;
  bool instrumentByEventsHost_ = false;
  std::vector<ZString> inputPinNames_;
  std::vector<ZString> outputPinNames_;
  ZVST2ParameterNames parameterNames_;
};
