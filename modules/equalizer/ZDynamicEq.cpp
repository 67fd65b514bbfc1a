#include "modules/equalizer/ZDynamicEq.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "io/ZXMLItem.h"
#include "modules/bases/ZModulePattern.h"
#include "plugin/audioplugin/ZSharedSettings.h"

ZDynamicEq::ZDynamicEq(const ZPluginCreationContext& context) : ZAudioPlugin(context) {
  SetNames(ZString("ZAutoDynamicEq"), ZString("EQ"));
  // Settings and registry entries written under the plain name still find the class.
  SetNameField(1, ZString("ZDynamicEq"));
  AutoEqualization = true;
  BandCount = kBandCount;
  LFOCount = 4;
  MultiParameterCount = 0;
  FullMultiParameterCount = 64;
  // A "Sidechain" input bus: keys the bands' dynamics and may feed the source analysis.
  SetBusConfiguration(GetChannelStride(), 2, GetOutputBusCount());
}

ZDynamicEq::~ZDynamicEq() = default;

std::unique_ptr<ZAudioPlugin> ZDynamicEq::CreateDynamicEq(const ZPluginCreationContext& context) {
  return ZCreateModule<ZDynamicEq>(context);
}

std::unique_ptr<ZAudioPlugin> ZDynamicEq::CreateDynamicEqEx(
    const ZPluginCreationContext& context) {
  return std::make_unique<ZDynamicEq>(context);
}

int32_t ZDynamicEq::GetTail() const {
  return kTailPerFilter * (Equalizer.InstanceCount() + 1);
}

void ZDynamicEq::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  Equalizer.Setup(GetChannelCount(), GetSampleRate());
  Equalizer.UpdatePending.store(true, std::memory_order_release);
  Analysis.SetupAnalyzer(&GetAutomationLock(), GetSampleRate());
}

void ZDynamicEq::PrepareBlock() {
  ZAudioPlugin::PrepareBlock();
  if (Equalizer.UpdatePending.exchange(false, std::memory_order_acq_rel)) Equalizer.Update();
}

bool ZDynamicEq::EditorShown() const {
  const ZAudioPlugin* root = const_cast<ZDynamicEq*>(this)->GetRoot();
  return HasEditorWindow() && root != nullptr && root->SharedSettings->EditorOpen;
}

void ZDynamicEq::FeedCapture(float** inputs, int32_t count) {
  if (!Analysis.Capturing.load(std::memory_order_acquire)) return;
  float* const* source = Analysis.CaptureFromSideChain.load(std::memory_order_relaxed)
                             ? inputs + GetChannelStride()
                             : inputs;
  Analysis.Analyzer.CaptureBlock(source, count, GetChannelCount(), Analysis.Accumulator, true);
}

void ZDynamicEq::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (Equalizer.UpdatePending.exchange(false, std::memory_order_acq_rel)) Equalizer.Update();
  Equalizer.Process(inputs, inputs + GetChannelStride(), outputs, count, GetChannelCount(),
                    nullptr);
  // Fed whether or not an editor is shown: a capture that ran hears the audio it ran over.
  FeedCapture(inputs, count);
}

size_t ZDynamicEq::CreateProcessState(void* memory) {
  if (memory != nullptr) new (memory) ProcessState();
  return sizeof(ProcessState);
}

bool ZDynamicEq::SetupProcessState(ZProcessState& record) {
  auto& state = static_cast<ProcessState&>(record);
  state.rebuildCount = -1;
  state.states.Resize(Equalizer, GetChannelCount());
  // Attached on the audio thread only, where nothing grows: room in every row.
  Equalizer.ReserveStates(state.states, GetChannelCount(), true);
  return true;
}

int32_t ZDynamicEq::ProcessWithState(ZModulationContext*, ZProcessState& record,
                                     float** inputs, float** outputs, int32_t count) {
  auto& state = static_cast<ProcessState&>(record);
  const int32_t rebuilt = Equalizer.Revision.load(std::memory_order_acquire);
  if (rebuilt != state.rebuildCount) {
    state.rebuildCount = rebuilt;
    state.states.ResizeAttached(Equalizer, state.states.Count());
  }
  const int32_t channels = std::min(GetChannelCount(), state.states.Count());
  Equalizer.Process(inputs, inputs + GetChannelStride(), outputs, count, channels, &state.states);
  // Channels the state was not sized for pass through.
  for (int32_t c = channels; c < GetChannelCount(); ++c) {
    if (outputs[c] != inputs[c])
      std::memcpy(outputs[c], inputs[c], static_cast<size_t>(count) * sizeof(float));
  }
  // Further paths are the container's: they feed the capture only while an editor shows it.
  if (EditorShown()) FeedCapture(inputs, count);
  return 0;
}

void ZDynamicEq::Store(ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  StoreModuleData(context);
}

void ZDynamicEq::StoreModuleData(const ZStoreContext& context) {
  Equalizer.StoreGraphSettings(context);
  ZXMLItem emptyAnalyzer(ZString("Analyzer13"));
  Analysis.Analyzer.StoreModuleSettings(ZStoreContext{context.flags, ZModuleStorePart(context, emptyAnalyzer)});
  if (AutoEqualization) {
    ZXMLItem emptyAnalysis(ZString("AutoEqualizer"));
    Analysis.Store(ZStoreContext{context.flags, ZModuleStorePart(context, emptyAnalysis)});
  }
  ZModuleStoreByte(context, "CollapsedBandsPanel", BandsPanelCollapsed, 1);
  ZModuleStoreByte(context, "BandsShapeGraphEnabled", BandsShapeGraphEnabled, 1);
  if (AutoEqualization)
    ZModuleStoreByte(context, "CollapsedAutoEqPanel", AnalysisPanelCollapsed, 0);
}
