#include "modules/cabinet/ZCabinet.h"

#include <string>

#include "core/ZLibraryContext.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modules/bases/ZModulePattern.h"
#include "plugin/equalizer/ZEqModuleParameters.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

constexpr uint8_t kCabinetMarksModified = 0x80;
constexpr int32_t kCabinetMixerVersion = 141600;
constexpr int32_t kCabinetPitchVersion = 150000;

constexpr const char* kCabinetInputHelp =
    "<name>Input</name> defines the input gain, the power modification applied to the input "
    "signal. While it doesn't have any effect on the cabinet simulation itself, it may have effect "
    "on the dynamic equalizer.";
constexpr const char* kCabinetDryWetHelp =
    "<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully processed, "
    "0% means no processing at all.";
constexpr const char* kCabinetOutputHelp =
    "<name>Output</name> defines the power modification applied to the output signal. It is "
    "performed after the dynamics processing, hence its main purpose is to fix the output level "
    "so that the <reference>Dry/Wet</reference> parameter is easier to use.";
constexpr const char* kCabinetPanelHelp =
    "<name>Cabinet panel</name> contains the parameters of the actual virtual cabinet generator.";
constexpr const char* kCabinetMixerHelp =
    "<name>Profile mixer</name> lets you mix multiple profiles instead of just selecting one. This "
    "lets you not only use resonators to generate custom tones, but start with a profile created "
    "as mix of other profiles.";
constexpr const char* kCabinetProfileHelp =
    "<name>Profile</name> selects current profile. The plugin stores several profiles at once for "
    "convenience, so you can easily switch between them and select the optimal one for your "
    "current sound. While you can also use profile presets, this is usually more convenient.";
constexpr const char* kCabinetProfileSmoothingHelp =
    "<name>Prof-smoothing</name> post-processes the profile by making it smoother. In practice "
    "this lowers the amount of resonances. Unlike <reference>Smoothing</reference>, which "
    "processes the final output including the resonators, this one makes the input profile smooth "
    "only. That way you can remove details in the profile itself and use is as tonal balance "
    "only, then use the resonators to produce the resonances. It is especially useful when using "
    "a single IR for analysis.";
constexpr const char* kCabinetTiltHelp =
    "<name>Tilt</name> applies a linear equalization to the profile making it more trebly or more "
    "bassy.";
constexpr const char* kCabinetSmoothingHelp =
    "<name>Smoothing</name> post-processes the output spectrum by making it smoother. In practice "
    "this lowers the amount of resonances.";
constexpr const char* kCabinetFlatteningHelp =
    "<name>Flattening</name> post-processes the spectrum profile by making it flatter. For "
    "example, most cabinets have very poor high frequency response, which is part of the tone, "
    "but the flattening feature lets you restore the high frequencies without destroying the "
    "resonances and character. With negative values it can actually do the opposite and make the "
    "overall character even more noticeable.";
constexpr const char* kCabinetPitchHelp =
    "<name>Pitch</name> shifts the pitch of the cabinet response.";
constexpr const char* kCabinetMaxLatencyHelp =
    "<name>Max latency</name> controls the maximum delay of the main transient the plugin is "
    "allowed to cause. Like with any real cabinet being miked, there is a certain "
    "frequency-dependent delay. This is especially prominent when using the Wideners. While each "
    "frequency is delayed differently there's still the main 'peak' in the impulse response, "
    "which in way defines the latency of 'most of the spectrum'. This parameter allows you to "
    "make the latency smaller if necessary at the expense of lower audio accuracy.";

ZString CabinetText(const char* text) { return ZString::FromCString(text); }

void CabinetClearModified(ZParameter& parameter) {
  parameter.SetFlagsA(static_cast<uint8_t>(parameter.GetFlagsA() & ~kCabinetMarksModified));
}

// Sets or clears the control-visible bit; true when it changed.
bool CabinetShow(ZParameter& parameter, bool visible) {
  const uint8_t flags = parameter.GetFlagsE();
  const auto wanted = static_cast<uint8_t>(visible ? flags | ZParameter::kControlVisible
                                                   : flags & ~ZParameter::kControlVisible);
  parameter.SetFlagsE(wanted);
  return wanted != flags;
}

}  // namespace

ZCabinetMixParameter::ZCabinetMixParameter()
    : ZPercentParameter(ZValueRef<double>::Own(0.0), 0.0, 1.0) {
  GetValue().SetIncrements(0.00025, 0.0025);
}

ZCabinet::ZCabinet(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      Input(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      Output(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      DryWet(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Profile(ZValueRef<int32_t>::Own(0), 0, 1),
      ProfileSmoothing(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Tilt(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      Smoothing(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Flattening(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Pitch(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Widening(ZValueRef<double>::Own(0.0), -1.0, 2.0),
      MaxLatency(ZValueRef<double>::Own(0.0), 0.0, 1.0) {
  for (ZDecibelParameter* gain : {&Input, &Output, &Tilt}) gain->GetValue().SetOrigin(0.5);
  ProfileSmoothing.GetValue().SetEndText(ZString("Off"));
  Smoothing.GetValue().SetEndText(ZString("Off"));
  Pitch.GetValue().SetIncrements(0.00025, 0.0025);
  Pitch.GetValue().SetFormat(ZString("{+0.2}"));
  Profile.GetValue().SetIncrements(1, 10);
  SetNames(ZString("ZCabinet"), ZString("Filter"));
  LFOCount = 4;
  MultiParameterCount = 0;
  FullMultiParameterCount = 32;
  OptionFlagsJ &= static_cast<uint8_t>(~kOffersOversampling);
  Processor.SetSettingsSource(this);
}

ZCabinet::~ZCabinet() = default;

std::unique_ptr<ZAudioPlugin> ZCabinet::CreateCabinet(const ZPluginCreationContext& context) {
  return ZCreateModule<ZCabinet>(context);
}

std::unique_ptr<ZAudioPlugin> ZCabinet::CreateCabinetEx(const ZPluginCreationContext& context) {
  return std::make_unique<ZCabinet>(context);
}

void ZCabinet::CreateParameters() {
  ZAudioPlugin::CreateParameters();

  ZSetParameterRange(Input, -24.0, 24.0, 0.0);
  ZParameter::SetupSimple(Input, this, ZString("Input"), ZString("GainIn"),
                          CabinetText(kCabinetInputHelp));
  CabinetClearModified(Input);

  ZSetParameterRange(DryWet, 0.0, 1.0, 1.0);
  ZParameter::SetupSimple(DryWet, this, ZString("Dry/Wet"), ZString("DryWet"),
                          CabinetText(kCabinetDryWetHelp));
  CabinetClearModified(DryWet);
  DryWet.OnChange.AddListener(this, &ZCabinet::OnParameterChanged);

  ZSetParameterRange(Output, -24.0, 24.0, 0.0);
  ZParameter::SetupSimple(Output, this, ZString("Output"), ZString("GainOut"),
                          CabinetText(kCabinetOutputHelp));
  CabinetClearModified(Output);

  ZParameter::SetupText(CabinetSelector, this, ZString("Cabinet"), ZString(),
                        CabinetText(kCabinetPanelHelp), false);

  ZParameter::SetupNamed(ProfileMixer, this, ZString("Profile mixer"), ZString("ProfileMixer"),
                         CabinetText(kCabinetMixerHelp), false, 0, false);
  ProfileMixer.SetVersion(kCabinetMixerVersion);
  CabinetClearModified(ProfileMixer);
  ProfileMixer.OnChange.AddListener(this, &ZCabinet::OnParameterChanged);

  Profile.GetValue().SetRange(1, kProfileSlots);
  ZParameter::SetupEx(Profile, this, ZString("Profile"), ZString("Profile"),
                      CabinetText(kCabinetProfileHelp), 1);
  CabinetClearModified(Profile);
  Profile.OnChange.AddListener(this, &ZCabinet::OnParameterChanged);

  for (int32_t n = 1; n <= kProfileSlots; ++n) {
    ZCabinetMixParameter& mix = Mix[n - 1];
    ZSetParameterRange(mix, 0.0, 1.0, n == 1 ? 1.0 : 0.0);
    ZParameter::SetupSimple(mix, this, ZString::FromUtf8("Mix " + std::to_string(n)),
                            ZString::FromUtf8("Mix" + std::to_string(n)), ZString());
    mix.SetVersion(kCabinetMixerVersion);
    CabinetClearModified(mix);
    mix.OnChange.AddListener(this, &ZCabinet::OnParameterChanged);
  }

  ZSetParameterRange(ProfileSmoothing, 0.0, 1.0, 0.0);
  ZParameter::SetupBasic(ProfileSmoothing, this, ZString("Prof-smoothing"),
                         ZString("ProfileSmoothing"), CabinetText(kCabinetProfileSmoothingHelp));
  ZSetParameterRange(Tilt, -24.0, 24.0, 0.0);
  ZParameter::SetupSimple(Tilt, this, ZString("Tilt"), ZString(), CabinetText(kCabinetTiltHelp));
  ZSetParameterRange(Smoothing, 0.0, 1.0, 0.0);
  ZParameter::SetupBasic(Smoothing, this, ZString("Smoothing"), ZString(),
                         CabinetText(kCabinetSmoothingHelp));
  ZSetParameterRange(Flattening, -1.0, 1.0, 0.0);
  ZParameter::SetupSimple(Flattening, this, ZString("Flattening"), ZString(),
                          CabinetText(kCabinetFlatteningHelp));
  ZSetParameterRange(Pitch, -24.0, 24.0, 0.0);
  ZParameter::SetupSimple(Pitch, this, ZString("Pitch"), ZString(), CabinetText(kCabinetPitchHelp));
  Pitch.SetVersion(kCabinetPitchVersion);
  for (ZParameter* shaping : {static_cast<ZParameter*>(&ProfileSmoothing),
                              static_cast<ZParameter*>(&Tilt), static_cast<ZParameter*>(&Smoothing),
                              static_cast<ZParameter*>(&Flattening),
                              static_cast<ZParameter*>(&Pitch)}) {
    CabinetClearModified(*shaping);
    shaping->OnChange.AddListener(this, &ZCabinet::OnParameterChanged);
  }

  ZSetParameterRange(Widening, -1.0, 2.0, 0.0);
  ZParameter::SetupBasic(Widening, this, ZString("Widening"), ZString(),
                         ZLibraryContext::Get().builtInTexts.ExpandMacros(ZString("P_Widening")));
  CabinetClearModified(Widening);

  ZSetParameterRange(MaxLatency, 0.0, 0.1, 0.01);
  ZParameter::SetupSimple(MaxLatency, this, ZString("Max latency"), ZString("MaxLatency"),
                          CabinetText(kCabinetMaxLatencyHelp));
  CabinetClearModified(MaxLatency);
  MaxLatency.OnChange.AddListener(this, &ZCabinet::OnParameterChanged);

  for (int32_t b = 0; b < kBlocks; ++b) {
    const bool resonator = b < ZCabinetSettings::kResonators;
    Blocks[b].Register(this, resonator ? ZCabinetBlockMode::kResonator : ZCabinetBlockMode::kWidener,
                       resonator ? b + 1 : b + 1 - ZCabinetSettings::kResonators, this,
                       &ZCabinet::OnParameterChanged);
  }

  ZParameter::SetupText(EqSelector, this, ZString("Eq"), ZString("Eq"), ZString(), false);
  Equalizer.Attach(this, 5);
  CreateDryWetParameter(Equalizer);
  CreateShiftParameter(Equalizer);
  CreateAnalogParameter(Equalizer);
  CreateHighPassParameters(Equalizer, Equalizer.Host, Equalizer.ParameterSuffix);
  CreateLowPassParameters(Equalizer, Equalizer.Host, Equalizer.ParameterSuffix);
  UpdateParameterVisibility();
}

void ZCabinet::SetupGUI() {
  ZAudioPlugin::SetupGUI();
  UpdateParameterVisibility();
}

void ZCabinet::UpdateParameterVisibility() {
  const bool mixer = ProfileMixer.IsOn();
  bool changed = CabinetShow(Profile, !mixer);
  for (ZCabinetMixParameter& mix : Mix) changed = CabinetShow(mix, mixer) || changed;
  if (!changed) return;
  if (OnPluginChanged.ListenerCount() > 0 && OnPluginChanged.PendingCount() == 0)
    OnPluginChanged.Post(&ZEventQueue::Global(), ZPluginEvent{nullptr, this, nullptr});
}

void ZCabinet::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  Processor.Setup(GetChannelCount(), GetSampleRate(), true);
  Equalizer.Setup(GetChannelCount(), GetSampleRate());
}

void ZCabinet::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  const int32_t channels = GetChannelCount();
  Processor.SetSynchronous(IsOffline());
  Processor.Process(inputs, outputs, count);
  CopyWithGainRamp(Input, outputs, outputs, count, 1.0, false);
  if (channels >= 2) ApplyStereoWidth(Widening, outputs, count, true);
  if (Equalizer.UpdatePending.exchange(false, std::memory_order_acq_rel)) Equalizer.Update();
  Equalizer.Process(outputs, outputs, outputs, count, channels, nullptr);
  CopyWithGainRamp(Output, outputs, outputs, count, 1.0, false);
  MixDryWet(DryWet, inputs, outputs, count, true);
}

void ZCabinet::ProcessUpdate() {
  ZAudioPlugin::ProcessUpdate();
  RefreshImpulseDisplayAfterBuild();
}

void ZCabinet::RefreshImpulseDisplayAfterBuild() {
  if (Processor.TakeImpulseDisplayRefresh()) RefreshImpulseDisplay();
}

void ZCabinet::RefreshImpulseDisplay() {
  if (impulseDisplay_ == nullptr) return;
  ZSampleBuffer& shown = impulseDisplay_->ImpulseBuffer();
  Processor.CopyPublishedImpulse(shown);
  const double rate = GetSampleRate();
  impulseDisplay_->ImpulseChanged(rate > 0.0 ? shown.GetLength() / rate : 0.0);
}

void ZCabinet::Store(ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  StoreModuleData(context);
}

void ZCabinet::StoreModuleData(const ZStoreContext& context) {
  static const ZXMLKey kCollapsedProfile("CollapsedProfile");
  static const ZXMLKey kCollapsedSample("CollapsedSample");
  ZXMLItem& item = *context.item;
  ZXMLItem emptyEq(ZString("Eq"));
  ZXMLItem emptyProfile(ZString("Profile"));
  Equalizer.StoreGraphSettings(ZStoreContext{context.flags, ZModuleStorePart(context, emptyEq)});
  const std::vector<ZString> refused =
      Processor.StoreProfiles(ZStoreContext{context.flags, ZModuleStorePart(context, emptyProfile)});
  for (const ZString& problem : refused) AddLoadMessage(problem, GetDisplayName());
  if (context.IsStoring()) {
    if (CollapsedProfile != 0)
      item.SetAttribute(kCollapsedProfile, ZVariant(static_cast<int8_t>(CollapsedProfile)));
    if (CollapsedSample == 0) item.SetAttribute(kCollapsedSample, ZVariant(static_cast<int8_t>(0)));
    return;
  }
  CollapsedProfile = item.HasAttribute(kCollapsedProfile) && item.GetAttribute().GetBool() ? 1 : 0;
  CollapsedSample = !item.HasAttribute(kCollapsedSample) || item.GetAttribute().GetBool() ? 1 : 0;
}

ZCabinetSettings ZCabinet::ReadCabinetSettings() const {
  ZCabinetSettings settings;
  settings.profileMixer = ProfileMixer.IsOn();
  settings.profile = Profile.GetValue().Get();
  for (int32_t k = 0; k < kProfileSlots; ++k) settings.mix[k] = Mix[k].GetValue().Get();
  settings.profileSmoothing = ProfileSmoothing.GetValue().Get();
  settings.tilt = Tilt.GetValue().Get();
  settings.smoothing = Smoothing.GetValue().Get();
  settings.flattening = Flattening.GetValue().Get();
  settings.pitch = Pitch.GetValue().Get();
  settings.maxLatency = MaxLatency.GetValue().Get();
  for (int32_t b = 0; b < kBlocks; ++b) settings.blocks[b] = Blocks[b].Read();
  return settings;
}

void ZCabinet::OnParameterChanged(ZParameterEvent* /*event*/) {
  Processor.RequestRebuild();
  WakeFromSleep();
}
