#include "hosts/vst2/ZAudioPluginVSTAdapter.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZSystemUtilities.h"
#include "hosts/vst2/ZVST2Editor.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"
#include "plugin/base/ZLoadCounterRaise.h"

namespace vst2 = platform::vst2;

namespace {

// Hosts of version 2.3 and older know nothing of side-chains and surround buses.
constexpr vst2::VstInt32 kFirstBusAwareHostVersion = 2300;
// Hosts before 2.0 expect at least a stereo input.
constexpr vst2::VstInt32 kLastPreVersion2Host = 99;

}  // namespace

ZAudioPluginVSTAdapter::ZAudioPluginVSTAdapter(vst2::audioMasterCallback audioMaster,
                                               std::unique_ptr<ZAudioPlugin> plugin,
                                               VstInt32 uniqueId)
    : AudioEffectX(audioMaster, 1, 0), plugin_(plugin.get()) {
  pendingMIDIOut_.reserve(kReservedMIDIEvents);
  sentMIDIOut_.reserve(kReservedMIDIEvents);
  pendingMIDIIn_.reserve(kReservedMIDIEvents);
  deliveredMIDIIn_.reserve(kReservedMIDIEvents);
  ReserveEventList(kReservedMIDIEvents);
  try {
    AttachPlugin(std::move(plugin), ZString("VST"));
    SetUpForHost(uniqueId);
    if (plugin_->PrepareEditor()) setEditor(std::make_unique<ZVST2Editor>(*this, *plugin_));
  } catch (const ZException& e) {
    ShowWarningBox(e.GetMessage());
  }
  DetectHost();
}

// The timer's tick reaches this adapter's overrides: it stops before the members go.
ZAudioPluginVSTAdapter::~ZAudioPluginVSTAdapter() { Stop(); }

void ZAudioPluginVSTAdapter::SetUpForHost(VstInt32 uniqueId) {
  ZAudioPlugin& plugin = *plugin_;
  getAeffect()->numParams = plugin.GetHostParameterCount();
  const VstInt32 hostVersion = getMasterVersion();

  char product[vst2::kVstMaxProductStrLen];
  getHostProductString(product);
  HostText(0) = ZString::FromCString(product);
  offlineCapableHost_ =
      HostText(0).CompareNoCase(0, ZString(kOfflineIncapableHost), 0, 2147483647) != 0;
  instrumentByEventsHost_ =
      HostText(0).CompareNoCase(0, ZString(kInstrumentByEventsHost), 0, 2147483647) == 0;

  const int32_t inputBuses = plugin.GetInputBusCount();
  const int32_t outputBuses = plugin.GetOutputBusCount();
  const ZPluginOptions& options = ZPluginOptions::Global();
  if ((hostVersion < kFirstBusAwareHostVersion && inputBuses > 0) ||
      (options.Surround == 0 && options.Ambisonics == 0)) {
    plugin.SetBusConfiguration(2, inputBuses, outputBuses);
  }
  const int32_t channels = plugin.GetChannelStride();

  NamePins(inputPinNames_, inputBuses, true);
  NamePins(outputPinNames_, outputBuses, false);

  hostInputChannels_ = channels * inputBuses;
  hostOutputChannels_ = channels * outputBuses;
  fullConfiguration_ = true;
  SetChannelCounts(channels, channels);
  plugin.SetChannelCount(channels);

  const int32_t inputs = hostInputChannels_;
  setNumInputs(hostVersion <= kLastPreVersion2Host ? std::max(inputs, 2) : inputs);
  setNumOutputs(hostOutputChannels_);
  setUniqueID(uniqueId);
  canProcessReplacing(true);
  programsAreChunks(true);
  const bool takesMIDI = (plugin.FeatureFlagsA & ZAudioPlugin::kTakesMIDI) != 0;
  isSynth(takesMIDI && (channels == 0 || inputBuses == 0));

  ReportLatency(plugin.GetReportedLatency());
}

void ZAudioPluginVSTAdapter::NamePins(std::vector<ZString>& names, int32_t busCount,
                                      bool inputs) const {
  const int32_t channels = plugin_->GetChannelStride();
  names.clear();
  names.reserve(static_cast<size_t>(busCount * channels));
  for (int32_t bus = 0; bus < busCount; ++bus) {
    ZString stem = inputs ? plugin_->GetInputBusName(bus) : plugin_->GetOutputBusName(bus);
    const int32_t length = stem.Length();
    const char16_t last = length > 0 ? stem.At(length - 1) : u'\0';
    stem.Append(last >= u'0' && last <= u'9' ? ZString(" ch ") : ZString(" "));
    for (int32_t n = 1; n <= channels; ++n) {
      ZString name = stem;
      name.Append(ZString::FromInteger(n, 10, 0, u' '));
      names.push_back(std::move(name));
    }
  }
}

void ZAudioPluginVSTAdapter::BeginEdit(int32_t index) { beginEdit(index); }

void ZAudioPluginVSTAdapter::EndEdit(int32_t index) { endEdit(index); }

void ZAudioPluginVSTAdapter::SetParameterAutomated(int32_t index, double value) {
  const ZLoadCounterRaise echoes(*plugin_);
  setParameterAutomated(index, static_cast<float>(value));
}

void ZAudioPluginVSTAdapter::ReportLatency(int32_t samples) {
  ZAudioPluginInterface::ReportLatency(samples);
  setInitialDelay(samples);
  if (!DeferLatencyCallToHost()) ioChanged();
}

void ZAudioPluginVSTAdapter::UpdateParameterNames() { updateDisplay(); }

void ZAudioPluginVSTAdapter::NotifyPresetChanged() { updateDisplay(); }

void ZAudioPluginVSTAdapter::MarkStateModified() { updateDisplay(); }

bool ZAudioPluginVSTAdapter::RequestEditorSize(int32_t width, int32_t height) {
  return AskHostForSize(width, height, false);
}

bool ZAudioPluginVSTAdapter::ChangeEditorSize(int32_t width, int32_t height) {
  return AskHostForSize(width, height, true);
}

bool ZAudioPluginVSTAdapter::AskHostForSize(int32_t width, int32_t height, bool framesToo) {
  platform::EmbeddedView* window = plugin_->GetPluginWindow();
  if (window == nullptr || !window->IsOpen()) return false;
  int32_t idle = 0;
  if (!ResizeGuard().compare_exchange_strong(idle, 1)) return false;
  bool resized = false;
  try {
    resized = sizeWindow(width, height) || (framesToo && window->ResizeHostFrames(width, height));
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginVSTAdapter::ChangeEditorSize"));
  }
  ResizeGuard().store(0);
  return resized;
}
