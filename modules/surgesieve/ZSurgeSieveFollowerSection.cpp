#include "modules/surgesieve/ZSurgeSieveFollowerSection.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZVecKernelTable.h"
#include "modules/bases/ZModulePattern.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/presets/ZPresetManagerPluginGroupBase.h"

namespace {

constexpr const char* kSieveFollowerPanelHelp =
    "<name>Follower panel</name> contains the parameters defining how the plugin determines the "
    "level of the source signal. Each follower operates on the original input or side-chain.";
constexpr const char* kSieveFollowerDelayHelp =
    "<name>Delay</name> defines how much the follower output should be delayed. It is a powerful "
    "way to keep attacks intact or to combine multiple followers to get more complex responses "
    "for example.";
constexpr const char* kSieveFollowerSideChainHelp =
    "<name>Side-chain</name> button activates the side-chain input as the source for level "
    "measurement.";
constexpr const char* kSieveReleaseModes[] = {"Manual",   "Automatic", "Automatic fast",
                                              "Linear 1", "Linear 2",  "Opto"};
constexpr uint32_t kSieveFollowerColour = 0xFF007F7D;
constexpr double kSieveLn10Over20 = 0.11512925464970228;

ZValueRef<double> SieveOwn(double value) { return ZValueRef<double>::Own(value); }

// A time of the panel: seconds with the fine and coarse steps of the section's times.
void SieveSetupTime(ZTimeParameter& parameter, ZAudioPlugin* owner, const char* name,
                    const char* key, int32_t number, const char* helpKey, double min,
                    double value) {
  ZSetupModuleNumber(parameter, owner, min, 10.0, value, ZString::FromCString(name),
                     ZSurgeSieveSection::Numbered(key, number), ZModuleDictionaryText(helpKey));
}

}  // namespace

const ZSurgeSieveSection::Texts ZSurgeSieveFollowerSection::kTexts = {
    "Follower ",
    {"FF", "FQ", "FC", "FD"},
    {"<name>Frequency</name> controls how much can the follower change the filter frequency.",
     "<name>Q</name> controls how much can the follower change the filter resonance.",
     "<name>Character</name> controls how much can the follower change the filter character "
     "parameter.",
     "<name>Drive</name> controls how much can the follower change the filter drive parameter."}};

ZSurgeSieveFollowerSection::ZSurgeSieveFollowerSection()
    : ReleaseMode(ZValueRef<int32_t>::Own(0), 6, kSieveReleaseModes),
      Attack(SieveOwn(0.0), 0.0, 1.0),
      Release(SieveOwn(0.0), 0.0, 1.0),
      PeakHold(SieveOwn(0.0), 0.0, 1.0),
      Link(SieveOwn(0.0), 0.0, 1.0),
      ReleaseMin(SieveOwn(0.0), 0.0, 1.0),
      AutoSpeed(SieveOwn(0.0), 0.0, 1.0),
      Delay(SieveOwn(0.0), 0.0, 1.0),
      LevelMin(SieveOwn(0.0), -24.0, 24.0),
      LevelMax(SieveOwn(0.0), -24.0, 24.0),
      BandMin(SieveOwn(20.0), 20.0, 20000.0),
      BandMax(SieveOwn(20000.0), 20.0, 20000.0),
      BandQ(SieveOwn(0.0), 0.0, 1.0) {
  for (ZTimeParameter* time : {&Attack, &ReleaseMin, &Release, &AutoSpeed, &PeakHold, &Delay})
    time->GetValue().SetIncrements(0.00025, 0.0025);
  Meter.Create(ZModulatorMeterSource::Scale::kPlain);
}

void ZSurgeSieveFollowerSection::CreateParameters(ZAudioPlugin* owner, int32_t number) {
  CreatePanelHead(owner, kTexts.name, "FTab", "FEnable", kSieveFollowerPanelHelp,
                  kSieveFollowerColour, number);
  ZPresetManagerPluginGroupBase::Create(Enable, ZString("ZSurgeSieveFollower"), 7);

  ZParameter::SetupWithFlag(ReleaseMode, owner, ZString("Release mode"),
                            Numbered("FReleaseMode", number),
                            ZModuleDictionaryText("D_ReleaseMode"), 0);
  ZSetParameterShortName(ReleaseMode, "Mode");
  SieveSetupTime(Attack, owner, "Attack", "FAttack", number, "D_Attack", 0.0, 0.01);
  SieveSetupTime(Release, owner, "Release", "FRelease", number, "D_Release", 0.0, 0.1);
  SieveSetupTime(PeakHold, owner, "Peak hold", "FPeakHold", number, "D_PeakHold", 0.0, 0.0);
  ZSetupModuleNumber(Link, owner, 0.0, 1.0, 1.0, ZString("Link"), Numbered("FLink", number),
                     ZModuleDictionaryText("D_LinkChannels"));
  ZClearParameterFlagsA(Link, ZParameterBase::kResetOnChange);
  ZSetParameterRange(RMSLength, 0.0, 10.0, 0.0);
  ZParameter::SetupBasic(RMSLength, owner, ZString("RMS length"), Numbered("FRMSLength", number),
                         ZModuleDictionaryText("D_RMSLength"));
  SieveSetupTime(ReleaseMin, owner, "Release min", "FReleaseMin", number, "D_ReleaseMin", 0.0,
                 0.0);
  SieveSetupTime(AutoSpeed, owner, "Auto speed", "FSpeed", number, "D_AutoReleaseSpeed", 0.001,
                 1.0);
  ZSetupModuleNumber(Delay, owner, 0.0, 10.0, 0.0, ZString("Delay"), Numbered("FDelay", number),
                     ZString::FromCString(kSieveFollowerDelayHelp));
  LevelMin.GetValue().SetFormat(ZString("{+0.2} dB"));
  ZSetupModuleNumber(LevelMin, owner, -120.0, 0.0, -50.0, ZString("Level min"),
                     Numbered("FLevelMin", number), ZString());
  LevelMax.GetValue().SetFormat(ZString("{+0.2} dB"));
  LevelMax.GetValue().SetOrigin(1.0);
  ZSetupModuleNumber(LevelMax, owner, -120.0, 0.0, 0.0, ZString("Level max"),
                     Numbered("FLevelMax", number), ZString());
  ZParameter::SetupBasic2(BandMin, owner, ZString("Bandpass min"), Numbered("FBPMin", number),
                          ZString());
  BandMax.GetValue().SetOrigin(1.0);
  ZParameter::SetupBasic2(BandMax, owner, ZString("Bandpass max"), Numbered("FBPMax", number),
                          ZString());
  BandQ.GetValue().SetFormat(ZString("{0.4}"));
  ZSetupModuleNumber(BandQ, owner, 0.05, 10.0, 0.7071067811865476, ZString("Bandpass Q"),
                     Numbered("FBPQ", number), ZString());
  ZSetParameterShortName(BandQ, "Q");
  ZParameter::SetupNamed(SideChain, owner, ZString("Side-chain"), Numbered("FSideChain", number),
                         ZString::FromCString(kSieveFollowerSideChainHelp), false, 1, false);
  ZClearParameterFlagsA(SideChain, ZParameterBase::kResetOnChange);
}

void ZSurgeSieveFollowerSection::Setup(ZAudioPlugin& owner, int32_t maxBlock) {
  SetActive(false);
  const int32_t channels = std::max(owner.ProcessChannelCount, 0);
  channels_.Resize(channels);
  delays_.resize(static_cast<size_t>(channels));
  highPass_.assign(static_cast<size_t>(channels), ZFilterState{});
  lowPass_.assign(static_cast<size_t>(channels), ZFilterState{});
  for (ZDelayLine& line : delays_) line.Clear();
  detector_.OwnerLock = &owner.GetAutomationLock();
  for (int32_t c = 0; c < channels; ++c) channels_[c].Reset();
  const double rate = owner.GetProcessingSampleRate();
  room_.Setup(owner, {&RMSLength, &PeakHold, &Delay}, Times(rate, true), Times(rate, false), rate,
              channels_, delays_);
  Output.Resize(channels, maxBlock);
}

ZFollowerTimes ZSurgeSieveFollowerSection::Times(double rate, bool top) const {
  return ZFollowerTimesOf(RMSLength, PeakHold, Delay, rate, top);
}

bool ZSurgeSieveFollowerSection::Reset(ZAudioPlugin& owner) {
  sideChain_.store(owner.GetInputBusCount() >= 2 && SideChain.IsOn(), std::memory_order_relaxed);
  SetActive(Enable.IsOn());
  if (!IsActive()) return true;
  const double rate = owner.GetProcessingSampleRate();
  ZFollowerTimes times = Times(rate, false);
  const bool fits = room_.Admit(times, channels_, delays_);
  settings_.SampleRate = rate;
  settings_.Attack = Attack.GetProcessing();
  settings_.Release = Release.GetProcessing();
  settings_.PeakHold = times.PeakHold;
  settings_.RMSLength = times.RMSLength;
  settings_.ReleaseMin = ReleaseMin.GetProcessing();
  settings_.AutoReleaseSpeed = AutoSpeed.GetProcessing();
  settings_.ReleaseTimeMode = ReleaseMode.GetValue().GetIndex();
  detector_.SetTimes(settings_);
  for (int32_t c = 0; c < channels_.Count(); ++c) detector_.AttachChannel(channels_[c]);
  for (ZDelayLine& line : delays_) line.SetLength(times.Delay);
  return fits;
}

void ZSurgeSieveFollowerSection::RunSection(ZFilter& section, std::vector<ZFilterState>& states,
                                            float* const*& source, int32_t channels, int32_t n) {
  for (int32_t c = 0; c < channels; ++c)
    VecBiquad(&section, &states[static_cast<size_t>(c)], source[c], Output.Channel(c), n);
  source = Output.Table();
}

void ZSurgeSieveFollowerSection::Run(float* const* source, int32_t channels, double rate,
                                     int32_t n) {
  channels = std::min(channels, channels_.Count());
  Output.Resize(channels, n);
  if (channels <= 0 || n <= 0) return;
  const double low = BandMin.GetProcessing();
  const double high = BandMax.GetProcessing();
  const double q = BandQ.GetProcessing();
  if (low - 1e-10 > 20.0) {
    highPassSection_.Setup(ZFilter::HighPass, 0.0, low, rate, q);
    RunSection(highPassSection_, highPass_, source, channels, n);
  }
  if (high < 19999.9999999999) {
    lowPassSection_.Setup(ZFilter::LowPass, 0.0, high, rate, q);
    RunSection(lowPassSection_, lowPass_, source, channels, n);
  }
  if (delays_[0].GetLength() >= 1) {
    for (int32_t c = 0; c < channels; ++c) {
      ZDelayLine& line = delays_[static_cast<size_t>(c)];
      if (source[c] == Output.Channel(c))
        line.ProcessInPlace(Output.Channel(c), n);
      else
        line.Process(source[c], Output.Channel(c), n);
    }
    source = Output.Table();
  }
  detector_.ProcessLinked(source, Output.Table(), n, channels, channels_.Pointers(),
                          Link.GetProcessing());
  // The window is at least 1 dB wide, so its scale stays finite.
  const double lo = std::exp(LevelMin.GetProcessing() * kSieveLn10Over20);
  const double hi =
      std::exp(std::max(LevelMin.GetProcessing() + 1.0, LevelMax.GetProcessing()) *
               kSieveLn10Over20);
  const float scale = 1.0f / static_cast<float>(hi - lo);
  for (int32_t c = 0; c < channels; ++c)
    VecOffsetScaleClamp(Output.Channel(c), Output.Channel(c), n, static_cast<float>(-lo), scale,
                        0.0f, 1.0f);
  Meter.FeedAudio(Output.Table(), n, channels);
}
