// ZLimiter: the context and the parameters of that context, in the order hosts and stored states
// see them.

#include "modules/bases/ZModuleNameSwitches.h"
#include "modules/bases/ZModulePattern.h"
#include "modules/dynamics/ZLimiter.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

constexpr const char* kLimiterShapeModes[] = {"Linear", "Squared", "Logarithmic"};
constexpr const char* kLimiterCharacters[] = {"Crisp", "Clean"};
constexpr const char* kLimiterSaturationModes[] = {"Soft 1", "Soft 2", "Soft 3",
                                                   "Soft 4", "Clip 1", "Clip 2",
                                                   "Clip 3", "Folder 1", "Folder 2"};
constexpr uint32_t kLimiterSaturationColour = 0xFF7F0000;

ZString LimiterText(const char* text) { return ZString::FromCString(text); }

template <class P>
void LimiterNumber(P& parameter, ZLimiter* owner, const char* name, const char* key,
                   const ZString& help, double min, double max, double defaultValue) {
  ZSetupModuleNumber(parameter, owner, min, max, defaultValue, LimiterText(name),
                     LimiterText(key), help);
}

void LimiterSetFlagsA(ZParameter& parameter, uint8_t set, uint8_t clear) {
  parameter.SetFlagsA(static_cast<uint8_t>((parameter.GetFlagsA() | set) & ~clear));
}

// A gain that the host shows as an output level.
void LimiterMarkOutputLevel(ZParameter& parameter) {
  parameter.SetFlagsB(static_cast<uint8_t>(parameter.GetFlagsB() | 0x20));
}

constexpr const char* kLimiterBandThresholdHelp =
    "<name>Threshold</name> determines the relative threshold of the band. A higher value "
    "limits the band less. The limiter's further processing makes the real threshold differ "
    "from this value.";
constexpr const char* kLimiterOutputGainHelp =
    "<name>Output gain</name> defines the gain applied to the output signal. If you set the "
    "ratio to 1:1 and custom shape is disabled, then the plugin works simply as a fast gain "
    "processor.";
constexpr const char* kLimiterInputGainHelp =
    "<name>Input gain</name> defines gain applied to the incoming signal. If you set the ratio "
    "to 1:1 and custom shape is disabled, then the plugin works simply as a fast gain "
    "processor.";
constexpr const char* kLimiterCeilingHelp =
    "<name>Ceiling</name> defines gain applied to the output signal after the saturation. "
    "Therefore this defines the maximum level that the output can reach.";
constexpr const char* kLimiterKneeSizeHelp = "<name>Knee size</name> defines size of the knee.";
constexpr const char* kLimiterAdvancedHelp =
    "<name>Advanced panel</name> contains more advanced parameters defining how the plugin "
    "determines the level of the source signal, dynamic shape transformation etc.";
constexpr const char* kLimiterCharacterHelp =
    "<name>Character</name> defines the sound character. <value>Crisp</value> gives sharper "
    "results with some saturation, <value>Clean</value> usually more transparent results.";
constexpr const char* kLimiterSaturationHelp =
    "<name>Saturation</name> controls the amount of saturation performed after the "
    "limiting.Saturation can smooth out the result adding some higher harmonics and can "
    "generally increase the overall loudness even more, however it distorts the signal too.";
constexpr const char* kLimiterSaturationPanelHelp =
    "<name>Saturation panel</name> contains parameters of the saturation processor performed "
    "after the limiting.Saturation can smoothen the result adding some higher harmonics and "
    "generally increase the overall loudness even more, however it distorts the signal too.";
constexpr const char* kLimiterDryWetHelp =
    "<name>Dry/Wet</name> defines the ratio between dry and saturated signal.";
constexpr const char* kLimiterSaturationThresholdHelp =
    "<name>Threshold</name> determines the minimal signal level above which the saturation "
    "starts to apply.";
constexpr const char* kLimiterSaturationModeHelp =
    "<name>Mode</name> defines the saturation shape. The later modes sound more crunchy.";

// The version hosts know the offered side-chain bands from, the dynamics module's.
constexpr int32_t kLimiterSideChainEqParametersVersion = 100100;

}  // namespace

void ZLimiter::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  multiBandParent_ = IsParentClass(ZString("ZLimiterMB"));
  bandMode_ = multiBandParent_ || (Parent != nullptr && ZIsLimiterProductClass(Parent->GetHostName()));
  Shapes.TrueHold = true;
  Shapes.AttackMode = kShapeFast;
  Shapes.ReleaseMode = kShapeFast;
  Processor.InitializeSideChain(this);
  // As the dynamics module's: the bands always have their parameters, the product option hands
  // them to the host.
  const bool offerEq =
      (SharedSettings->ProductOptions & ZSharedSettings::kDynamicsAutomateEq) != 0;
  if (offerEq) SideChainEqParameters.Version = kLimiterSideChainEqParametersVersion;
  SideChainEqParameters.AttachAndBind(Processor.SideChain.Eq, ZString());
  if (offerEq) GetProviders(0).push_back(&SideChainEqParameters);

  Mode.GetValue().SetEntries(kShapeModeCount, kLimiterShapeModes);
  Character.GetValue().SetEntries(2, kLimiterCharacters);
  SaturationMode.GetValue().SetEntries(kSaturationModeCount, kLimiterSaturationModes);

  if (bandMode_) {
    LimiterNumber(Threshold, this, "Threshold", "threshold", LimiterText(kLimiterBandThresholdHelp),
                  -12.0, 12.0, 0.0);
    LimiterSetFlagsA(Threshold, 0x01, 0);
    LimiterNumber(OutputGain, this, "Output gain", "outputgain", LimiterText(kLimiterOutputGainHelp),
                  -24.0, 24.0, 0.0);
    ZSetParameterShortName(OutputGain, "Output");
    LimiterSetFlagsA(OutputGain, 0x01, 0x80);
    LimiterMarkOutputLevel(OutputGain);
  } else {
    LimiterNumber(InputGain, this, "Input gain", "gain", LimiterText(kLimiterInputGainHelp), -24.0, 24.0,
                  0.0);
    ZSetParameterShortName(InputGain, "Input");
    LimiterSetFlagsA(InputGain, 0x01, 0x80);
    LimiterNumber(Ceiling, this, "Ceiling", "ceiling", LimiterText(kLimiterCeilingHelp), -24.0, 0.0, 0.0);
    Ceiling.GetValue().SetOrigin(1.0);
    LimiterSetFlagsA(Ceiling, 0x01, 0x80);
    LimiterMarkOutputLevel(Ceiling);
    LimiterNumber(LimitThreshold, this, "Threshold", "threshold1",
                  ZModuleDictionaryText("D_Threshold"), 0.01, 1.0, 1.0);
    LimiterSetFlagsA(LimitThreshold, 0x01, 0);
  }
  LimiterNumber(KneeSize, this, "Knee size", "kneesize1", LimiterText(kLimiterKneeSizeHelp), 0.0, 1.0,
                1.0);
  LimiterSetFlagsA(KneeSize, 0x01, 0);

  ZParameter::SetupText(Advanced, this, LimiterText("Advanced"), ZString(),
                        LimiterText(kLimiterAdvancedHelp), false);
  ZParameter::SetupWithFlag(Mode, this, LimiterText("Mode"), LimiterText("shapemode"),
                            ZModuleDictionaryText("D_ShapeMode"), kCurveSquared);
  LimiterNumber(Attack, this, "Attack", "attack", ZModuleDictionaryText("D_Attack"), 0.0, 0.1, 0.0);
  LimiterNumber(Release, this, "Release", "release", ZModuleDictionaryText("D_Release"), 0.001,
                0.5, 0.001);
  LimiterNumber(PeakHold, this, "Peak hold", "peakhold", ZModuleDictionaryText("D_PeakHold"), 0.0,
                0.05, 0.0);
  PeakHold.SetVersion(800);
  LimiterNumber(LookAhead, this, "Look-ahead", "LookAheadRatio",
                ZModuleDictionaryText("D_LookAhead"), 0.0, 4.0, 1.0);
  LookAhead.SetVersion(6);
  LimiterSetFlagsA(LookAhead, 0x02, 0);
  ZParameter::SetupWithFlag(Character, this, LimiterText("Character"), LimiterText("character"),
                            LimiterText(kLimiterCharacterHelp), 0);
  Character.SetVersion(6);
  for (ZParameter* timing : {static_cast<ZParameter*>(&Attack), static_cast<ZParameter*>(&PeakHold),
                             static_cast<ZParameter*>(&LookAhead)})
    timing->OnChange.AddListener(this, &ZLimiter::OnLatencyParameterChanged);

  if (bandMode_) {
    LimiterNumber(Saturation, this, "Saturation", "saturation", LimiterText(kLimiterSaturationHelp), 0.0,
                  1.0, 0.0);
    Saturation.SetColour(kLimiterSaturationColour);
    return;
  }
  ZParameter::SetupText(SaturationPanel, this, LimiterText("Saturation"), ZString(),
                        LimiterText(kLimiterSaturationPanelHelp), false);
  SaturationPanel.SetColour(kLimiterSaturationColour);
  LimiterNumber(Saturation, this, "Dry/Wet", "saturation", LimiterText(kLimiterDryWetHelp), 0.0, 1.0,
                0.0);
  Saturation.SetColour(kLimiterSaturationColour);
  LimiterNumber(SaturationThreshold, this, "Threshold", "saturationthreshold",
                LimiterText(kLimiterSaturationThresholdHelp), 1e-40, 1.0, 1e-40);
  ZParameter::SetupWithFlag(SaturationMode, this, LimiterText("Mode"),
                            LimiterText("saturationmode"), LimiterText(kLimiterSaturationModeHelp), 0);
}

void ZLimiter::OnLatencyParameterChanged(ZParameterEvent* /*event*/) {
  ZPluginEvent payload{nullptr, this, reinterpret_cast<void*>(static_cast<intptr_t>(1))};
  LatencyChanged.ExecuteImmediately(&payload);
}
