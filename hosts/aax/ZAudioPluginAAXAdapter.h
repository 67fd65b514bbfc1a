#pragma once
// ZAudioPluginAAXAdapter: one plug-in instance in an AAX host. Towards the host it is the
// instance's effect-parameters object: it publishes the plug-in's host parameters (plus the master
// bypass) as AAX parameters, stores the plug-in's state as the "Tarn" chunk, reacts to the host's
// notifications and runs the native process procedure's work for its context record. Towards the
// plug-in it is the host interface that owns it.
//
// AAX parameter identifiers: MasterBypassID for the bypass, else the host parameter index in
// decimal ("0", "1", ...).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLockable.h"
#include "core/ZMemoryStream.h"
#include "platform/aax/AaxController.h"
#include "platform/aax/AaxEffectParameters.h"
#include "platform/aax/AaxMidi.h"
#include "plugin/base/ZAudioPluginInterface.h"

class ZAudioPlugin;

class ZAAXGUI;

class ZAudioPluginAAXAdapter : public platform::aax::AAX_CEffectParameters,
                               public ZAudioPluginInterface {
 public:
  using AAX_Result = platform::aax::AAX_Result;
  using AAX_CParamID = platform::aax::AAX_CParamID;
  using AAX_CString = platform::aax::AAX_CString;
  using AAX_CTypeID = platform::aax::AAX_CTypeID;
  using AAX_SPlugInChunk = platform::aax::AAX_SPlugInChunk;

  // The product's state chunk.
  static constexpr AAX_CTypeID kStateChunkID = platform::aax::FourCharCode("Tarn");
  // Fields of the context record, as the effect description registers them.
  static constexpr int32_t kFieldAudioIn = 0;
  static constexpr int32_t kFieldSideChainIn = 1;
  static constexpr int32_t kFieldAudioOut = 2;
  static constexpr int32_t kFieldBufferLength = 3;
  static constexpr int32_t kFieldBypassPort = 4;
  static constexpr int32_t kFieldMIDIIn = 5;
  static constexpr int32_t kFieldMIDIOut = 6;
  static constexpr int32_t kFieldPrivateData = 7;

  // Takes the plug-in and initialises it for the host. A ZException from the set-up is shown
  // or dropped, never passed on. [main thread]
  explicit ZAudioPluginAAXAdapter(std::unique_ptr<ZAudioPlugin> plugin);
  ~ZAudioPluginAAXAdapter() override;

  // --- Effect parameters [main thread; value reads from any thread] ---
  AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override;
  AAX_Result GetParameterName(AAX_CParamID id, AAX_CString* name) const override;
  AAX_Result GetParameterNameOfLength(AAX_CParamID id, AAX_CString* name,
                                      int32_t length) const override;
  AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value) const override;
  AAX_Result GetParameterStringFromValue(AAX_CParamID id, double value, AAX_CString* text,
                                         int32_t maxLength) const override;
  AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const override;
  AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) override;
  AAX_Result SetParameterNormalizedRelative(AAX_CParamID id, double change) override;
  // Ignored by the plug-in (answering 0) while its automation is muted.
  AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value,
                                            platform::aax::AAX_EUpdateSource source) override;
  // The private data field gets the adapter's address in its first 8 bytes.
  AAX_Result ResetFieldData(platform::aax::AAX_CFieldIndex field, void* data,
                            uint32_t size) override;
  AAX_Result GetNumberOfChunks(int32_t* count) const override;
  AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const override;
  // Writes the state into the chunk stream that the following GetChunk hands over.
  AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size) override;
  AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) override;
  // A chunk that holds no usable state answers AAX_ERROR_INCORRECT_CHUNK_SIZE and the plug-in
  // keeps its settings.
  AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) override;
  // Channel set-up and latency from the controller; the controller's answer to the latency.
  virtual AAX_Result PreparePlugin();

  // --- Processing [audio thread] ---
  // One context record: transport, MIDI in, the block, MIDI out.
  void Process(void* context);
  // Fills the interface's transport from the host's for the current call.
  void GetPlaybackInfo();

  // --- Towards the host (ZAudioPluginInterface) ---
  // Mouse events of kinds 0 to 5 on a parameter's control go to the host's view first.
  using ZAudioPluginInterface::TouchAutomation;
  void TouchAutomation(int32_t index, int32_t mouseEvent) override;
  void BeginEdit(int32_t index) override;
  void SetParameterAutomated(int32_t index, double value) override;
  void EndEdit(int32_t index) override;
  void SendBypassAutomation() override;
  // [audio thread] Queued for the end of the current call.
  void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;
  void ReportLatency(int32_t samples) override;
  // Asks the host's view for the size; answers false whatever the host did, as the plug-in
  // window does not rely on the answer.
  bool ChangeEditorSize(int32_t width, int32_t height) override;

  // The AAX GUI of this instance attaches its view container here (null detaches). [main thread]
  void AttachGUIView(platform::aax::AAX_IViewContainer* view) { guiView_ = view; }

  ZAudioPlugin& GetAudioPlugin() const { return audioPlugin_; }

  // The instance's GUI object while both exist; the GUI sets and clears it. [main thread]
  ZAAXGUI* GUIObject = nullptr;

 protected:
  // Publishes the parameters and prepares the plug-in once the controller is connected.
  AAX_Result EffectInit() override;

 private:
  // The host parameter index of an identifier; -1 for the bypass and for anything that is not a
  // decimal index.
  static int32_t ParameterIndex(AAX_CParamID id);
  // The host parameter name for the host: the plug-in's name abbreviated to maxLength; empty
  // while the parameter list is busy or the index is outside it.
  AAX_CString HostParameterName(int32_t index, int32_t maxLength) const;
  // The entry's current normalized value; 0 while the list is busy or out of range.
  double CurrentValue(int32_t index) const;
  void PublishParameter(int32_t index);
  // Builds the plug-in's input pointer array from the host's: main channels, then the
  // side-chain channel in the first slot of the second bus.
  void MapInputs(void* context, float** slots, int32_t slotCount) const;
  // The host's main output channels, then its auxiliary stereo stems, one per further bus.
  void MapOutputs(void* context, float** slots, int32_t slotCount) const;
  void PostPendingMIDI(void* context);
  bool ReceivesMIDI() const;
  bool SendsMIDI() const;

  ZAudioPlugin& audioPlugin_;
  int32_t baseChunkCount_ = 1;
  ZMemoryStream chunkStream_;
  int32_t hostInputChannels_ = 0;
  int32_t hostOutputChannels_ = 0;
  bool constructionDone_ = false;
  ZCriticalSection midiOutLock_;
  std::vector<platform::aax::AAX_CMidiPacket> pendingMIDIOut_;
  platform::aax::AAX_IViewContainer* guiView_ = nullptr;  // not owned
};

