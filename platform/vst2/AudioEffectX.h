#pragma once

// A small VST2 effect base: it owns the AEffect record a host talks to and turns the host's
// opcodes and process calls into virtual calls that an effect overrides. AudioEffect covers the
// basic interface (programs, parameters, chunks, processing, editor), AudioEffectX the extended
// one (events, pins and speakers, names, capabilities, host transport).
//
// Lifetime: the entry point creates the effect with new and hands getAeffect() to the host; the
// host's effClose calls close() and deletes the effect. The effect owns its editor.
//
// Host texts: the host passes text buffers without a size. Every text an effect writes goes
// through HostText, which knows the buffer size the opcode defines (kVstMaxParamStrLen and the
// other limits) and always cuts and terminates, so no host buffer can be overrun. Host-facing
// entries never let an exception out: a failure answers 0 (or does nothing).

#include <atomic>
#include <memory>
#include <string_view>

#include "platform/vst2/Vst2Editor.h"
#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Events.h"
#include "platform/vst2/Vst2Pins.h"
#include "platform/vst2/Vst2TimeInfo.h"

namespace platform::vst2 {

// Copies at most capacity - 1 bytes of text and a terminating zero; nothing for a null buffer
// or a capacity below 1.
void CopyHostText(char* buffer, int capacity, std::string_view text) noexcept;

template <int N>
void CopyHostText(char (&buffer)[N], std::string_view text) noexcept {
  CopyHostText(buffer, N, text);
}

// A host's text buffer of the size its opcode defines; it holds the empty text until assigned,
// so a host never reads what it left in the buffer.
class HostText {
 public:
  HostText(char* buffer, int capacity) noexcept : buffer_(buffer), capacity_(capacity) { Assign({}); }
  void Assign(std::string_view text) noexcept { CopyHostText(buffer_, capacity_, text); }
  int Capacity() const noexcept { return capacity_; }

 private:
  char* buffer_;
  int capacity_;
};

class AudioEffect {
 public:
  // A record with numPrograms programs and numParams parameters; 1 input, 2 outputs, replacing
  // processing, unique id "NoEf", version 1, 44100 Hz, blocks of 1024.
  AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
  virtual ~AudioEffect();
  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  AEffect* getAeffect() noexcept { return &cEffect_; }

  // --- Reached from the host ---
  // [main thread] unless marked otherwise.
  virtual void open() {}
  // Called before the effect is deleted on effClose.
  virtual void close() {}
  virtual void suspend() {}
  virtual void resume() {}
  virtual void setSampleRate(float sampleRate) { sampleRate_ = sampleRate; }
  virtual void setBlockSize(VstInt32 blockSize) { blockSize_ = blockSize; }
  // [audio thread]
  virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
  // [audio thread] Only called when the effect set effFlagsCanDoubleReplacing.
  virtual void processDoubleReplacing(double** /*inputs*/, double** /*outputs*/, VstInt32 /*sampleFrames*/) {}
  // [any thread]
  virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}
  // [any thread]
  virtual float getParameter(VstInt32 /*index*/) { return 0.0f; }
  virtual void setProgram(VstInt32 program) { curProgram_ = program; }
  virtual VstInt32 getProgram() { return curProgram_; }
  virtual void setProgramName(std::string_view /*name*/) {}
  virtual void getProgramName(HostText /*name*/) {}
  virtual void getParameterLabel(VstInt32 /*index*/, HostText /*label*/) {}
  virtual void getParameterDisplay(VstInt32 /*index*/, HostText /*text*/) {}
  virtual void getParameterName(VstInt32 /*index*/, HostText /*text*/) {}
  // Points *data at the state and answers its size; the bytes stay the effect's.
  virtual VstInt32 getChunk(void** /*data*/, bool /*isPreset*/) { return 0; }
  // 1 when loaded.
  virtual VstInt32 setChunk(void* /*data*/, VstInt32 /*byteSize*/, bool /*isPreset*/) { return 0; }

  // --- Set-up of the record ---
  void setUniqueID(VstInt32 id) noexcept { cEffect_.uniqueID = id; }
  void setNumInputs(VstInt32 inputs) noexcept { cEffect_.numInputs = inputs; }
  void setNumOutputs(VstInt32 outputs) noexcept { cEffect_.numOutputs = outputs; }
  // May run on the audio thread while the host reads the record: one atomic store.
  void setInitialDelay(VstInt32 delay) noexcept {
    std::atomic_ref<VstInt32>(cEffect_.initialDelay).store(delay, std::memory_order_relaxed);
  }
  void canProcessReplacing(bool state) noexcept { SetFlag(effFlagsCanReplacing, state); }
  void programsAreChunks(bool state) noexcept { SetFlag(effFlagsProgramChunks, state); }
  // Takes the editor over (null removes it) and sets the has-editor flag to match.
  void setEditor(std::unique_ptr<AEffEditor> editor) noexcept;
  AEffEditor* getEditor() const noexcept { return editor_.get(); }

  float getSampleRate() const noexcept { return sampleRate_; }
  VstInt32 getBlockSize() const noexcept { return blockSize_; }

  // --- Calls to the host ---
  // The host's VST version; 1 without a host or for an answer below 2.
  VstInt32 getMasterVersion();
  // setParameter, then tells the host the new value.
  virtual void setParameterAutomated(VstInt32 index, float value);

 protected:
  // 0 without a host callback.
  VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);
  void SetFlag(VstInt32 flag, bool state) noexcept;
  // The opcodes of the basic interface and the editor's; 0 for any other.
  virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

 private:
  VstIntPtr DispatchEditor(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

  static VstIntPtr DispatchThunk(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                 void* ptr, float opt);
  static void ProcessThunk(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
  static void ProcessReplacingThunk(AEffect* effect, float** inputs, float** outputs,
                                    VstInt32 sampleFrames);
  static void ProcessDoubleThunk(AEffect* effect, double** inputs, double** outputs,
                                 VstInt32 sampleFrames);
  static void SetParameterThunk(AEffect* effect, VstInt32 index, float value);
  static float GetParameterThunk(AEffect* effect, VstInt32 index);

  AEffect cEffect_{};
  audioMasterCallback audioMaster_;
  std::unique_ptr<AEffEditor> editor_;
  float sampleRate_ = 44100.0f;
  VstInt32 blockSize_ = 1024;
  VstInt32 numPrograms_;
  VstInt32 curProgram_ = 0;
};

class AudioEffectX : public AudioEffect {
 public:
  using AudioEffect::AudioEffect;

  // --- Reached from the host ---
  // [any thread] Events for the next block; the list is valid during the call only.
  virtual VstInt32 processEvents(VstEvents* /*events*/) { return 0; }
  virtual bool getInputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
  virtual bool getOutputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
  // Either arrangement may be null.
  virtual bool setSpeakerArrangement(VstSpeakerArrangement* /*input*/, VstSpeakerArrangement* /*output*/) {
    return false;
  }
  virtual bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) {
    *input = nullptr;
    *output = nullptr;
    return false;
  }
  virtual bool setBypass(bool /*bypass*/) { return false; }
  virtual bool getEffectName(HostText /*name*/) { return false; }
  virtual bool getVendorString(HostText /*text*/) { return false; }
  virtual bool getProductString(HostText /*text*/) { return false; }
  virtual VstInt32 getVendorVersion() { return 0; }
  // 1 can, -1 cannot, 0 does not know.
  virtual VstInt32 canDo(std::string_view /*text*/) { return 0; }
  // Samples of output after the input ends: 0 when unknown, 1 for none.
  virtual VstInt32 getGetTailSize() { return 0; }
  virtual bool getMidiKeyName(VstInt32 /*channel*/, MidiKeyName* /*keyName*/) { return false; }
  virtual bool canParameterBeAutomated(VstInt32 /*index*/) { return true; }
  // Sets the parameter from a text of its value; false, nothing changed, for a text it cannot
  // read. A null text asks whether the effect reads texts at all.
  virtual bool string2parameter(VstInt32 /*index*/, const std::string_view* /*text*/) {
    return false;
  }
  virtual VstInt32 getPlugCategory();
  virtual VstInt32 getVstVersion() { return kVstVersion; }
  virtual bool setProcessPrecision(VstInt32 /*precision*/) { return false; }
  // What the host automates (VstAutomationStates).
  virtual VstInt32 getAutomationState();

  // --- Set-up of the record ---
  void isSynth(bool state) noexcept { SetFlag(effFlagsIsSynth, state); }

  // --- Calls to the host ---
  // [audio thread] The host's transport with the fields of mask; null when it has none.
  VstTimeInfo* getTimeInfo(VstInt32 mask);
  VstInt32 getCurrentProcessLevel();
  bool wantEvents(VstInt32 filter = 1);
  // The numbers of inputs or outputs or the initial delay changed.
  bool ioChanged();
  bool updateDisplay();
  // Lets the host run its GUI (its idle and timers) while the plug-in's own loop runs.
  void masterIdle();
  bool sizeWindow(VstInt32 width, VstInt32 height);
  bool beginEdit(VstInt32 index);
  bool endEdit(VstInt32 index);
  // [audio thread]
  bool sendVstEventsToHost(VstEvents* events);
  // The host's product name; false when it gave none.
  bool getHostProductString(char (&text)[kVstMaxProductStrLen]);

 protected:
  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
};

}  // namespace platform::vst2
