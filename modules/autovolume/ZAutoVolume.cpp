#include "modules/autovolume/ZAutoVolume.h"

#include <cmath>

#include "io/ZXMLItem.h"
#include "modules/bases/ZModulePattern.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/parameters/ZParameterStore.h"

namespace {

constexpr const char* kAutoVolumeSpeedModes[ZAutoVolume::kSpeedModeCount] = {
    "Extreme", "Fast", "Medium", "Slow", "Ultra-slow"};
constexpr const char* kAutoVolumeNoiseGates[ZAutoVolume::kNoiseGateCount] = {
    "Disabled", "Enabled", "No attenuation"};
constexpr double kAutoVolumeButterworthQ = 0.7071067811865476;

constexpr const char* kAutoVolumeGeneralHelp =
    "<name>General panel</name> contains the main parameters.";
constexpr const char* kAutoVolumeInputGainHelp =
    "<name>Input gain</name> defines the power modification applied to the input signal. Use "
    "this if the input signal is not loud enough or is too loud, so that the plugin has to apply "
    "too much gain dynamically.";
constexpr const char* kAutoVolumeOutputGainHelp =
    "<name>Output gain</name> defines the power modification applied to the output signal. "
    "Since the plugin tries to stabilize the loudness of the input signal, this controls the "
    "output volume.";
constexpr const char* kAutoVolumeSensitivityHelp =
    "<name>Sensitivity</name> controls how much of the effect is applied and can be thought of "
    "as dry/wet mix control.";
constexpr const char* kAutoVolumeLookAheadHelp =
    "<p>In practice 50% seems to provide most natural results. Higher values are intended for "
    "special effects.";
constexpr const char* kAutoVolumeHoldHelp =
    "<name>Hold</name> enables peak-hold feature, with the hold length equal to look-ahead size. "
    "This ensures the maximum level will be held through the look-ahead time. Since this "
    "detector is searching for maximum level, the plugin will tend to lower the gain, avoiding "
    "quick temporary increases in level.";
constexpr const char* kAutoVolumeAdvancedHelp =
    "<name>Advanced panel</name> contains some additional settings, which you will only need in "
    "a few cases, but they can optimize your workflow and provide potentially better results.";
constexpr const char* kAutoVolumeRangeHelp =
    "<name>Range</name> controls how much gain the plugin apply. If you set this to 0dB, the "
    "plugin won't be able to do anything. If you set this to 3dB for example, the plugin will be "
    "able to apply gain of -3dB to +3dB. Then if the plugin needs to apply say +10dB in order to "
    "stabilize the volume, it won't be able to do that and only +3dB will be used. This is an "
    "alternative way to control how much of the effect can be applied, but using "
    "<reference>Sensitivity</reference> is the recommended method.";
constexpr const char* kAutoVolumeSpeedHelp =
    "<name>Speed</name> controls how quickly can the gain change. If the speed is too low, the "
    "plugin may not be able to respond to all fluctuations. If the speed is too high, some "
    "distortion may occur.";
constexpr const char* kAutoVolumeSpeedModeHelp =
    "<name>Speed mode</name> switch defines the range for the speed parameter. You might say "
    "that speed is actually defined by <reference>Speed</reference> and this mode parameter, "
    "which controls the interval of possible speeds. While this might seem inconvenient, it is "
    "often needed for fast workflow, because the range of speeds is extremely wide. It also "
    "potentially changes the latency.";
constexpr const char* kAutoVolumeNoiseFloorHelp =
    "<name>Noise floor</name> controls the input level considered to be only background noise. "
    "This is used to prevent the plugin from amplifying the noise when an actual signal is "
    "silent. If the noise level is too low, the plugin will consider the gaps between actual "
    "performance to be a useful signal and try to amplify it. If it is too high, the plugin will "
    "consider a low-level actual performance to be a noise and lower the gain for it. In most "
    "cases you don't need to set this too carefully as the difference between noise and useful "
    "signal is pretty high.";
constexpr const char* kAutoVolumeNoiseGateHelp =
    "<name>Noise gate</name> controls the behaviour when the input signal is below the noise "
    "floor. By default, it is Enabled and when the volume is quickly going down it resembles an "
    "effect of a noise gate. This may be problematic in live situations, where the different "
    "singers may be taking turns, at quite different levels. When you set Disabled then and the "
    "level drops below the noise floor, no more changes will be performed and the gain being "
    "applied will stay the same until the signal rises above the noise floor again. No "
    "attenuation mode is something in-between - it lets the gain go down to 0dB, but not any "
    "lower. If the gain already is below 0dB, it stays intact to make sure the noise level will "
    "not go up.";
constexpr const char* kAutoVolumeSideChainHelp =
    "<name>Side-chain panel</name> controls the side-chain input. Normally the plugin "
    "stabilizes the input volume to a predefined level. When you enable side-chain input, the "
    "plugin will detect its volume and adjust the level of the main signal accordingly. For "
    "example, when you process lead vocals, you can route all other tracks into the side-chain "
    "and the plugin will ensure the vocal volume will always be approximately as loud as the "
    "background, so that the vocal will always stay on top.";
constexpr const char* kAutoVolumeDuckingHelp =
    "<name>Ducking</name> activates ducking mode - instead of increasing input volume when the "
    "background (sidechain) volume increases, it attenuates the input. In this case the main "
    "input loudness is simply ignored. Please note that in order for this to work, you may need "
    "to adjust the background gain appropriately.";
constexpr const char* kAutoVolumeBackgroundSensitivityHelp =
    "<name>Background sensitivity</name> is used to control how much the plugin listens to the "
    "side-chain signal. The higher the background sensitivity is, the more the plugin is "
    "affected by the side-chain level instead of some predefined constant level.";
constexpr const char* kAutoVolumeBackgroundGainHelp =
    "<name>Background gain</name> amplifies or attenuates the side-chain signal before it is "
    "used for processing. This may be useful, when you want to compare the processor with and "
    "without side-chain. When side-chain is disabled, the output is levelled to a predefined "
    "volume. But your background may have very different volume, so that when you start "
    "switching the side-chain on and off, the requested gain would quickly change everytime you "
    "do that. With background gain you can tweak your background to avoid these changes, hence "
    "being able to optimally consider whether it is beneficial to use the side-chain or not.";
constexpr const char* kAutoVolumeFastHelp =
    "<name>Fast</name> controls the detector speed for the background. Normally it is set to a "
    "very slow mode, so that the input signal detector is the only quick one and the plugin "
    "avoids beating when input and side-chain levels are changing quickly. However using this "
    "parameter you can intentionally speed-up the background detector. That may especially be "
    "useful in ducking mode, where the main input needs to react quickly to the side-chain. The "
    "default 0% means the background speed is constantly very slow. 100% means the background "
    "and input detector speeds are the same.";
constexpr const char* kAutoVolumeDetectorHelp =
    "<name>Detector panel</name> contains some advanced detector parameters controlling how the "
    "loudness is measured.";
constexpr const char* kAutoVolumeHighPassHelp =
    "<name>High-pass</name> defines the high-pass filter cut-off frequency used to preprocess "
    "the detector signal. Frequencies below this limit will be filtered out hence won't be "
    "relevant for loudness detection. Please note that only the main input level is "
    "preprocessed, side-chain input is kept intact.";
constexpr const char* kAutoVolumeLowPassHelp =
    "<name>Low-pass</name> defines the low-pass filter cut-off frequency used to preprocess the "
    "detector signal. Frequencies above this limit will be filtered out hence won't be relevant "
    "for loudness detection. Please note that only the main input level is preprocessed, "
    "side-chain input is kept intact.";
constexpr const char* kAutoVolumeHighPassQHelp =
    "<name>High-pass Q</name> controls the resonance of the high-pass filter.";
constexpr const char* kAutoVolumeLowPassQHelp =
    "<name>Low-pass Q</name> controls the resonance of the low-pass filter.";
constexpr const char* kAutoVolumeListenHelp =
    "<name>Listen</name> lets you audition just the filtered signal, so that you can adjust the "
    "HP/LP easily.";
constexpr const char* kAutoVolumeListenSideChainHelp =
    "<name>Listen to sidechain</name> lets you audition just the filtered signal from sidechain, "
    "so that you can adjust the HP/LP easily.";

ZString AutoVolumeText(const char* text) { return ZString::FromCString(text); }

}  // namespace

ZAutoVolume::ZAutoVolume(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      InputGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      OutputGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      Sensitivity(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      LookAhead(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Range(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      Speed(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      SpeedModeParameter(ZValueRef<int32_t>::Own(0), kSpeedModeCount, kAutoVolumeSpeedModes),
      NoiseFloor(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      NoiseGateParameter(ZValueRef<int32_t>::Own(0), kNoiseGateCount, kAutoVolumeNoiseGates),
      BackgroundSensitivity(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      BackgroundGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      BackgroundFast(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      DetectorHP(ZValueRef<double>::Own(20.0), 20.0, 20000.0),
      DetectorLP(ZValueRef<double>::Own(20000.0), 20.0, 20000.0),
      DetectorHPQ(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      DetectorLPQ(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      AutomatedGain(ZValueRef<double>::Own(0.0), -24.0, 24.0) {
  for (ZDecibelParameter* gain : {&InputGain, &OutputGain, &BackgroundGain, &AutomatedGain})
    gain->GetValue().SetOrigin(0.5);
  for (ZPercentParameter* percent :
       {&Sensitivity, &LookAhead, &Speed, &BackgroundSensitivity, &BackgroundFast})
    percent->GetValue().SetIncrements(0.00025, 0.0025);
  for (ZFourthRootParameter* q : {&DetectorHPQ, &DetectorLPQ})
    q->GetValue().SetFormat(ZString("{0.2}"));
  SetNames(ZString("ZAutoVolume"), ZString("Dynamics"));
  MultiParameterCount = 0;
  FullMultiParameterCount = 32;
  SetBusConfiguration(GetChannelStride(), 2, GetOutputBusCount());
}

ZAutoVolume::~ZAutoVolume() = default;

std::unique_ptr<ZAudioPlugin> ZAutoVolume::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZAutoVolume>(context);
}

void ZAutoVolume::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  const uint8_t request = ZParameterBase::kResetOnChange;

  ZParameter::SetupText(General, this, ZString("General"), ZString("General"),
                        AutoVolumeText(kAutoVolumeGeneralHelp), false);
  General.SetSwitchFlags(static_cast<uint8_t>(General.GetSwitchFlags() & ~0x40));

  ZSetParameterRange(InputGain, -24.0, 24.0, 0.0);
  ZParameter::SetupSimple(InputGain, this, ZString("Input gain"), ZString("inputgain"),
                          AutoVolumeText(kAutoVolumeInputGainHelp));
  ZSetParameterShortName(InputGain, "Input");
  ZClearParameterFlagsA(InputGain, request | 0x80);

  ZSetParameterRange(OutputGain, -24.0, 24.0, 0.0);
  ZParameter::SetupSimple(OutputGain, this, ZString("Output gain"), ZString("outputgain"),
                          AutoVolumeText(kAutoVolumeOutputGainHelp));
  ZSetParameterShortName(OutputGain, "Output");
  ZClearParameterFlagsA(OutputGain, request | 0x80);
  OutputGain.SetFlagsB(static_cast<uint8_t>(OutputGain.GetFlagsB() | 0x20));

  ZSetParameterRange(Sensitivity, 0.0, 1.0, 0.5);
  ZParameter::SetupSimple(Sensitivity, this, ZString("Sensitivity"), ZString("Sensitivity"),
                          AutoVolumeText(kAutoVolumeSensitivityHelp));
  ZClearParameterFlagsA(Sensitivity, request);

  ZSetParameterRange(LookAhead, 0.0, 1.0, 0.0);
  ZParameter::SetupSimple(LookAhead, this, ZString("Look-ahead"), ZString("LookAhead"),
                          AutoVolumeText(kAutoVolumeLookAheadHelp));
  LookAhead.SetFlagsA(static_cast<uint8_t>(LookAhead.GetFlagsA() | ZParameterBase::kImmediate));
  LookAhead.OnChange.AddListener(this, &ZAutoVolume::OnWindowChanged);

  ZParameter::SetupNamed(Hold, this, ZString("Hold"), ZString("Hold"),
                         AutoVolumeText(kAutoVolumeHoldHelp), false, 1, false);
  Hold.SetVersion(80700);

  ZParameter::SetupText(Advanced, this, ZString("Advanced"), ZString("Advanced"),
                        AutoVolumeText(kAutoVolumeAdvancedHelp), false);

  ZSetParameterRange(Range, 0.0, 48.0, 24.0);
  ZParameter::SetupSimple(Range, this, ZString("Range"), ZString("Range"),
                          AutoVolumeText(kAutoVolumeRangeHelp));
  Range.GetValue().SetOrigin(0.0);
  ZClearParameterFlagsA(Range, request);

  ZSetParameterRange(Speed, 0.0, 1.0, 0.5);
  ZParameter::SetupSimple(Speed, this, ZString("Speed"), ZString("Speed"),
                          AutoVolumeText(kAutoVolumeSpeedHelp));
  Speed.SetFlagsA(static_cast<uint8_t>(Speed.GetFlagsA() | ZParameterBase::kImmediate));
  Speed.OnChange.AddListener(this, &ZAutoVolume::OnWindowChanged);

  ZParameter::SetupWithFlag(SpeedModeParameter, this, ZString("Speed mode"),
                            ZString("SpeedMode"), AutoVolumeText(kAutoVolumeSpeedModeHelp),
                            kFast);
  SpeedModeParameter.SetOptions(static_cast<uint8_t>(SpeedModeParameter.GetOptions() | 0x02));
  SpeedModeParameter.SetVersion(81000);
  SpeedModeParameter.SetArgument(2);
  SpeedModeParameter.OnChange.AddListener(this, &ZAutoVolume::OnSpeedModeChanged);

  ZSetParameterRange(NoiseFloor, -80.0, 0.0, -40.0);
  ZParameter::SetupSimple(NoiseFloor, this, ZString("Noise floor"), ZString("NoiseFloor"),
                          AutoVolumeText(kAutoVolumeNoiseFloorHelp));
  NoiseFloor.GetValue().SetOrigin(0.0);
  NoiseFloor.SetColour(0xFF4F6C7F);
  ZClearParameterFlagsA(NoiseFloor, request);

  ZParameter::SetupWithFlag(NoiseGateParameter, this, ZString("Noise gate"),
                            ZString("NoiseGate"), AutoVolumeText(kAutoVolumeNoiseGateHelp),
                            kGateEnabled);
  NoiseGateParameter.SetArgument(1);
  NoiseGateParameter.SetOptions(static_cast<uint8_t>(NoiseGateParameter.GetOptions() | 0x02));
  NoiseGateParameter.SetVersion(712);
  ZClearParameterFlagsA(NoiseGateParameter, request);

  ZParameter::Setup(SideChain, this, ZString("Side-chain"), ZString("SideChainEnable"),
                    AutoVolumeText(kAutoVolumeSideChainHelp), false, false);
  SideChain.SetColour(0xFF007F1B);
  ZClearParameterFlagsA(SideChain, request);

  ZParameter::SetupNamed(Ducking, this, ZString("Ducking"), ZString("Ducking"),
                         AutoVolumeText(kAutoVolumeDuckingHelp), false, 1, false);
  Ducking.SetVersion(800);
  ZClearParameterFlagsA(Ducking, request);

  ZSetParameterRange(BackgroundSensitivity, 0.0, 1.0, 0.5);
  ZParameter::SetupSimple(BackgroundSensitivity, this, ZString("Background sensitivity"),
                          ZString("SensitivityBackground"),
                          AutoVolumeText(kAutoVolumeBackgroundSensitivityHelp));
  ZSetParameterShortName(BackgroundSensitivity, "Bg sensitivity");
  ZClearParameterFlagsA(BackgroundSensitivity, request);

  ZSetParameterRange(BackgroundGain, -24.0, 24.0, 0.0);
  ZParameter::SetupSimple(BackgroundGain, this, ZString("Background gain"),
                          ZString("SideChainGain"),
                          AutoVolumeText(kAutoVolumeBackgroundGainHelp));
  ZSetParameterShortName(BackgroundGain, "Bg gain");
  ZClearParameterFlagsA(BackgroundGain, request);

  ZSetParameterRange(BackgroundFast, 0.0, 1.0, 0.0);
  ZParameter::SetupSimple(BackgroundFast, this, ZString("Fast"), ZString("BackgroundFast"),
                          AutoVolumeText(kAutoVolumeFastHelp));
  BackgroundFast.SetVersion(90000);

  ZParameter::SetupText(Detector, this, ZString("Detector"), ZString("Detector"),
                        AutoVolumeText(kAutoVolumeDetectorHelp), false);
  Detector.SetSwitchFlags(static_cast<uint8_t>(Detector.GetSwitchFlags() | 0x0C));
  Detector.SetMenuOptions(1);
  Detector.SetColour(0xFF007F1B);

  ZSetParameterRange(DetectorHP, 20.0, 20000.0, 20.0);
  ZParameter::SetupBasic2(DetectorHP, this, ZString("High-pass"), ZString("DetectorHP"),
                          AutoVolumeText(kAutoVolumeHighPassHelp));
  DetectorHP.SetVersion(80600);
  ZSetParameterRange(DetectorLP, 20.0, 20000.0, 20000.0);
  ZParameter::SetupBasic2(DetectorLP, this, ZString("Low-pass"), ZString("DetectorLP"),
                          AutoVolumeText(kAutoVolumeLowPassHelp));
  DetectorLP.SetVersion(80600);

  ZSetParameterRange(DetectorHPQ, 0.05, 100.0, kAutoVolumeButterworthQ);
  ZParameter::SetupSimple(DetectorHPQ, this, ZString("High-pass Q"), ZString("DetectorHPQ"),
                          AutoVolumeText(kAutoVolumeHighPassQHelp));
  ZSetParameterRange(DetectorLPQ, 0.05, 100.0, kAutoVolumeButterworthQ);
  ZParameter::SetupSimple(DetectorLPQ, this, ZString("Low-pass Q"), ZString("DetectorLPQ"),
                          AutoVolumeText(kAutoVolumeLowPassQHelp));
  for (ZFourthRootParameter* q : {&DetectorHPQ, &DetectorLPQ}) {
    q->SetVersion(80700);
    q->SetOptions(static_cast<uint8_t>(q->GetOptions() | 0x01));
    ZSetParameterShortName(*q, "Q");
  }

  ZParameter::SetupNamed(DetectorListen, this, ZString("Listen"), ZString("DetectorListen"),
                         AutoVolumeText(kAutoVolumeListenHelp), false, 0, false);
  DetectorListen.SetVersion(80600);
  ZParameter::SetupNamed(DetectorListenSideChain, this, ZString("Listen to sidechain"),
                         ZString("DetectorListenSideChain"),
                         AutoVolumeText(kAutoVolumeListenSideChainHelp), false, 0, false);
  DetectorListenSideChain.SetVersion(91700);

  ZSetParameterRange(AutomatedGain, -48.0, 48.0, 0.0);
  ZParameter::SetupSimple(AutomatedGain, this, ZString("Automated gain"),
                          ZString("AutomatedGain"), ZString());
}

void ZAutoVolume::Store(ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  if (context.IsStoring() || context.item == nullptr) return;
  const ZVariant* ultraSlow = detail::FindAttribute(context, ZString("parameterUltraSlow"));
  if (ultraSlow == nullptr) return;
  ZChoiceValue& value = SpeedModeParameter.GetValue();
  const int32_t index = ultraSlow->GetBool() ? kSlow : kFast;
  value.SetChanged();
  if (value.GetIndex() != index) value.SetIndex(index);
  SpeedModeParameter.NotifyChanged(false, true, true);
}

// "Look-ahead" and "Speed" announce with the plug-in as sender (the latency is checked a moment
// later), "Speed mode" without one.
void ZAutoVolume::OnWindowChanged(ZParameterEvent* /*event*/) {
  ZPluginEvent payload{nullptr, this, nullptr};
  LatencyChanged.ExecuteImmediately(&payload);
}

void ZAutoVolume::OnSpeedModeChanged(ZParameterEvent* /*event*/) {
  ZPluginEvent payload{nullptr, nullptr, nullptr};
  LatencyChanged.ExecuteImmediately(&payload);
}
