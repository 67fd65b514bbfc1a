#pragma once
// ZAudioPluginVST3Adapter: one plug-in instance towards a VST3 host. A single object plays both
// VST3 roles, the audio component and the edit controller, so that both share the plug-in
// directly and never exchange messages; towards the plug-in it is the host interface that owns
// it.
//
// Threads: construction, initialize, terminate, state, bus, unit and parameter queries run on
// the host's main thread; process on its audio thread; edit notifications on the thread on
// which the plug-in edits (its GUI thread). PendingParamLock and MIDIOutLock are the adapter's
// own guards; StateChangeBusy keeps activation and latency reports apart.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLockable.h"
#include "platform/vst3/Vst3AudioProcessor.h"
#include "platform/vst3/Vst3Buses.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3EditControllerCore.h"
#include "hosts/vst3/ZVST3EditorView.h"
#include "platform/vst3/Vst3Events.h"
#include "platform/vst3/Vst3Host.h"
#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3UnitInfo.h"
#include "plugin/base/ZAudioPluginInterface.h"

class ZAudioPlugin;

class ZAudioPluginVST3Adapter final
    : public platform::vst3::RefCounted<
          platform::vst3::IComponent, platform::vst3::IAudioProcessor,
          platform::vst3::IMidiMapping, platform::vst3::IInfoListener,
          platform::vst3::IUnitInfo, platform::vst3::IEditController,
          platform::vst3::IEditController2, platform::vst3::IDependent>,
      public ZAudioPluginInterface {
 public:
  using tresult = platform::vst3::tresult;
  using ParamID = platform::vst3::ParamID;
  using ParamValue = platform::vst3::ParamValue;
  using TBool = platform::vst3::TBool;

  // Parameter ids hosts store in projects.
  static constexpr ParamID kProgramChangeId = 32766;
  static constexpr ParamID kBypassId = 32767;
  static constexpr ParamID kMIDIControllerBase = 10000;
  // Controllers per channel: the 128 control changes, channel pressure and pitch bend.
  static constexpr int32_t kControllersPerChannel = 130;
  // Host parameter ids stay below the controller block.
  static constexpr int32_t kMaxHostParameters = 10000;
  static constexpr int32_t kStateReadPiece = 4096;

  // Attaches the plug-in ("VST3"), which initialises it. Throws ZException when the plug-in has
  // more host parameters than the ids below the controller block can hold.
  explicit ZAudioPluginVST3Adapter(std::unique_ptr<ZAudioPlugin> plugin);

  ZAudioPlugin& Plugin() const;

  // --- FUnknown, IDependent ---
  tresult queryInterface(const platform::vst3::TUID interfaceId, void** obj) override;
  void update(platform::vst3::FUnknown* changedUnknown, int32_t message) override;

  // --- IPluginBase (both roles) ---
  tresult initialize(platform::vst3::FUnknown* context) override;
  tresult terminate() override;

  // --- IComponent ---
  tresult getControllerClassId(platform::vst3::TUID classId) override;
  tresult setIoMode(platform::vst3::IoMode mode) override;
  int32_t getBusCount(platform::vst3::MediaType type, platform::vst3::BusDirection dir) override;
  tresult getBusInfo(platform::vst3::MediaType type, platform::vst3::BusDirection dir,
                     int32_t index, platform::vst3::BusInfo& bus) override;
  tresult getRoutingInfo(platform::vst3::RoutingInfo& inInfo,
                         platform::vst3::RoutingInfo& outInfo) override;
  tresult activateBus(platform::vst3::MediaType type, platform::vst3::BusDirection dir,
                      int32_t index, TBool state) override;
  tresult setActive(TBool state) override;
  // Both roles load and save the same document.
  tresult setState(platform::vst3::IBStream* state) override;
  tresult getState(platform::vst3::IBStream* state) override;

  // --- IAudioProcessor ---
  tresult setBusArrangements(platform::vst3::SpeakerArrangement* inputs, int32_t numIns,
                             platform::vst3::SpeakerArrangement* outputs,
                             int32_t numOuts) override;
  tresult getBusArrangement(platform::vst3::BusDirection dir, int32_t index,
                            platform::vst3::SpeakerArrangement& arrangement) override;
  tresult canProcessSampleSize(int32_t symbolicSampleSize) override;
  uint32_t getLatencySamples() override;
  tresult setupProcessing(platform::vst3::ProcessSetup& setup) override;
  tresult setProcessing(TBool state) override;
  tresult process(platform::vst3::ProcessData& data) override;
  uint32_t getTailSamples() override;

  // --- IMidiMapping ---
  tresult getMidiControllerAssignment(int32_t busIndex, int16_t channel,
                                      platform::vst3::CtrlNumber midiControllerNumber,
                                      ParamID& id) override;

  // --- IInfoListener ---
  tresult setChannelContextInfos(platform::vst3::IAttributeList* list) override;

  // --- IUnitInfo ---
  int32_t getUnitCount() override;
  tresult getUnitInfo(int32_t unitIndex, platform::vst3::UnitInfo& info) override;
  int32_t getProgramListCount() override;
  tresult getProgramListInfo(int32_t listIndex, platform::vst3::ProgramListInfo& info) override;
  tresult getProgramName(platform::vst3::ProgramListID listId, int32_t programIndex,
                         platform::vst3::String128 name) override;
  tresult getProgramInfo(platform::vst3::ProgramListID listId, int32_t programIndex,
                         platform::vst3::CString attributeId,
                         platform::vst3::String128 attributeValue) override;
  tresult hasProgramPitchNames(platform::vst3::ProgramListID listId,
                               int32_t programIndex) override;
  tresult getProgramPitchName(platform::vst3::ProgramListID listId, int32_t programIndex,
                              int16_t midiPitch, platform::vst3::String128 name) override;
  platform::vst3::UnitID getSelectedUnit() override;
  tresult selectUnit(platform::vst3::UnitID unitId) override;
  tresult getUnitByBus(platform::vst3::MediaType type, platform::vst3::BusDirection dir,
                       int32_t busIndex, int32_t channel,
                       platform::vst3::UnitID& unitId) override;
  tresult setUnitProgramData(int32_t listOrUnitId, int32_t programIndex,
                             platform::vst3::IBStream* data) override;

  // --- IEditController ---
  tresult setComponentState(platform::vst3::IBStream* state) override;
  int32_t getParameterCount() override;
  tresult getParameterInfo(int32_t paramIndex, platform::vst3::ParameterInfo& info) override;
  tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                platform::vst3::String128 string) override;
  tresult getParamValueByString(ParamID id, platform::vst3::TChar* string,
                                ParamValue& valueNormalized) override;
  ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  ParamValue getParamNormalized(ParamID id) override;
  tresult setParamNormalized(ParamID id, ParamValue value) override;
  tresult setComponentHandler(platform::vst3::IComponentHandler* handler) override;
  // The plug-in's editor, embedded through a view of its own; null without one.
  platform::vst3::IPlugView* createView(platform::vst3::FIDString name) override;

  // --- IEditController2 ---
  tresult setKnobMode(platform::vst3::KnobMode mode) override;
  tresult openHelp(TBool onlyCheck) override;
  tresult openAboutBox(TBool onlyCheck) override;

  // --- Towards the host (ZAudioPluginInterface) ---
  void BeginEdit(int32_t index) override;
  void SetParameterAutomated(int32_t index, double value) override;
  void EndEdit(int32_t index) override;
  void SendBypassAutomation() override;
  void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;
  void ReportLatency(int32_t samples) override;
  void UpdateParameterNames() override;
  // The handler's setDirty, for a host whose handler has the second interface.
  void MarkStateModified() override;
  using ZAudioPluginInterface::TouchAutomation;
  // A middle press, or a right press without Shift, Ctrl or Alt, on a parameter's control opens
  // the host's context menu for it with the plug-in's entries (and consumes the event).
  void TouchAutomation(int32_t index, ZParameterMouseEvent& event) override;
  // The plug-in window changed its size: the view asks the host's frame to follow.
  bool ChangeEditorSize(int32_t width, int32_t height) override;

  // --- Parts of the host calls ---
  void BuildAudioBuses();
  void AddEventInputBus(const char16_t* name, int32_t channels, platform::vst3::BusType type,
                        uint32_t flags);
  void AddEventOutputBus(const char16_t* name, int32_t channels, platform::vst3::BusType type,
                         uint32_t flags);
  void BuildParameterList();
  // What a host parameter change means: a program change, Bypass, a MIDI controller or a host
  // parameter of the plug-in. [audio thread]
  void ApplyParameterChange(ParamID id, int32_t offset, double value);

 private:
  struct PendingValue {
    ParamID id;
    double value;
  };
  // An outgoing event whose data bytes, when it carries any, live in the record itself.
  struct PendingEvent {
    platform::vst3::Event event;
    uint8_t bytes[4];
  };

  ~ZAudioPluginVST3Adapter() override;

  platform::vst3::BusList* FindBusList(platform::vst3::MediaType type,
                                       platform::vst3::BusDirection dir);
  // setActive and setProcessing: the state, and the set-up when it switches on.
  tresult ChangeState(bool& flag, bool state, bool onlyIfChanged, const char* where);
  bool HasAudioInputs() const;
  // Host parameter i's registered step count: s - 1 for s of 2 or more steps, else 0; 0 while
  // the parameter-list lock is busy.
  int32_t TryStepCount(int32_t index);
  // Empties the pending values under their lock. [audio thread]
  void ClearPendingValues();
  // Hands the plug-in the host parameter and Bypass values the controller took since the last
  // block, at once: a state saved before the next block must hold them. They stay pending for
  // that block. [main thread]
  void ApplyPendingValues();
  void ApplyParameterChanges(platform::vst3::IParameterChanges* changes, int32_t count);
  void ReadTransport(const platform::vst3::ProcessContext* context);
  void ScheduleInputEvents(platform::vst3::IEventList* events);
  void RunPlugin(platform::vst3::ProcessData& data);
  void HandOverMIDI(platform::vst3::IEventList* events);

  platform::vst3::EditControllerCore controller_;
  platform::vst3::SpeakerArrangement InputArrangement = 0;
  platform::vst3::SpeakerArrangement OutputArrangement = 0;
  platform::vst3::IComponentHandler* ComponentHandler = nullptr;  // counted by controller_
  // The last view made; counted, so that it stays while the adapter may resize it.
  platform::vst3::InterfacePtr<ZVST3EditorView> EditorView;
  ZCriticalSection MIDIOutLock;
  // Queued for the next process call; HandedMIDIOut holds what the host may still read after
  // the call that handed it over, until the next call.
  std::vector<PendingEvent> PendingMIDIOut;
  std::vector<PendingEvent> HandedMIDIOut;
  std::vector<PendingValue> PendingParamValues;
  ZCriticalSection PendingParamLock;
  bool Processing = false;
  bool Active = false;
  std::atomic<int32_t> StateChangeBusy{0};
  ZString channelName_;
  uint32_t channelColor_ = 0;
  platform::vst3::BusList audioInputs_{platform::vst3::kAudio, platform::vst3::kInput};
  platform::vst3::BusList audioOutputs_{platform::vst3::kAudio, platform::vst3::kOutput};
  platform::vst3::BusList eventInputs_{platform::vst3::kEvent, platform::vst3::kInput};
  platform::vst3::BusList eventOutputs_{platform::vst3::kEvent, platform::vst3::kOutput};
};
