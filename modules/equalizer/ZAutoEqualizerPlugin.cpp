#include "modules/equalizer/ZAutoEqualizerPlugin.h"

#include <algorithm>
#include <new>

#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modules/bases/ZModulePattern.h"
#include "plugin/audioplugin/ZSharedSettings.h"

namespace {

const char* const kAutoEqChannelModes[4] = {"Left", "Right", "Mix", "Left and right"};

// The option the five analyser parameters share besides the immediate flag.
constexpr uint8_t kAutoEqAnalyzerOption = 0x01;

void AutoEqAnalyzerOptions(ZParameter& parameter) {
  parameter.SetFlagsA(static_cast<uint8_t>(parameter.GetFlagsA() | ZParameterBase::kImmediate |
                                           kAutoEqAnalyzerOption));
}

// An analysis an older state kept at the module's top level, under crossed names.
void LoadLegacyAnalysis(ZXMLItem& item, const char* flagKey, const char* curveKey, bool& defined,
                        float* curve, uint8_t flags) {
  const ZXMLKey key(flagKey);
  if (!item.HasAttribute(key) || item.GetAttribute().GetInt() == 0) return;
  defined = true;
  if (ZXMLItem* found = item.FindSubItem(ZString::FromCString(curveKey)))
    StoreSpectrumCurve(curve, ZStoreContext{flags, found});
}

}  // namespace

ZAutoEqualizerPlugin::ZAutoEqualizerPlugin(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      AnalyzerSlope(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      AnalyzerOverlap(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      AnalyzerChannelMode(ZValueRef<int32_t>::Own(0), 0, nullptr),
      AnalyzerGain(ZValueRef<double>::Own(0.0), -24.0, 24.0) {
  for (ZDecibelParameter* gain : {&AnalyzerSlope, &AnalyzerGain}) {
    gain->GetValue().SetFormat(ZString("{+0.2} dB"));
    gain->GetValue().SetOrigin(0.5);
  }
  AnalyzerOverlap.GetValue().SetIncrements(0.00025, 0.0025);
  SetNames(ZString("ZAutoEqualizer"), ZString("EQ"));
  // A "Sidechain" input bus, which the capture may read.
  SetBusConfiguration(GetChannelStride(), 2, GetOutputBusCount());
}

ZAutoEqualizerPlugin::~ZAutoEqualizerPlugin() = default;

std::unique_ptr<ZAudioPlugin> ZAutoEqualizerPlugin::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZAutoEqualizerPlugin>(context);
}

void ZAutoEqualizerPlugin::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  // The band parameters lead the host's list.
  BandPart.BandParameters.Options = ZEqBandParameterList::kHostFirst;
  BandPart.Attach(this, kBandCount);
  BandPart.CreateDepthParameter();
  BandPart.CreateShiftParameter();
  BandPart.CreateOutputGainParameter();
  BandPart.CreateSaturationParameter();
  Analysis.Setup(this, true);
  Analysis.MaxAdaptionBars.SetRange(1, kBandCount);
  Analysis.MaxAdaptionBars.UpdateIncrements();
  Analysis.BandPart = &BandPart;
  Analysis.DisablePassNotchHidden = false;
  Analysis.DisablePassNotch = true;
  Analysis.CreateSmoothnessParameter();
  Analysis.CreateAveragingParameter();
  BandPart.CreateNonlinearGainParameter();

  const ZString empty;
  ZSetupModuleNumber(AnalyzerSlope, this, 0.0, 6.0, 3.0, ZString("RESERVED1"), ZString("slope"),
                     empty);
  AutoEqAnalyzerOptions(AnalyzerSlope);
  ZSetupModuleNumber(AnalyzerOverlap, this, 0.0, 0.8, 0.5, ZString("RESERVED2"),
                     ZString("overlap"), empty);
  AutoEqAnalyzerOptions(AnalyzerOverlap);
  AnalyzerChannelMode.GetValue().SetEntries(4, kAutoEqChannelModes);
  AnalyzerChannelMode.GetValue().SetDefaultIndex(2);
  AnalyzerChannelMode.GetValue().SetIndex(2);
  ZParameter::SetupWithFlag(AnalyzerChannelMode, this, ZString("RESERVED3"),
                            ZString("channelmode"), empty, 2);
  AutoEqAnalyzerOptions(AnalyzerChannelMode);
  ZSetupModuleNumber(AnalyzerGain, this, -24.0, 24.0, 0.0, ZString("RESERVED4"),
                     ZString("analyzergain"), empty);
  AutoEqAnalyzerOptions(AnalyzerGain);
  ZParameter::SetupNamed(PsychoacousticSimulation, this, ZString("RESERVED5"),
                         ZString("psychoacousticsimulation"), empty, false, 0, false);
  AutoEqAnalyzerOptions(PsychoacousticSimulation);

  BandsPanelCollapsed = 1;
  AnalysisPanelCollapsed = 0;
}

void ZAutoEqualizerPlugin::BuildHostParameterList() {
  BandPart.BandParameters.AddHostParameters(*this, ZString());
  ZAudioPlugin::BuildHostParameterList();
}

int32_t ZAutoEqualizerPlugin::GetTail() const {
  return kTailPerSection * (BandPart.SectionCount() + 1);
}

void ZAutoEqualizerPlugin::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  BandPart.SetSampleRate(GetChannelCount(), GetSampleRate());
  Analysis.SetupAnalyzer(&GetAutomationLock(), GetSampleRate());
}

void ZAutoEqualizerPlugin::ResetProcessing() {
  // Runs on the audio thread before a block: a busy analyser is set up on a later block.
  if (!Analysis.SetSampleRate(GetSampleRate(), false, false))
    analysisSetupPending_.store(true, std::memory_order_release);
}

void ZAutoEqualizerPlugin::PrepareBlock() {
  ZAudioPlugin::PrepareBlock();
  if (analysisSetupPending_.exchange(false, std::memory_order_acq_rel)) ResetProcessing();
  BandPart.UpdateIfPending();
}

bool ZAutoEqualizerPlugin::AnalyserFeedWanted() const {
  if (Analysis.Analyzer.EnableWhenHidden.load(std::memory_order_relaxed)) return true;
  const ZAudioPlugin* root = const_cast<ZAutoEqualizerPlugin*>(this)->GetRoot();
  return HasEditorWindow() && root != nullptr && root->SharedSettings->EditorOpen &&
         BandPart.Display.load(std::memory_order_acquire) != nullptr;
}

void ZAutoEqualizerPlugin::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  const int32_t channels = GetChannelCount();
  BandPart.UpdateIfPending();
  BandPart.ProcessBlock(inputs, outputs, count, channels, nullptr);
  if (!AnalyserFeedWanted()) return;
  // In place, the input pointers now name the processed samples, and the capture hears them.
  float* const* sideChain = inputs + GetChannelStride();
  Analysis.Analyzer.ProcessAudio(inputs, outputs, sideChain, count, channels);
  if (!Analysis.Capturing.load(std::memory_order_acquire)) return;
  float* const* source =
      Analysis.CaptureFromSideChain.load(std::memory_order_relaxed) ? sideChain : inputs;
  Analysis.Analyzer.CaptureBlock(source, count, channels, Analysis.Accumulator, true);
}

void ZAutoEqualizerPlugin::Store(ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  StoreModuleData(context);
  if (context.IsStoring()) return;
  ZXMLItem& item = *context.item;
  // The names are crossed: the old target keys hold the source and the old source keys the
  // target.
  LoadLegacyAnalysis(item, "TargetAnalysisDefined", "TargetAnalysis", Analysis.SourceDefined,
                     Analysis.Source.data(), context.flags);
  LoadLegacyAnalysis(item, "SourceAnalysisDefined", "SourceAnalysis", Analysis.TargetDefined,
                     Analysis.Target.data(), context.flags);
}

void ZAutoEqualizerPlugin::StoreModuleData(const ZStoreContext& context) {
  BandPart.StoreSettings(context);
  ZXMLItem emptyAnalyzer(ZString("Analyzer13"));
  ZXMLItem emptyAnalysis(ZString("AutoEqualizer"));
  Analysis.Analyzer.StoreModuleSettings(ZStoreContext{context.flags, ZModuleStorePart(context, emptyAnalyzer)});
  Analysis.Store(ZStoreContext{context.flags, ZModuleStorePart(context, emptyAnalysis)});
  ZModuleStoreByte(context, "CollapsedBandsPanel", BandsPanelCollapsed, 1);
  ZModuleStoreByte(context, "CollapsedAutoEqPanel", AnalysisPanelCollapsed, 0);
  uint8_t shapes = BandPart.BandShapeGraphEnabled ? 1 : 0;
  ZModuleStoreByte(context, "BandsShapeGraphEnabled", shapes, 1);
  BandPart.BandShapeGraphEnabled = shapes != 0;
}

size_t ZAutoEqualizerPlugin::CreateInstanceState(void* memory) {
  if (memory != nullptr) new (memory) ZAutoEqInstanceState();
  return sizeof(ZAutoEqInstanceState);
}

bool ZAutoEqualizerPlugin::InitInstanceState(ZAutoEqInstanceState& state) {
  state.bandRevision = -1;
  state.memories.Prepare(BandPart, GetChannelCount());
  return true;
}

int32_t ZAutoEqualizerPlugin::ProcessInstance(ZAutoEqInstanceState& state, float** inputs,
                                              float** outputs, int32_t count) {
  // The memories hold every section the bands can make, so a band update needs no resize.
  state.bandRevision = BandPart.GetUpdateCount();
  BandPart.ProcessBlock(inputs, outputs, count, GetChannelCount(), &state.memories);
  return 0;
}
