#include "modules/phaser/ZPhaser.h"

#include <algorithm>

#include "modules/bases/ZModulePattern.h"
#include "modules/bases/ZMultiBandVariant.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

constexpr const char* kPhaserShapeModes[ZPhaser::kShapeModeCount] = {"Linear", "Squared",
                                                                     "Logarithmic"};

constexpr const char* kPhaserDryWetHelp =
    "<name>Dry/Wet</name> defines how powerful the effect is, thus this is the ratio between dry "
    "and wet signals.";
constexpr const char* kPhaserMinFrequencyHelp =
    "<name>Min frequency</name> defines the minimal phaser oscillator frequency.";
constexpr const char* kPhaserMaxFrequencyHelp =
    "<name>Max frequency</name> defines the maximal phaser oscillator frequency.";
constexpr const char* kPhaserFeedbackHelp =
    "<name>Feedback</name> defines the phase signal feedback.";
constexpr const char* kPhaserModeHelp =
    "<name>Mode</name> defines the number of phaser delays which changes the sound character.";
constexpr const char* kPhaserPhaseDifferenceHelp =
    "<name>Width</name> defines the phase difference between particular channels. This is very "
    "simple and often practical way to accomplish a kind of stereo expansion.";
constexpr const char* kPhaserSaturationHelp =
    "<name>Saturation</name> controls the amount of saturation applied to the phasing signal.";
constexpr const char* kPhaserShapeModeHelp =
    "<name>Shape mode</name> controls the sweep shape, thus how the phasing frequency changes. It "
    "is driven by the LFO shape.";
constexpr const char* kPhaserInvertFeedbackHelp =
    "<name>Invert feedback polarity</name> inverts the phase of the feedback signal.";

constexpr uint32_t kPhaserFrequencyColour = 0xFF007F1B;
constexpr uint32_t kPhaserDriveColour = 0xFF7F0000;
constexpr uint32_t kPhaserWidthColour = 0xFF007F7D;

ZString PhaserText(const char* text) { return ZString::FromCString(text); }

// A number read once per block, whose change needs no re-setup.
template <class P>
void PhaserBlockNumber(P& parameter, ZPhaser* owner, double min, double max, double defaultValue,
                       const char* name, const char* key, const char* help) {
  ZSetupModuleNumber(parameter, owner, min, max, defaultValue, PhaserText(name), PhaserText(key),
                     PhaserText(help));
  ZClearParameterFlagsA(parameter, ZParameterBase::kResetOnChange);
}

void PhaserFrequency(ZRateParameter& parameter, ZPhaser* owner, double defaultValue,
                     const char* name, const char* key, const char* shortName, const char* help) {
  ZSetParameterRange(parameter, 20.0, 20000.0, defaultValue);
  ZParameter::Bind(parameter, owner, PhaserText(name), PhaserText(key), PhaserText(help));
  ZClearParameterFlagsA(parameter, ZParameterBase::kResetOnChange);
  ZSetParameterShortName(parameter, shortName);
  parameter.SetColour(kPhaserFrequencyColour);
}

}  // namespace

ZPhaser::ZPhaser(const ZPluginCreationContext& context)
    : ZModulationPluginBaseT(context),
      DryWet(ZValueRef<double>::Own(0.4), 0.0, 1.0),
      MinFrequency(20.0, 20000.0),
      MaxFrequency(20.0, 20000.0),
      Feedback(ZValueRef<double>::Own(0.7), 0.0, 1.0),
      Mode(ZValueRef<int32_t>::Own(4), 1, ZPhaserStages::kMaxStages),
      PhaseDifference(ZValueRef<double>::Own(0.5), -1.0, 1.0),
      Saturation(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      ShapeMode(ZValueRef<int32_t>::Own(kLinear), kShapeModeCount, kPhaserShapeModes) {
  SetNames(ZString("ZPhaser"), ZString("Modulation"));
}

ZPhaser::~ZPhaser() = default;

std::unique_ptr<ZAudioPlugin> ZPhaser::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZPhaser>(context);
}

void ZPhaser::CreateBandModules(ZAudioPluginMB& container, int32_t count) {
  ZCreateBandModules<ZPhaser>(container, count);
}

void ZPhaser::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  // Handed down from the container (or set above for a plug-in of its own): the fast LFO range,
  // and phases that the tree does not synchronise.
  const bool highRateRange = (OptionFlagsD & kModulationOffered) != 0;
  const bool noSynchronizePhase = (OptionFlagsD & kPhaseSyncFromParent) != 0;

  PhaserBlockNumber(DryWet, this, 0.0, 1.0, 0.4, "Dry/Wet", "Depth", kPhaserDryWetHelp);
  PhaserFrequency(MinFrequency, this, 400.0, "Min frequency", "MinFreq", "Min",
                  kPhaserMinFrequencyHelp);
  PhaserFrequency(MaxFrequency, this, 2000.0, "Max frequency", "MaxFreq", "Max",
                  kPhaserMaxFrequencyHelp);
  CreateRateParameter(0.01, highRateRange ? 100.0 : 20.0, 2.0);
  PhaserBlockNumber(Feedback, this, 0.0, 1.0, 0.7, "Feedback", "feedback", kPhaserFeedbackHelp);
  Feedback.SetColour(kPhaserDriveColour);
  ZParameter::SetupEx(Mode, this, ZString("Mode"), ZString("delays"), PhaserText(kPhaserModeHelp),
                      4);
  const double lowest = noSynchronizePhase ? 0.0 : -1.0;
  ZSetupModuleNumber(PhaseDifference, this, lowest, 1.0, 0.5, ZString("Phase difference"),
                     ZString("phasediff"), PhaserText(kPhaserPhaseDifferenceHelp));
  // The knob's reference sits at the value 0.
  PhaseDifference.GetValue().SetOrigin(lowest / (lowest - 1.0));
  ZSetParameterShortName(PhaseDifference, "Width");
  PhaseDifference.SetColour(kPhaserWidthColour);
  PhaserBlockNumber(Saturation, this, 0.0, 1.0, 0.0, "Saturation", "Saturation",
                    kPhaserSaturationHelp);
  Saturation.SetColour(kPhaserDriveColour);
  CreateLFOOverrideParameter();
  ZParameter::SetupWithFlag(ShapeMode, this, ZString("Shape mode"), ZString("ShapeMode"),
                            PhaserText(kPhaserShapeModeHelp), kLinear);
  ZClearParameterFlagsA(ShapeMode, ZParameterBase::kResetOnChange);
  ZParameter::SetupNamed(InvertFeedback, this, ZString("Invert feedback polarity"),
                         ZString("InvertFeedback"), PhaserText(kPhaserInvertFeedbackHelp), false, 0,
                         false);
  ZClearParameterFlagsA(InvertFeedback, ZParameterBase::kResetOnChange);

  SyncSettings.Options |= ZSyncSettings::kHasModify;
  SyncSettings.CreateParameters(this);
  RegisterMIDIProcessor();
  ShapeSettings.CreateParameters(this, &LFOShape, ZString("Shape"), true);
  StageCount = 0;
}

void ZPhaser::ResetBeforeSetup() {
  ZModulationPluginBaseT::ResetBeforeSetup();
  ChannelOffsets.SetCount(ProcessChannelCount);
  Processor.Reset(ProcessChannelCount, GetProcessingSampleRate(),
                  std::max(HostMaxBlockSize, InternalBlockSize));
}

void ZPhaser::ResetProcessing() {
  ZModulationPluginBaseT::ResetProcessing();
  StageCount = Mode.GetValue().Get();
  ZFillChannelPhaseOffsets(ChannelOffsets, PhaseDifference.GetProcessing() + 1.0);
}
