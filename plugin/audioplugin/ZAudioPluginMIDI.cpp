// The MIDI side of a plug-in that the controller mapping does not cover: its controller
// settings in the settings document, program changes handed to the GUI thread, and the MIDI
// it sends to the host.

#include <algorithm>

#include "core/ZEvent.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"

void ZAudioPlugin::StoreControllers(const ZStoreContext& context) {
  if (HasMIDIMapping()) GetMIDIMapping().StoreControllers(context);
}

void ZAudioPlugin::ProcessProgramChange(int32_t offset, double time, int8_t channel,
                                        uint8_t program) {
  ZMIDIMappingDispatch::ProcessProgramChange(offset, time, channel, program);
  if (!ProgramChangeSwitch) return;
  const ZPluginProgramEvent payload{nullptr, this, nullptr,
                                    static_cast<int64_t>(channel) * 256 + program};
  OnProgramChangeRequest.Post(&ZEventQueue::Global(), payload);
}

void ZAudioPlugin::SendMIDIEvent(int32_t offset, const uint8_t* message) {
  ZAudioPluginInterface* host = GetHostInterface();
  if (host == nullptr) return;
  // Offsets count processing-rate samples from the sub-block; the host counts its own.
  host->GenerateMIDIEvent((offset + SubBlockPosition) / std::max(OversamplingFactor, 1), message);
}
