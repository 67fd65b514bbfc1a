#include "platform/vst2/AudioEffectX.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::vst2 {

namespace {

// A host text of at most bound bytes before its terminator.
std::string_view BoundedText(const void* ptr, int bound) noexcept {
  if (ptr == nullptr) return {};
  const auto* text = static_cast<const char*>(ptr);
  return std::string_view(text, strnlen(text, static_cast<size_t>(bound)));
}

AudioEffect* EffectOf(AEffect* effect) noexcept {
  return effect == nullptr ? nullptr : static_cast<AudioEffect*>(effect->object);
}

// Calls into the effect without letting an exception reach the host.
template <class Call>
void CallEffect(AEffect* effect, Call call) noexcept {
  if (AudioEffect* self = EffectOf(effect)) {
    try {
      call(*self);
    } catch (...) {
    }
  }
}

}  // namespace

void CopyHostText(char* buffer, int capacity, std::string_view text) noexcept {
  if (buffer == nullptr || capacity < 1) return;
  const size_t count = std::min(text.size(), static_cast<size_t>(capacity - 1));
  if (count > 0) std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
}

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster_(audioMaster), numPrograms_(numPrograms) {
  cEffect_.magic = kEffectMagic;
  cEffect_.dispatcher = DispatchThunk;
  cEffect_.process = ProcessThunk;
  cEffect_.setParameter = SetParameterThunk;
  cEffect_.getParameter = GetParameterThunk;
  cEffect_.numPrograms = numPrograms;
  cEffect_.numParams = numParams;
  cEffect_.numInputs = 1;
  cEffect_.numOutputs = 2;
  cEffect_.flags = effFlagsCanReplacing;
  cEffect_.ioRatio = 1.0f;
  cEffect_.object = this;
  cEffect_.uniqueID = FourCharCode('N', 'o', 'E', 'f');
  cEffect_.version = 1;
  cEffect_.processReplacing = ProcessReplacingThunk;
  cEffect_.processDoubleReplacing = ProcessDoubleThunk;
}

AudioEffect::~AudioEffect() = default;

void AudioEffect::SetFlag(VstInt32 flag, bool state) noexcept {
  cEffect_.flags = state ? (cEffect_.flags | flag) : (cEffect_.flags & ~flag);
}

void AudioEffect::setEditor(std::unique_ptr<AEffEditor> editor) noexcept {
  editor_ = std::move(editor);
  SetFlag(effFlagsHasEditor, editor_ != nullptr);
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return audioMaster_ == nullptr ? 0 : audioMaster_(&cEffect_, opcode, index, value, ptr, opt);
}

VstInt32 AudioEffect::getMasterVersion() {
  const auto version = static_cast<VstInt32>(callHost(audioMasterVersion));
  return version < 2 ? 1 : version;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
  setParameter(index, value);
  callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstIntPtr AudioEffect::DispatchEditor(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                      float opt) {
  if (editor_ == nullptr) return 0;
  VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(opt)};
  switch (opcode) {
    case effEditGetRect:
      return ptr != nullptr && editor_->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
      return editor_->open(ptr) ? 1 : 0;
    case effEditClose:
      editor_->close();
      return 0;
    case effEditIdle:
      editor_->idle();
      return 0;
    case effEditKeyDown:
      return editor_->onKeyDown(key) ? 1 : 0;
    default:  // effEditKeyUp
      return editor_->onKeyUp(key) ? 1 : 0;
  }
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
    case effOpen:
      open();
      return 0;
    case effClose:
      close();
      return 1;
    case effSetProgram:
      if (value >= 0 && value < numPrograms_) setProgram(static_cast<VstInt32>(value));
      return 0;
    case effGetProgram:
      return getProgram();
    case effSetProgramName:
      setProgramName(BoundedText(ptr, kVstMaxProgNameLen - 1));
      return 0;
    case effGetProgramName:
      getProgramName(HostText(static_cast<char*>(ptr), kVstMaxProgNameLen));
      return 0;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName: {
      const HostText text(static_cast<char*>(ptr),
                          opcode == effGetParamLabel ? kVstMaxParamStrLen : kVstParamTextLen);
      if (opcode == effGetParamLabel) getParameterLabel(index, text);
      else if (opcode == effGetParamDisplay) getParameterDisplay(index, text);
      else getParameterName(index, text);
      return 0;
    }
    case effSetSampleRate:
      setSampleRate(opt);
      return 0;
    case effSetBlockSize:
      setBlockSize(static_cast<VstInt32>(value));
      return 0;
    case effMainsChanged:
      if (value == 0) suspend();
      else resume();
      return 0;
    case effEditGetRect:
    case effEditOpen:
    case effEditClose:
    case effEditIdle:
    case effEditKeyDown:
    case effEditKeyUp:
      return DispatchEditor(opcode, index, value, ptr, opt);
    case effGetChunk:
      return ptr == nullptr ? 0 : getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
      if (ptr == nullptr || value < 0 || value > INT32_MAX) return 0;
      return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
      return 0;
  }
}

VstIntPtr AudioEffect::DispatchThunk(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                     void* ptr, float opt) {
  AudioEffect* self = EffectOf(effect);
  if (self == nullptr) return 0;
  try {
    const VstIntPtr result = self->dispatcher(opcode, index, value, ptr, opt);
    if (opcode == effClose) delete self;
    return result;
  } catch (...) {
    if (opcode == effClose) delete self;
    return 0;
  }
}

void AudioEffect::ProcessThunk(AEffect*, float**, float**, VstInt32) {
  // The old accumulating process is not offered: hosts use processReplacing.
}

void AudioEffect::ProcessReplacingThunk(AEffect* effect, float** inputs, float** outputs,
                                        VstInt32 sampleFrames) {
  CallEffect(effect, [&](AudioEffect& self) { self.processReplacing(inputs, outputs, sampleFrames); });
}

void AudioEffect::ProcessDoubleThunk(AEffect* effect, double** inputs, double** outputs,
                                     VstInt32 sampleFrames) {
  CallEffect(effect, [&](AudioEffect& self) { self.processDoubleReplacing(inputs, outputs, sampleFrames); });
}

void AudioEffect::SetParameterThunk(AEffect* effect, VstInt32 index, float value) {
  CallEffect(effect, [&](AudioEffect& self) { self.setParameter(index, value); });
}

float AudioEffect::GetParameterThunk(AEffect* effect, VstInt32 index) {
  AudioEffect* self = EffectOf(effect);
  if (self == nullptr) return 0.0f;
  try {
    return self->getParameter(index);
  } catch (...) {
    return 0.0f;
  }
}

VstInt32 AudioEffectX::getPlugCategory() {
  return (getAeffect()->flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

VstInt32 AudioEffectX::getAutomationState() {
  return static_cast<VstInt32>(callHost(audioMasterGetAutomationState));
}

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 mask) {
  return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, mask));
}

VstInt32 AudioEffectX::getCurrentProcessLevel() {
  return static_cast<VstInt32>(callHost(audioMasterGetCurrentProcessLevel));
}

bool AudioEffectX::wantEvents(VstInt32 filter) { return callHost(audioMasterWantMidi, 0, filter) != 0; }
bool AudioEffectX::ioChanged() { return callHost(audioMasterIOChanged) != 0; }
bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }
void AudioEffectX::masterIdle() { callHost(audioMasterIdle); }
bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
  return callHost(audioMasterSizeWindow, width, height) != 0;
}
bool AudioEffectX::beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }
bool AudioEffectX::endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }
bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
  return callHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

bool AudioEffectX::getHostProductString(char (&text)[kVstMaxProductStrLen]) {
  // Hosts write up to 64 bytes; a larger zeroed buffer keeps an unterminated answer readable.
  char answer[256] = {};
  const bool given = callHost(audioMasterGetProductString, 0, 0, answer) != 0;
  CopyHostText(text, BoundedText(answer, kVstMaxProductStrLen - 1));
  return given;
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
    case effProcessEvents:
      return ptr == nullptr ? 0 : processEvents(static_cast<VstEvents*>(ptr));
    case effCanBeAutomated:
      return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter: {
      const std::string_view text = BoundedText(ptr, kVstMaxValueTextLen);
      return string2parameter(index, ptr == nullptr ? nullptr : &text) ? 1 : 0;
    }
    case effGetInputProperties:
      return ptr != nullptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
      return ptr != nullptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
      return getPlugCategory();
    case effSetSpeakerArrangement:
      return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                   static_cast<VstSpeakerArrangement*>(ptr))
                 ? 1
                 : 0;
    case effGetSpeakerArrangement:
      if (value == 0 || ptr == nullptr) return 0;
      return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                   static_cast<VstSpeakerArrangement**>(ptr))
                 ? 1
                 : 0;
    case effSetBypass:
      return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
      return getEffectName(HostText(static_cast<char*>(ptr), kVstMaxEffectNameLen)) ? 1 : 0;
    case effGetVendorString:
      return getVendorString(HostText(static_cast<char*>(ptr), kVstMaxVendorStrLen)) ? 1 : 0;
    case effGetProductString:
      return getProductString(HostText(static_cast<char*>(ptr), kVstMaxProductStrLen)) ? 1 : 0;
    case effGetVendorVersion:
      return getVendorVersion();
    case effCanDo:
      return ptr == nullptr ? 0 : canDo(BoundedText(ptr, kVstMaxCanDoLen));
    case effGetTailSize:
      return getGetTailSize();
    case effGetVstVersion:
      return getVstVersion();
    case effGetMidiKeyName:
      return ptr != nullptr && getMidiKeyName(index, static_cast<MidiKeyName*>(ptr)) ? 1 : 0;
    case effSetProcessPrecision:
      return setProcessPrecision(static_cast<VstInt32>(value)) ? 1 : 0;
    default:
      return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}

}  // namespace platform::vst2
