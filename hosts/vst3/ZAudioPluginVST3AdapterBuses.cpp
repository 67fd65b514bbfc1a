// Buses, speaker arrangements, set-up and activation of the VST3 adapter.

#include <algorithm>
#include <bit>
#include <string>

#include "core/ZException.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "hosts/vst3/ZVST3Texts.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

using namespace platform::vst3;

namespace {

// The largest and smallest channel count of the proposed arrangements; 0 and "unbounded" when
// none are given.
struct ChannelRange {
  int32_t largest = 0;
  int32_t smallest = INT32_MAX;
};

ChannelRange RangeOf(const SpeakerArrangement* arrangements, int32_t count) {
  ChannelRange range;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t channels = GetChannelCount(arrangements[i]);
    range.largest = std::max(range.largest, channels);
    range.smallest = std::min(range.smallest, channels);
  }
  return range;
}

// Gives the audio buses of list the proposed arrangements in order, while there are some.
void AssignArrangements(BusList& list, const SpeakerArrangement* arrangements, int32_t count) {
  int32_t next = 0;
  for (int32_t i = 0; i < list.Count() && next < count; ++i)
    if (auto* bus = dynamic_cast<AudioBus*>(list.At(i))) bus->SetArrangement(arrangements[next++]);
}

}  // namespace

void ZAudioPluginVST3Adapter::BuildAudioBuses() {
  audioInputs_.Clear();
  audioOutputs_.Clear();
  const ZAudioPlugin& plugin = Plugin();
  for (int32_t i = 0; i < plugin.GetInputBusCount(); ++i)
    audioInputs_.Add(std::make_unique<AudioBus>(ZVST3Text16(plugin.GetInputBusName(i)),
                                                i == 1 ? kAux : kMain, BusInfo::kDefaultActive,
                                                InputArrangement));
  for (int32_t i = 0; i < plugin.GetOutputBusCount(); ++i)
    audioOutputs_.Add(std::make_unique<AudioBus>(ZVST3Text16(plugin.GetOutputBusName(i)), kMain,
                                                 BusInfo::kDefaultActive, OutputArrangement));
}

void ZAudioPluginVST3Adapter::AddEventInputBus(const char16_t* name, int32_t channels,
                                               BusType type, uint32_t flags) {
  eventInputs_.Add(std::make_unique<EventBus>(name, type, flags, channels));
}

void ZAudioPluginVST3Adapter::AddEventOutputBus(const char16_t* name, int32_t channels,
                                                BusType type, uint32_t flags) {
  eventOutputs_.Add(std::make_unique<EventBus>(name, type, flags, channels));
}

BusList* ZAudioPluginVST3Adapter::FindBusList(MediaType type, BusDirection dir) {
  if (type == kAudio) return dir == kInput ? &audioInputs_ : &audioOutputs_;
  if (type == kEvent) return dir == kInput ? &eventInputs_ : &eventOutputs_;
  return nullptr;
}

int32_t ZAudioPluginVST3Adapter::getBusCount(MediaType type, BusDirection dir) {
  const BusList* list = FindBusList(type, dir);
  return list != nullptr ? list->Count() : 0;
}

tresult ZAudioPluginVST3Adapter::getBusInfo(MediaType type, BusDirection dir, int32_t index,
                                            BusInfo& bus) {
  const BusList* list = FindBusList(type, dir);
  return list != nullptr ? list->GetInfo(index, bus) : kResultFalse;
}

tresult ZAudioPluginVST3Adapter::activateBus(MediaType type, BusDirection dir, int32_t index,
                                             TBool state) {
  const BusList* list = FindBusList(type, dir);
  Bus* bus = list != nullptr ? list->At(index) : nullptr;
  if (bus == nullptr) return kResultFalse;
  bus->SetActive(state != 0);
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                                                    SpeakerArrangement* outputs,
                                                    int32_t numOuts) {
  if ((numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr)) {
    return kInvalidArgument;
  }
  numIns = std::max(numIns, 0);
  numOuts = std::max(numOuts, 0);
  const ChannelRange in = RangeOf(inputs, numIns);
  const ChannelRange out = RangeOf(outputs, numOuts);
  const ZAudioPlugin& plugin = Plugin();
  const bool accepted = in.largest <= plugin.MaxChannels &&
                        (plugin.GetInputBusCount() == 0 || in.smallest >= 1) &&
                        out.largest <= plugin.MaxChannels && out.smallest >= 1;
  if (!accepted) return kResultFalse;
  if (numIns > 0) InputArrangement = inputs[0];
  if (numOuts > 0) OutputArrangement = outputs[0];
  try {
    BuildAudioBuses();
    SetChannelCounts(in.largest, out.largest);
    AssignArrangements(audioInputs_, inputs, numIns);
    AssignArrangements(audioOutputs_, outputs, numOuts);
    return kResultOk;
  } catch (const ZException&) {
    return kResultFalse;
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::setBusArrangements");
    return kResultFalse;
  }
}

tresult ZAudioPluginVST3Adapter::getBusArrangement(BusDirection dir, int32_t index,
                                                   SpeakerArrangement& arrangement) {
  const BusList& list = dir == kInput ? audioInputs_ : audioOutputs_;
  const auto* bus = dynamic_cast<const AudioBus*>(list.At(index));
  if (bus == nullptr) return kResultFalse;
  arrangement = bus->Arrangement();
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::canProcessSampleSize(int32_t symbolicSampleSize) {
  return symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
}

tresult ZAudioPluginVST3Adapter::setupProcessing(ProcessSetup& setup) {
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultOk) return kResultFalse;
  try {
    SetOffline(setup.processMode == kOffline);
    // Without it the internal block size falls back to one sample.
    if (setup.maxSamplesPerBlock > 0) {
      Plugin().HostMaxBlockSize = setup.maxSamplesPerBlock;
      ReserveScratch(setup.maxSamplesPerBlock);
    }
    if (setup.sampleRate > 100.0) {
      SetSampleRate(setup.sampleRate);
      ApplyChannelCount(false);
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::setupProcessing");
  }
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::ChangeState(bool& flag, bool state, bool onlyIfChanged,
                                             const char* where) {
  int32_t idle = 0;
  if (!StateChangeBusy.compare_exchange_strong(idle, 1)) {
    flag = state;
    return kResultOk;
  }
  if (state && !flag) {
    try {
      ApplyChannelCount(onlyIfChanged);
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException(ZString::FromCString(where));
    }
  }
  flag = state;
  StateChangeBusy.store(0);
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::setActive(TBool state) {
  return ChangeState(Active, state != 0, true, "ZAudioPluginVST3Adapter::setActive");
}

tresult ZAudioPluginVST3Adapter::setProcessing(TBool state) {
  return ChangeState(Processing, state != 0, false, "ZAudioPluginVST3Adapter::setProcessing");
}

uint32_t ZAudioPluginVST3Adapter::getLatencySamples() {
  try {
    return static_cast<uint32_t>(std::max(Plugin().GetReportedLatency(), 0));
  } catch (const ZException&) {
    return 0;
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::getLatencySamples");
    return 0;
  }
}

uint32_t ZAudioPluginVST3Adapter::getTailSamples() {
  try {
    // A negative tail is the plug-in class's default, -1: it has no tail (a gain, an
    // equaliser), and a host that took it for an endless one would never stop the plug-in.
    const int32_t tail = Plugin().GetTailSize();
    return tail < 0 ? kNoTail : static_cast<uint32_t>(tail);
  } catch (const ZException&) {
    return kNoTail;
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::getTailSamples");
    return kNoTail;
  }
}

void ZAudioPluginVST3Adapter::ReportLatency(int32_t samples) {
  ZAudioPluginInterface::ReportLatency(samples);
  if (ComponentHandler == nullptr || DeferLatencyCallToHost()) return;
  int32_t idle = 0;
  // A report from inside setActive or setProcessing waits for the interface's deferred check.
  if (!StateChangeBusy.compare_exchange_strong(idle, 1)) return;
  try {
    ComponentHandler->restartComponent(kLatencyChanged);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::ReportLatency");
  }
  StateChangeBusy.store(0);
}
