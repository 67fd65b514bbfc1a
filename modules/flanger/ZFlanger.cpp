#include "modules/flanger/ZFlanger.h"

#include <algorithm>
#include <cmath>

#include "modules/bases/ZModulePattern.h"
#include "modules/bases/ZMultiBandVariant.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/parameters/ZParameterStore.h"

namespace {

constexpr const char* kFlangerModes[ZFlanger::kModeCount] = {"Default", "Tape", "Tape 2"};

constexpr const char* kFlangerModeHelp =
    "<name>Mode</name> determines the way in which the flange effect is performed. Default mode "
    "works by mixing a slightly variably delayed signal with the original. Tape modes, also "
    "known as through-null, delay the input signal appropriately as well. They simulate the "
    "original way flanging was performed using 2 tapes, tampering with one by pressing down on "
    "the tape reel flange (rim) with your fingers.";
constexpr const char* kFlangerDepthHelp =
    "<name>Depth</name> defines how powerful the effect is. Please note that it also affects the "
    "amount of dry signal.";
constexpr const char* kFlangerRangeHelp =
    "<name>Range</name> defines the size of the flanging frequency delay line.";
constexpr const char* kFlangerMinRangeHelp =
    "<name>Min range</name> controls the minimum range the moving delay line is moving between. "
    "It in a way limits the high end whistling when a lot of feedback is used.";
constexpr const char* kFlangerFeedbackHelp =
    "<name>Feedback</name> determines how much of the signal is returned to the input after the "
    "delay time.";
constexpr const char* kFlangerPhaseDifferenceHelp =
    "<name>Width</name> defines the phase difference between particular channels. This is very "
    "simple and often practical way to accomplish a kind of stereo expansion.";
constexpr const char* kFlangerDelayHelp =
    "<name>Delay</name> defines the delay applied to the flanging signal.";
constexpr const char* kFlangerMinFrequencyHelp =
    "<name>Min frequency</name> defines the minimal flanging signal frequency.";
constexpr const char* kFlangerMaxFrequencyHelp =
    "<name>Max frequency</name> defines the maximal flanging signal frequency.";
constexpr const char* kFlangerJetHelp =
    "<name>Jet</name> defines how powerful additional tremolo effect is. It affects which part "
    "of the flanging signal is passed.";
constexpr const char* kFlangerJetPhaseHelp =
    "<name>Jet phase</name> defines the phase offset of the tremolo generator from the flange "
    "shape generator.";
constexpr const char* kFlangerSaturationHelp =
    "<name>Saturation</name> defines the amount of saturation applied to the flanging signal.";

// The filters stay below Nyquist whatever the rate.
constexpr double kFlangerFilterCeiling = 0.499;

// A number parameter read at block rate: registered, and kept from requesting a re-setup unless
// resetOnChange.
template <class P>
void FlangerNumber(P& parameter, ZFlanger* owner, const char* name, const char* key,
                   const char* help, double min, double max, double defaultValue,
                   bool resetOnChange = false) {
  ZSetupModuleNumber(parameter, owner, min, max, defaultValue, ZString::FromCString(name),
                     ZString::FromCString(key), ZString::FromCString(help));
  if (!resetOnChange) ZClearParameterFlagsA(parameter, ZParameterBase::kResetOnChange);
}

}  // namespace

ZFlanger::ZFlanger(const ZPluginCreationContext& context)
    : ZModulationPluginBaseT(context),
      Mode(ZValueRef<int32_t>::Own(kDefault), kModeCount, kFlangerModes),
      Depth(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      Range(ZValueRef<double>::Own(0.0008), 0.0, 0.01),
      MinRange(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Feedback(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      PhaseDifference(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      Delay(ZValueRef<double>::Own(0.0), 0.0, kMaxDelaySeconds),
      MinFrequency(ZValueRef<double>::Own(40.0), 20.0, 20000.0),
      MaxFrequency(ZValueRef<double>::Own(20000.0), 20.0, 20000.0),
      Jet(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      JetPhase(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Saturation(ZValueRef<double>::Own(0.0), 0.0, 1.0) {
  Jet.GetValue().SetOrigin(0.5);
  SetNames(ZString("ZFlanger"), ZString("Modulation"));
  OptionFlagsJ |= kOffersSinc;
}

ZFlanger::~ZFlanger() = default;

std::unique_ptr<ZAudioPlugin> ZFlanger::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZFlanger>(context);
}

void ZFlanger::CreateBandModules(ZAudioPluginMB& container, int32_t count) {
  ZCreateBandModules<ZFlanger>(container, count);
}

bool ZFlanger::IsSinc() const { return SharedSettings->Sinc; }

void ZFlanger::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  const bool fastRate = (SharedSettings->ProductOptions & kFastRate) != 0;

  ZParameter::SetupWithFlag(Mode, this, ZString("Mode"), ZString("Mode"),
                            ZString::FromCString(kFlangerModeHelp), kDefault);
  FlangerNumber(Depth, this, "Depth", "Depth", kFlangerDepthHelp, -2.0, 2.0, 1.0);
  Depth.GetValue().SetOrigin(0.5);
  FlangerNumber(Range, this, "Range", "Range2", kFlangerRangeHelp, 0.0, kMaxRangeSeconds,
                0.0008);
  FlangerNumber(MinRange, this, "Min range", "MinRange", kFlangerMinRangeHelp, 0.0, 1.0, 0.0);
  MinRange.SetVersion(130000);
  CreateRateParameter(0.01, fastRate ? 100.0 : 20.0, 0.2);
  ZClearParameterFlagsA(Rate, ZParameterBase::kResetOnChange);
  FlangerNumber(Feedback, this, "Feedback", "Feedback", kFlangerFeedbackHelp, -1.0, 1.0, 0.0);
  Feedback.GetValue().SetOrigin(0.5);
  Feedback.SetColour(0xff7f0000);
  FlangerNumber(PhaseDifference, this, "Phase difference", "phasediff",
                kFlangerPhaseDifferenceHelp, -1.0, 1.0, 0.0);
  PhaseDifference.GetValue().SetOrigin(0.5);
  PhaseDifference.SetColour(0xff007f7d);
  ZSetParameterShortName(PhaseDifference, "Width");
  CreateLFOOverrideParameter();
  FlangerNumber(Delay, this, "Delay", "Delay", kFlangerDelayHelp, 0.0, kMaxDelaySeconds, 0.0);
  FlangerNumber(MinFrequency, this, "Min frequency", "MinFreq", kFlangerMinFrequencyHelp, 20.0,
                20000.0, 40.0, true);
  MinFrequency.SetColour(0xff007f1b);
  ZSetParameterShortName(MinFrequency, "Min");
  FlangerNumber(MaxFrequency, this, "Max frequency", "MaxFreq", kFlangerMaxFrequencyHelp, 20.0,
                20000.0, 20000.0, true);
  MaxFrequency.GetValue().SetOrigin(1.0);
  MaxFrequency.SetColour(0xff007f1b);
  ZSetParameterShortName(MaxFrequency, "Max");
  FlangerNumber(Jet, this, "Jet", "TremoloDepth", kFlangerJetHelp, -1.0, 1.0, 0.0);
  Jet.GetValue().SetOrigin(0.5);
  FlangerNumber(JetPhase, this, "Jet phase", "TremoloPhase", kFlangerJetPhaseHelp, 0.0, 1.0, 0.0);
  FlangerNumber(Saturation, this, "Saturation", "Saturation", kFlangerSaturationHelp, 0.0, 1.0,
                0.0);
  Saturation.SetColour(0xff7f0000);

  SyncSettings.Options |= ZSyncSettings::kHasModify;
  SyncSettings.CreateParameters(this);
  RegisterMIDIProcessor();
  ShapeSettings.CreateParameters(this, &LFOShape, ZString("Shape"), true);
}

void ZFlanger::Store(ZStoreContext& context) {
  ZModulationPluginBaseT::Store(context);
  if (context.IsStoring() || context.item == nullptr) return;
  // Older states kept the range in units of 40 ms.
  const ZVariant* legacy = detail::FindAttribute(context, ZString("parameterRange"));
  if (legacy == nullptr) return;
  const double seconds = legacy->GetDouble() * 0.04;
  if (!std::isfinite(seconds)) return;
  auto& value = Range.GetValue();
  const double range = std::max(std::min(seconds, value.GetMax()), value.GetMin());
  value.Set(range);
  Range.SetProcessing(range);
}

ZFlangerSetup ZFlanger::MakeSetup() const {
  const double rate = GetProcessingSampleRate();
  ZFlangerSetup setup;
  setup.channels = ProcessChannelCount;
  setup.sampleRate = rate;
  setup.sinc = IsSinc();
  setup.maxRange = static_cast<int32_t>(MaxRangeSamples);
  setup.maxPreDelay = static_cast<int32_t>(rate * kMaxDelaySeconds);
  setup.maxDryDelay = setup.maxRange + kSincLatency;
  setup.maxBlock = std::max(HostMaxBlockSize, InternalBlockSize);
  return setup;
}

void ZFlanger::ResetBeforeSetup() {
  ZModulationPluginBaseT::ResetBeforeSetup();
  MaxRangeSamples = kMaxRangeSeconds * GetProcessingSampleRate();
  Processor.Reset(MakeSetup());
}

void ZFlanger::ResetProcessing() {
  ZModulationPluginBaseT::ResetProcessing();
  const double rate = GetProcessingSampleRate();
  if (rate <= 0.0) return;
  const double ceiling = kFlangerFilterCeiling * rate;
  // Designed even at the ends of their ranges, where they read "Off".
  HighPass.Setup(ZFilter::HighPass, 0.0, std::min(MinFrequency.GetProcessing(), ceiling), rate,
                 0.7);
  LowPass.Setup(ZFilter::LowPass, 0.0, std::min(MaxFrequency.GetProcessing(), ceiling), rate,
                0.7);
}

int32_t ZFlanger::GetLatency() const { return IsSinc() ? kSincLatency : 0; }
