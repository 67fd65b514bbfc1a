#include "tests/hosts/ZVST2TestHost.h"

#include <algorithm>
#include <cstring>

namespace vst2 = platform::vst2;

namespace {

ZVST2TestHost* current = nullptr;

}  // namespace

ZVST2TestHost::ZVST2TestHost() { current = this; }

ZVST2TestHost::~ZVST2TestHost() {
  Close();
  if (current == this) current = nullptr;
}

ZVST2TestHost::VstIntPtr ZVST2TestHost::Callback(vst2::AEffect* /*effect*/, VstInt32 opcode,
                                                 VstInt32 index, VstIntPtr value, void* ptr,
                                                 float opt) {
  ZVST2TestHost* host = current;
  if (host == nullptr) return 0;
  switch (opcode) {
    case vst2::audioMasterAutomate:
      host->automated.push_back({index, opt});
      host->edits.push_back({'p', static_cast<uint32_t>(index), opt});
      return 1;
    case vst2::audioMasterVersion:
      ++host->versionCalls;
      return host->version;
    case vst2::audioMasterWantMidi:
      ++host->wantMidiCalls;
      return 1;
    case vst2::audioMasterGetTime:
      host->timeRequests.push_back(static_cast<VstInt32>(value));
      return host->giveTime ? reinterpret_cast<VstIntPtr>(&host->time) : 0;
    case vst2::audioMasterProcessEvents: {
      const auto* events = static_cast<const vst2::VstEvents*>(ptr);
      for (VstInt32 i = 0; i < events->numEvents; ++i) {
        vst2::VstMidiEvent event{};
        std::memcpy(&event, vst2::EventSlots(*events)[i], sizeof(event));
        host->midiReceived.push_back(event);
      }
      return 1;
    }
    case vst2::audioMasterIOChanged:
      ++host->ioChangedCalls;
      return host->ioChangedAnswer;
    case vst2::audioMasterGetCurrentProcessLevel:
      return host->processLevel;
    case vst2::audioMasterGetProductString:
      std::strncpy(static_cast<char*>(ptr), host->productName.c_str(), 63);
      return 1;
    case vst2::audioMasterIdle:
      ++host->idleCalls;
      if (host->onIdle) host->onIdle();
      return 1;
    case vst2::audioMasterUpdateDisplay:
      ++host->updateDisplayCalls;
      return 1;
    case vst2::audioMasterBeginEdit:
      host->beginEdits.push_back(index);
      host->edits.push_back({'b', static_cast<uint32_t>(index), 0.0});
      return 1;
    case vst2::audioMasterEndEdit:
      host->endEdits.push_back(index);
      host->edits.push_back({'e', static_cast<uint32_t>(index), 0.0});
      return 1;
    case vst2::audioMasterSizeWindow:
      host->sizeRequests.push_back({index, static_cast<VstInt32>(value)});
      return host->sizeWindowAnswer;
    default:
      return 0;
  }
}

ZVST2TestHost::VstIntPtr ZVST2TestHost::Dispatch(VstInt32 opcode, VstInt32 index,
                                                 VstIntPtr value, void* ptr, float opt) const {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string ZVST2TestHost::Text(VstInt32 opcode, VstInt32 index, size_t bufferSize) const {
  std::string buffer(bufferSize, 'X');
  Dispatch(opcode, index, 0, buffer.data());
  const size_t end = buffer.find('\0');
  if (end == std::string::npos) return "<unterminated>";
  if (buffer.find_first_not_of('X', end + 1) != std::string::npos) return "<overrun>";
  return buffer.substr(0, end);
}

void ZVST2TestHost::SetParameter(VstInt32 index, float value) const {
  effect->setParameter(effect, index, value);
}

float ZVST2TestHost::GetParameter(VstInt32 index) const {
  return effect->getParameter(effect, index);
}

void ZVST2TestHost::Process(std::vector<std::vector<float>>& inputs,
                            std::vector<std::vector<float>>& outputs, VstInt32 frames) const {
  std::vector<float*> in;
  std::vector<float*> out;
  for (auto& channel : inputs) in.push_back(channel.data());
  for (auto& channel : outputs) out.push_back(channel.data());
  effect->processReplacing(effect, in.data(), out.data(), frames);
}

void ZVST2TestHost::SendMIDI(const std::vector<vst2::VstMidiEvent>& events,
                             bool withSysex) const {
  std::vector<vst2::VstMidiEvent> records = events;
  char dump[3] = {static_cast<char>(0xF0), 0x01, static_cast<char>(0xF7)};
  vst2::VstMidiSysexEvent sysex{vst2::kVstSysExType, sizeof(vst2::VstMidiSysexEvent), 0, 0, 3,
                                0, dump, 0};
  std::vector<vst2::VstEvent*> pointers;
  for (auto& record : records) pointers.push_back(reinterpret_cast<vst2::VstEvent*>(&record));
  if (withSysex) pointers.insert(pointers.begin() + 1, reinterpret_cast<vst2::VstEvent*>(&sysex));
  std::vector<uint64_t> block(vst2::VstEventsBytes(static_cast<VstInt32>(pointers.size())) / 8 + 1);
  auto* list = reinterpret_cast<vst2::VstEvents*>(block.data());
  list->numEvents = static_cast<VstInt32>(pointers.size());
  std::copy(pointers.begin(), pointers.end(), vst2::EventSlots(*list));
  Dispatch(vst2::effProcessEvents, 0, 0, list);
}

void ZVST2TestHost::Close() {
  if (effect == nullptr) return;
  Dispatch(vst2::effClose);
  effect = nullptr;
}
