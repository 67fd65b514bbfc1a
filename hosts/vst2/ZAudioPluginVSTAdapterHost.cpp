// What the VST2 adapter answers when the host asks about or changes parameters, programs, the
// state chunk, pins and speakers, names and capabilities, and how it follows the host's sample
// rate, processing switch and offline state.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ZAudioThreadScope.h"
#include "core/ZByteBuffer.h"
#include "core/ZSystemFolders.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst2/ZVSTHostCall.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZHostParameterEntry.h"

namespace vst2 = platform::vst2;

namespace {

// What getAutomationState answers for a plug-in with host parameters: read and write.
constexpr vst2::VstInt32 kAutomationReadWrite = 4;

// The host's 8-bit form: the low byte of each unit (accents folded first).
void AssignHostText(vst2::HostText& text, const ZString& value) {
  const ZByteBuffer bytes = value.ToBytes(false);
  text.Assign(std::string_view(reinterpret_cast<const char*>(bytes.data),
                               static_cast<size_t>(bytes.size)));
}

void CopyToHostBuffer(char* buffer, int capacity, const ZString& value) {
  vst2::HostText text(buffer, capacity);
  AssignHostText(text, value);
}

// Holds a lock when it was free; never waits and never throws, so the host's audio thread may
// ask.
class TriedLock {
 public:
  explicit TriedLock(ZLockable& lock) : lock_(lock), held_(lock.Lock(false, true, false)) {}
  ~TriedLock() {
    if (held_) lock_.Unlock(true);
  }
  TriedLock(const TriedLock&) = delete;
  TriedLock& operator=(const TriedLock&) = delete;
  bool Held() const { return held_; }

 private:
  ZLockable& lock_;
  bool held_;
};

bool Is(std::string_view text, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), text) != names.end();
}

}  // namespace

bool ZAudioPluginVSTAdapter::IsHostOffline() {
  return offlineCapableHost_ && getCurrentProcessLevel() == kOfflineProcessLevel;
}

void ZAudioPluginVSTAdapter::setSampleRate(float sampleRate) {
  AudioEffectX::setSampleRate(sampleRate);
  detail::GuardedHostCall("ZAudioPluginVSTAdapter::setSampleRate", [&] {
    SetOffline(IsHostOffline());
    if (sampleRate > 100.0f) {
      SetSampleRate(sampleRate);
      ApplyChannelCount(false);
    }
  });
}

void ZAudioPluginVSTAdapter::setBlockSize(VstInt32 blockSize) {
  AudioEffectX::setBlockSize(blockSize);
  detail::GuardedHostCall("ZAudioPluginVSTAdapter::setBlockSize", [&] {
    const bool changed = plugin_->HostMaxBlockSize != blockSize;
    plugin_->HostMaxBlockSize = blockSize;
    ReserveScratch(blockSize);
    // A host may play without resuming first: the processing is sized for the new block size
    // now, as a resume would size it, and not left at the one of the last set-up.
    if (changed && plugin_->GetSampleRate() > 100.0) ApplyChannelCount(false);
  });
}

void ZAudioPluginVSTAdapter::resume() {
  detail::GuardedHostCall("ZAudioPluginVSTAdapter::resume", [&] {
    if ((getAeffect()->flags & vst2::effFlagsIsSynth) != 0 || canDo("receiveVstMidiEvent") == 1) {
      wantEvents(1);
    }
    SetOffline(IsHostOffline());
    ApplyChannelCount(false);
  });
}

// --- Parameters ---

void ZAudioPluginVSTAdapter::setParameter(VstInt32 index, float value) {
  // Hosts automate from their audio thread between blocks too: there the change belongs to the
  // block and must not wait or allocate any more than the block itself.
  std::optional<ZAudioThreadScope> block;
  if (plugin_->GetBlockThread().IsCurrent()) block.emplace();
  detail::GuardedHostCall("ZAudioPluginVSTAdapter::setParameter", [&] {
    if (plugin_->LoadCounter().load() > 0) return;
    // Written so that a NaN from the host counts as 0.
    const double clamped = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    plugin_->SetParameterFromHost(kImmediateOffset, index, clamped);
  });
}

ZParameter* ZAudioPluginVSTAdapter::FindHostParameter(VstInt32 index) {
  if (index < 0 || index >= plugin_->GetHostParameterCount() ||
      index >= plugin_->GetParameterEntryCount()) {
    return nullptr;
  }
  return plugin_->GetParameterEntry(index).GetParameter();
}

float ZAudioPluginVSTAdapter::getParameter(VstInt32 index) {
  return detail::GuardedHostCall("ZAudioPluginVSTAdapter::getParameter", 0.0f, [&] {
    const TriedLock list(plugin_->GetParameterListLock());
    const ZParameter* parameter = list.Held() ? FindHostParameter(index) : nullptr;
    return parameter != nullptr ? static_cast<float>(parameter->GetNormalized()) : 0.0f;
  });
}

template <class Query>
void ZAudioPluginVSTAdapter::WriteParameterText(VstInt32 index, vst2::HostText& text,
                                                const char* context, Query query) {
  detail::GuardedHostCall(context, [&] {
    const TriedLock list(plugin_->GetParameterListLock());
    if (const ZParameter* parameter = list.Held() ? FindHostParameter(index) : nullptr) {
      AssignHostText(text, query(*parameter));
    }
  });
}

void ZAudioPluginVSTAdapter::getParameterName(VstInt32 index, vst2::HostText text) {
  // Abbreviated rather than cut: whole word starts survive where a plain cut would not.
  WriteParameterText(index, text, "ZAudioPluginVSTAdapter::getParameterName",
                     [&](const ZParameter&) { return parameterNames_.Get(*plugin_, index); });
}

void ZAudioPluginVSTAdapter::getParameterDisplay(VstInt32 index, vst2::HostText text) {
  WriteParameterText(index, text, "ZAudioPluginVSTAdapter::getParameterDisplay",
                     [](const ZParameter& parameter) { return parameter.GetValueText(); });
}

bool ZAudioPluginVSTAdapter::string2parameter(VstInt32 index, const std::string_view* text) {
  if (text == nullptr) return true;
  return detail::GuardedHostCall("ZAudioPluginVSTAdapter::string2parameter", false, [&] {
    double normalized = 0.0;
    {
      const TriedLock list(plugin_->GetParameterListLock());
      const ZParameter* parameter = list.Held() ? FindHostParameter(index) : nullptr;
      if (parameter == nullptr ||
          !parameter->ReadNormalizedText(ZString::FromCString(std::string(*text).c_str()),
                                         normalized))
        return false;
    }
    setParameter(index, static_cast<float>(normalized));
    return true;
  });
}

void ZAudioPluginVSTAdapter::getParameterLabel(VstInt32 index, vst2::HostText text) {
  WriteParameterText(index, text, "ZAudioPluginVSTAdapter::getParameterLabel",
                     [](const ZParameter& parameter) { return parameter.GetUnit(); });
}

vst2::VstInt32 ZAudioPluginVSTAdapter::getAutomationState() {
  return detail::GuardedHostCall("ZAudioPluginVSTAdapter::getAutomationState", 0, [&] {
    const ZLockGuard list(plugin_->GetParameterListLock(), true, true);
    return plugin_->GetHostParameterCount() > 0 ? kAutomationReadWrite : 0;
  });
}

// --- Programs, key names and the state chunk ---

void ZAudioPluginVSTAdapter::getProgramName(vst2::HostText name) {
  detail::GuardedHostCall("ZAudioPluginVSTAdapter::getProgramName", [&] {
    ZString program = plugin_->GetProgramName();
    const int32_t tilde = program.FindLastNoCase(ZString("~"), program.Length());
    if (tilde >= 0) program = program.Mid(tilde + 1, program.Length());
    // A plug-in without program names answers the program's number, as the VST3 list names
    // its programs: hosts show an empty name as a broken entry.
    if (program.IsEmpty()) program = ZString::FromInteger(getProgram(), 10, 0, u' ');
    AssignHostText(name, program.Mid(0, name.Capacity() - 1));
  });
}

bool ZAudioPluginVSTAdapter::getMidiKeyName(VstInt32 channel, vst2::MidiKeyName* keyName) {
  return detail::GuardedHostCall("ZAudioPluginVSTAdapter::getMidiKeyName", false, [&] {
    ZString name;
    if (!plugin_->GetMIDIKeyName(channel, keyName->thisKeyNumber, name)) return false;
    CopyToHostBuffer(keyName->keyName, vst2::kVstMaxNameLen,
                     name.Abbreviate(vst2::kVstMaxNameLen - 1));
    return true;
  });
}

vst2::VstInt32 ZAudioPluginVSTAdapter::getChunk(void** data, bool /*isPreset*/) {
  return detail::GuardedHostCall("ZAudioPluginVSTAdapter::getChunk", 0, [&] {
    chunkStream_.Clear();
    SaveState(chunkStream_);
    const int64_t size = chunkStream_.GetSize();
    if (size <= 0 || size > INT32_MAX) return 0;
    *data = chunkStream_.GetData();
    return static_cast<VstInt32>(size);
  });
}

vst2::VstInt32 ZAudioPluginVSTAdapter::setChunk(void* data, VstInt32 byteSize, bool /*isPreset*/) {
  return detail::GuardedHostCall("ZAudioPluginVSTAdapter::setChunk", 0,
                                 [&] { return LoadState(data, byteSize) ? 1 : 0; });
}

// --- Pins and speakers ---

bool ZAudioPluginVSTAdapter::FillPinProperties(const std::vector<ZString>& names,
                                               int32_t busCount, VstInt32 index,
                                               vst2::VstPinProperties* properties) const {
  const int32_t channels = plugin_->GetChannelStride();
  if (index < 0 || index >= channels * busCount || index >= static_cast<int32_t>(names.size())) {
    return false;
  }
  CopyToHostBuffer(properties->label, vst2::kVstMaxLabelLen, names[static_cast<size_t>(index)]);
  switch (channels) {
    case 1:
      properties->flags = vst2::kVstPinIsActive;
      properties->arrangementType = vst2::kSpeakerArrMono;
      break;
    case 2:
      properties->flags = vst2::kVstPinIsActive | vst2::kVstPinIsStereo;
      properties->arrangementType = vst2::kSpeakerArrStereo;
      break;
    default:
      properties->flags = vst2::kVstPinIsActive | vst2::kVstPinUseSpeaker;
      properties->arrangementType =
          channels == 8 ? vst2::kSpeakerArr80Music : vst2::kSpeakerArrUserDefined;
      break;
  }
  return true;
}

bool ZAudioPluginVSTAdapter::getInputProperties(VstInt32 index,
                                                vst2::VstPinProperties* properties) {
  return detail::GuardedHostCall("ZAudioPluginVSTAdapter::getInputProperties", false, [&] {
    return FillPinProperties(inputPinNames_, plugin_->GetInputBusCount(), index, properties);
  });
}

bool ZAudioPluginVSTAdapter::getOutputProperties(VstInt32 index,
                                                 vst2::VstPinProperties* properties) {
  return detail::GuardedHostCall("ZAudioPluginVSTAdapter::getOutputProperties", false, [&] {
    return FillPinProperties(outputPinNames_, plugin_->GetOutputBusCount(), index, properties);
  });
}

bool ZAudioPluginVSTAdapter::setSpeakerArrangement(vst2::VstSpeakerArrangement* input,
                                                   vst2::VstSpeakerArrangement* output) {
  return detail::GuardedHostCall("ZAudioPluginVSTAdapter::setSpeakerArrangement", false, [&] {
    const int32_t channels = plugin_->GetChannelStride();
    const int32_t inputBuses = plugin_->GetInputBusCount();
    const int32_t outputBuses = plugin_->GetOutputBusCount();
    const int32_t given = input != nullptr ? input->numChannels : 0;
    const int32_t wanted = output != nullptr ? output->numChannels : 0;
    if (given < 0 || wanted < 0 || given > inputBuses * channels ||
        wanted > outputBuses * channels) {
      return false;
    }
    const int32_t inputs = inputBuses > 0 ? given : 0;
    hostInputChannels_ = inputs;
    hostOutputChannels_ = wanted;
    fullConfiguration_ = inputs == inputBuses * channels && wanted == outputBuses * channels;
    SetChannelCounts(std::min(inputs, channels), std::max(1, std::min(wanted, channels)));
    return true;
  });
}

// --- Names and capabilities ---

bool ZAudioPluginVSTAdapter::getEffectName(vst2::HostText name) {
  return detail::GuardedHostCall("ZAudioPluginVSTAdapter::getEffectName", false, [&] {
    AssignHostText(name, plugin_->GetDisplayName());
    return true;
  });
}

vst2::VstInt32 ZAudioPluginVSTAdapter::getPlugCategory() {
  // Hosts file an unknown category apart from the effects.
  return (getAeffect()->flags & vst2::effFlagsIsSynth) != 0 ? vst2::kPlugCategSynth
                                                           : vst2::kPlugCategEffect;
}

bool ZAudioPluginVSTAdapter::getProductString(vst2::HostText text) { return getEffectName(text); }

bool ZAudioPluginVSTAdapter::getVendorString(vst2::HostText text) {
  text.Assign(kVendorName);
  return true;
}

vst2::VstInt32 ZAudioPluginVSTAdapter::canDo(std::string_view text) {
  // Why: that host would list an effect that takes MIDI among its instruments only.
  if (instrumentByEventsHost_ && text == "receiveVstEvents") return -1;
  if (Is(text, {"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents",
                "receiveVstMidiEvent"})) {
    return (plugin_->FeatureFlagsA & ZAudioPlugin::kTakesMIDI) != 0 ? 1 : -1;
  }
  if (Is(text, {"sendVstEvents", "sendVstEvent", "sendVstMidiEvents", "sendVstMidiEvent"})) {
    return (plugin_->FeatureFlagsA & ZAudioPlugin::kEmitsMIDI) != 0 ? 1 : -1;
  }
  if (Is(text, {"midiProgramNames", "plugAsChannelInsert", "canMono", "plugAsSend",
                "receiveVstTimeInfo"})) {
    return 1;
  }
  return text == "bypass" ? -1 : 0;
}

vst2::VstInt32 ZAudioPluginVSTAdapter::getGetTailSize() {
  try {
    const int32_t tail = plugin_->GetTailSize();
    return tail <= 0 ? 1 : tail;
  } catch (const ZException&) {
    return 1;
  } catch (...) {
    ZReportSystemException("ZAudioPluginVSTAdapter::getGetTailSize");
    return 1;
  }
}
