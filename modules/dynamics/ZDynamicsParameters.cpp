// ZDynamics: the host-visible parameters and panels, in the order hosts and stored states see
// them.

#include <cstdint>

#include "modules/bases/ZModuleNameSwitches.h"
#include "modules/bases/ZModulePattern.h"
#include "modules/dynamics/ZDynamics.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

ZString DynamicsText(const char* text) { return ZString::FromCString(text); }

template <class P>
void DynamicsNumber(P& parameter, ZDynamics* owner, const char* name, const char* key,
                    const ZString& help, double min, double max, double defaultValue) {
  ZSetParameterRange(parameter, min, max, defaultValue);
  ZParameter::SetupSimple(parameter, owner, DynamicsText(name), DynamicsText(key), help);
}

template <class P>
void DynamicsSetOption(P& parameter) {
  parameter.SetOptions(static_cast<uint8_t>(parameter.GetOptions() | 0x01));
}

constexpr const char* kGeneralHelp =
    "<name>General parameters panel</name> contains the parameters related to dynamic "
    "processing.";
constexpr const char* kInputGainHelp =
    "<name>Input gain</name> defines gain applied to the incoming signal. If you set ratio to "
    "1:1 and custom shape is disabled, then the plugin works simply as a fast gain processor.";
constexpr const char* kOutputGainHelp =
    "<name>Output gain</name> defines the gain applied to the output signal. If you set ratio "
    "to 1:1 and custom shape is disabled, then the plugin works simply as a fast gain "
    "processor.";
constexpr const char* kMaximizeHelp =
    "<name>Maximize</name> controls the automatic output gain according to current processing "
    "shape. In most cases it is better to use the AGC feature and let the processor set the "
    "output gain automatically.";
constexpr const char* kInvertHelp =
    "<name>Invert</name> reverts the polarity of the compressed signal, so the "
    "<reference>Dry/Wet</reference> can then be used to invert the transfer shape. It can be "
    "used to convert a gate into a ducker for example, dry/wet can then serve as amount of "
    "ducking.";
constexpr const char* kDetectorHelp =
    "<name>Dynamic detection panel</name> contains the parameters defining how the plugin "
    "determines the level of the source signal.";
constexpr const char* kMinimalHelp =
    "<name>Minimal frequency</name> defines the side-chain cut-off frequency for the high pass "
    "filter - minimal frequency.";
constexpr const char* kMaximalHelp =
    "<name>Maximal frequency</name> defines the side-chain cut-off frequency for the low pass "
    "filter - maximal frequency.";
constexpr const char* kResonanceHelp =
    "<name>Resonance</name> defines the resonance of side-chain lowpass filter. Higher "
    "resonance makes the filter steeper, so it removes more of the content outside the range; "
    "the high pass keeps a resonance of 0.5.";
constexpr const char* kSideChainGainHelp =
    "<name>Side-chain gain</name> defines gain applied to the metering signal, whether it is "
    "prefiltered or not, and whichever input channel it comes from.";
constexpr const char* kSecondaryHelp =
    "<name>Use side-chain input</name> enables the secondary input channel to be used for the "
    "level detector. Route a signal other than the main input to the plugin and enable this to "
    "drive the detector with it; when it is off, the first channel is the audio input and its "
    "filtered version the side chain.";
constexpr const char* kGateHelp = "<name>Gate panel</name> contains parameters for the noise-gate.";
constexpr const char* kGateSizeHelp =
    "<name>Size</name> defines size of the interval between the gate threshold and point when "
    "the output signal level reaches zero.";
constexpr const char* kGateKneeHelp = "<name>Knee</name> defines the size of the smoothing knee.";
constexpr const char* kGateBottomHelp =
    "<name>Bottom</name> defines the volume reached when the gate is fully closed, hence the "
    "Threshold minus Size. In most cases you can leave this set to <value>silence</value>.";
constexpr const char* kStagePanelHelp[ZDynamics::kStageCount] = {
    "<name>Processor 1 panel</name> contains parameters of the primary processor, which can "
    "behave like a compressor or expander.",
    "<name>Processor 2 panel</name> contains parameters of the secondary processor, which can "
    "behave like a compressor or expander."};
constexpr const char* kKneeSizeHelp = "<name>Knee size</name> defines size of the knee.";
constexpr const char* kRangeHelp =
    "<name>Range</name> defines size of the interval above the threshold after which the "
    "original signal ratio is restored.";

// The plug-in versions since which the point and side-chain band parameters exist.
constexpr int32_t kCustomShapeParametersVersion = 61;
constexpr int32_t kSideChainEqParametersVersion = 100100;

constexpr const char* kStagePanelNames[ZDynamics::kStageCount] = {"Processor 1", "Processor 2"};
constexpr double kStageThresholds[ZDynamics::kStageCount] = {0.5, 0.25};

}  // namespace

void ZDynamics::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  // The parent is known from here on: a band of the multiband dynamics is fed its own band
  // signal and has no side-chain bus.
  if (IsParentClass(ZString("ZDynamicsMB")) && GetInputBusCount() >= 2)
    SetBusConfiguration(GetChannelStride(), 1, GetOutputBusCount());
  AddParameters(true);
  DoNotLimitAbove0dB = false;
  SetPluginFlags(
      static_cast<uint8_t>(GetPluginFlags() | kRequestsGainSignals | kRequestsLevelSignals));
}

void ZDynamics::AddParameters(bool offerSideChainEq) {
  Expander = {false, false};
  EnabledCustomShape = false;
  Shapes.TrueHold = true;
  Shapes.AttackMode = kShapeFast;
  Shapes.ReleaseMode = kShapeFast;

  // Editors, loads and the re-setup share the shape under the plug-in's second lock, as they
  // share the processor.
  CustomShape.SetLock(&GetAutomationLock());
  CustomShape.OnChange.AddListener(this, &ZDynamics::OnCustomShapeChanged);
  const uint8_t productOptions = SharedSettings->ProductOptions;
  if ((productOptions & ZSharedSettings::kDynamicsAutomateCustomShape) != 0) {
    CustomShapeParameters.Version = kCustomShapeParametersVersion;
    CustomShapeParameters.Attach(this, &CustomShape, DynamicsText("Custom shape"), true);
    // A point moved from a host list re-sets this module up, whichever list holds the points.
    for (int32_t i = 0; i < CustomShapeParameters.GetProxyCount(); ++i)
      CustomShapeParameters.GetProxy(i).SetOwner(this);
  }
  // The side-chain equaliser's bands always have their parameters (unnamed: "EQ n" within the
  // module); only the product option hands them to the host.
  const bool offerEq = offerSideChainEq && (productOptions & ZSharedSettings::kDynamicsAutomateEq) != 0;
  if (offerEq) SideChainEqParameters.Version = kSideChainEqParametersVersion;
  Processor.InitializeSideChain(this);
  SideChainEqParameters.AttachAndBind(Processor.SideChain.Eq, ZString());
  if (offerEq) GetProviders(0).push_back(&SideChainEqParameters);
  ResetCustomShape();

  const bool bandName =
      ZString("ZDynamicsMB").CompareNoAccent(0, GetCreationName(), 0, 2147483647) == 0;
  sideChainPanel_ = !bandName;
  const bool sideChainBus = GetInputBusCount() >= 2;

  ZParameter::SetupText(General, this, DynamicsText("General parameters"), DynamicsText("General"),
                        DynamicsText(kGeneralHelp), false);
  DynamicsNumber(InputGain, this, "Input gain", "gain", DynamicsText(kInputGainHelp), -24.0, 24.0,
                 0.0);
  ZSetParameterShortName(InputGain, "Input");
  DynamicsNumber(OutputGain, this, "Output gain", "outputgain", DynamicsText(kOutputGainHelp),
                 -24.0, 24.0, 0.0);
  ZSetParameterShortName(OutputGain, "Output");
  DynamicsNumber(TempGain, this, "Temp gain", "subgain", ZModuleDictionaryText("D_TempGain"),
                 -24.0, 24.0, 0.0);
  DynamicsNumber(DryWet, this, "Dry/Wet", "depth", ZModuleDictionaryText("D_DryWet"), 0.0, 1.0,
                 1.0);
  ZParameter::SetupWithFlag(Mode, this, DynamicsText("Mode"), DynamicsText("ShapeMode"),
                            ZModuleDictionaryText("D_ShapeMode"), kCurveSquared);
  DynamicsNumber(Maximize, this, "Maximize", "Maximize", DynamicsText(kMaximizeHelp), 0.0, 1.0,
                 0.0);
  ZParameter::SetupNamed(Invert, this, DynamicsText("Invert"), DynamicsText("Invert"),
                         DynamicsText(kInvertHelp), false, 0, false);
  Invert.SetVersion(110600);
  DynamicsNumber(LinkChannels, this, "Link channels", "LinkChannels",
                 ZModuleDictionaryText("D_LinkChannels"), 0.0, 1.0, 1.0);

  ZParameter::SetupText(Detector, this, DynamicsText("Dynamic detection"),
                        DynamicsText("Detector"), DynamicsText(kDetectorHelp), false);
  Detector.SetColour(0xFF007F7D);
  DynamicsNumber(Attack, this, "Attack", "Attack", ZModuleDictionaryText("D_Attack"), 0.0, 1.0,
                 0.01);
  DynamicsNumber(Release, this, "Release", "Release", ZModuleDictionaryText("D_Release"), 0.001,
                 5.0, 0.1);
  ZParameter::SetupWithFlag(ReleaseMode, this, DynamicsText("Release mode"),
                            DynamicsText("ReleaseMode"), ZModuleDictionaryText("D_ReleaseMode"),
                            kReleaseManual);
  DynamicsNumber(AutoSpeed, this, "Auto speed", "Speed",
                 ZModuleDictionaryText("D_AutoReleaseSpeed"), 0.001, 10.0, 1.0);
  DynamicsNumber(PeakHold, this, "Peak hold", "PeakHold", ZModuleDictionaryText("D_PeakHold"),
                 0.0, 1.0, 0.0);
  DynamicsNumber(RMSLength, this, "RMS length", "RMSLength", ZModuleDictionaryText("D_RMSLength"),
                 0.0, 0.1, 0.001);
  DynamicsNumber(LookAhead, this, "Look-ahead", "LookAhead", ZModuleDictionaryText("D_LookAhead"),
                 0.0, kLookAheadMaxSeconds, 0.0);
  LookAhead.OnChange.AddListener(this, &ZDynamics::OnLookAheadChanged);

  if (sideChainPanel_) {
    ZParameter::Setup(SideChain, this, DynamicsText("Side-chain"), DynamicsText("SideChain"),
                      ZModuleDictionaryText("D_SideChainPanel"), false, false);
    SideChain.SetColour(0xFF007F1B);
    DynamicsNumber(SideChainMinimal, this, "Minimal", "sidechainhighpass",
                   DynamicsText(kMinimalHelp), 20.0, 20000.0, 20.0);
    ZSetParameterShortName(SideChainMinimal, "Min freq");
    DynamicsNumber(SideChainMaximal, this, "Maximal", "sidechainlowpass",
                   DynamicsText(kMaximalHelp), 20.0, 20000.0, 20000.0);
    ZSetParameterShortName(SideChainMaximal, "Max freq");
    DynamicsNumber(SideChainResonance, this, "Resonance", "resonance",
                   DynamicsText(kResonanceHelp), 0.0, 1.0, 0.5);
    if (sideChainBus) {
      DynamicsNumber(SideChainGain, this, "Side-chain gain", "sidechaingain",
                     DynamicsText(kSideChainGainHelp), -24.0, 24.0, 0.0);
      SideChainGain.SetVersion(110000);
      ZParameter::SetupNamed(UseSecondaryChannel, this, DynamicsText("Use secondary input channel"),
                             DynamicsText("usesecondarychannel"), DynamicsText(kSecondaryHelp),
                             false, 0, false);
      ZSetParameterShortName(UseSecondaryChannel, "Use side-chain input");
    }
  }

  ZParameter::Setup(Gate, this, DynamicsText("Gate"), DynamicsText("Gate"),
                    DynamicsText(kGateHelp), false, false);
  Gate.OnChange.AddListener(this, &ZDynamics::OnLatencySwitchChanged);
  DynamicsNumber(GateThreshold, this, "Threshold", "gatethreshold",
                 ZModuleDictionaryText("D_GateThreshold"), 0.01, 1.0, 0.2);
  DynamicsNumber(GateSize, this, "Size", "gatesize", DynamicsText(kGateSizeHelp), 0.0, 24.0, 6.0);
  DynamicsNumber(GateKnee, this, "Knee", "gateknee", DynamicsText(kGateKneeHelp), 0.0, 1.0, 0.25);
  DynamicsNumber(GateBottom, this, "Bottom", "gatebottom", DynamicsText(kGateBottomHelp), 0.0,
                 0.01, 0.0);

  for (int32_t k = 0; k < kStageCount; ++k) {
    Stage& stage = Stages[static_cast<size_t>(k)];
    const auto key = [k](const char* base) { return detail::NumberedName(base, k + 1); };
    ZParameter::Setup(stage.Panel, this, DynamicsText(kStagePanelNames[k]), key("Processor"),
                      DynamicsText(kStagePanelHelp[k]), false, k == 0);
    stage.Panel.OnChange.AddListener(this, &ZDynamics::OnLatencySwitchChanged);
    ZSetParameterRange(stage.Threshold, 0.01, 1.0, kStageThresholds[k]);
    ZParameter::SetupSimple(stage.Threshold, this, DynamicsText("Threshold"), key("threshold"),
                            ZModuleDictionaryText("D_Threshold"));
    ZSetParameterRange(stage.Ratio, -1.0, 20.0, 1.0);
    ZParameter::SetupSimple(stage.Ratio, this, DynamicsText("Ratio"), key("ratio"),
                            ZModuleDictionaryText("D_Ratio"));
    ZSetParameterRange(stage.KneeSize, 0.0, 1.0, 0.25);
    ZParameter::SetupSimple(stage.KneeSize, this, DynamicsText("Knee size"), key("kneesize"),
                            DynamicsText(kKneeSizeHelp));
    ZSetParameterRange(stage.Range, 1.0, 96.0, 96.0);
    ZParameter::SetupSimple(stage.Range, this, DynamicsText("Range"), key("range"),
                            DynamicsText(kRangeHelp));
  }
  // The second processor of a band (and under some creation names) carries the parameter
  // core's option bit.
  if (bandName || ZCreationNameMarksSecondDynamicsStage(GetCreationName())) {
    Stage& second = Stages[1];
    DynamicsSetOption(second.Panel);
    DynamicsSetOption(second.Threshold);
    DynamicsSetOption(second.Ratio);
    DynamicsSetOption(second.KneeSize);
    DynamicsSetOption(second.Range);
  }
}
