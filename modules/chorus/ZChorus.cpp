#include "modules/chorus/ZChorus.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "modules/bases/ZModulePattern.h"
#include "modules/bases/ZMultiBandVariant.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

constexpr const char* kChorusSpreadModes[ZChorus::kSpreadModeCount] = {
    "Panorama",    "Phase",        "Haas (2 ms)", "Haas (4 ms)",
    "Haas (8 ms)", "Haas (16 ms)", "Haas (32 ms)"};

constexpr const char* kChorusDryWetHelp =
    "<name>Dry/Wet</name> defines how powerful the effect is. Please note that it also affects "
    "the amount of dry signal.";
constexpr const char* kChorusRangeHelp = "<name>Range</name> defines frequency delay line size.";
constexpr const char* kChorusDelayHelp = "<name>Delay</name> defines chorus voice predelay.";
constexpr const char* kChorusVoicesHelp =
    "<name>Voices</name> determines number of voices to be generated.";
constexpr const char* kChorusSaturationHelp =
    "<name>Saturation</name> defines amount of saturation applied to the chorus signal.";
constexpr const char* kChorusSpreadHelp =
    "<name>Spread</name> defines amount of panorama-based stereo-spread.";
constexpr const char* kChorusSpreadModeHelp =
    "<name>Spread mode</name> defines the way chorus voices are used to provide stereizing "
    "effect. Default <value>panorama</value> mode pans each voice into the stereo somewhere. "
    "<value>Phase</value> mode moves each voice channel in time. <value>Haas</value> modes move "
    "provide combination of both, based on the well-known Haas-delays, which is considered more "
    "natural for moving audio in stereo.Please note that panorama and Haas modes are used "
    "effectively only for stereo outputs (not surround).";
constexpr const char* kChorusFeedbackHelp =
    "<name>Feedback</name> determines how much of the signal is returned to the input after the "
    "delay time. The feedback line is equipped with a limiter to prevent infinite feedback, but "
    "you can still experience loud output when using high feedback values.";
constexpr const char* kChorusFeedbackDelayHelp =
    "<name>Feedback delay</name> controls the delay in the feedback path.";
constexpr const char* kChorusOutputGainHelp = "<name>Output gain</name> defines output gain.";
constexpr const char* kChorusVariabilityHelp =
    "<name>{0} variability</name> determines how the {1} is varying between voices. The more "
    "nonzero the value is, the more chaotic and analog the sound is.";
constexpr const char* kChorusMinFrequencyHelp =
    "<name>Min frequency</name> defines minimal chorus signal frequency.";
constexpr const char* kChorusMaxFrequencyHelp =
    "<name>Max frequency</name> defines maximal chorus signal frequency.";
constexpr const char* kChorusTremoloHelp =
    "<name>Tremolo</name> defines how powerful additional tremolo effect is. It affects which "
    "part of the chorus signal is passed.";
constexpr const char* kChorusVoiceTremoloHelp =
    "<name>Voice tremolo</name> defines how powerful additional tremolo effect is. It affects "
    "single voices as opposed to normal tremolo.";
constexpr const char* kChorusTremoloPhaseHelp =
    "<name>Tremolo phase</name> defines phase offset of the tremolo generator compared with the "
    "chorus shape generator.";

ZString ChorusText(const char* text) { return ZString::FromCString(text); }

// "<name>Depth variability</name> determines how the depth is varying ...".
ZString ChorusVariabilityHelp(const char* name, const char* lower) {
  std::string text(kChorusVariabilityHelp);
  text.replace(text.find("{0}"), 3, name);
  text.replace(text.find("{1}"), 3, lower);
  return ZString::FromCString(text.c_str());
}

template <class P>
void ChorusNumber(P& parameter, ZChorus* owner, const char* name, const char* key,
                  const ZString& help, double min, double max, double defaultValue,
                  bool resetOnChange) {
  ZSetParameterRange(parameter, min, max, defaultValue);
  ZParameter::SetupSimple(parameter, owner, ZString::FromCString(name),
                          ZString::FromCString(key), help);
  if (!resetOnChange) ZClearParameterFlagsA(parameter, ZParameterBase::kResetOnChange);
}

}  // namespace

ZChorus::ZChorus(const ZPluginCreationContext& context)
    : ZModulationPluginBaseT(context),
      DryWet(ZValueRef<double>::Own(1.0), 0.0, 2.0),
      OutputGain(ZValueRef<double>::Own(-6.0), -24.0, 24.0),
      Range(ZValueRef<double>::Own(0.01), 0.0001, 0.1),
      Delay(ZValueRef<double>::Own(0.005), 0.0, 0.5),
      Voices(ZValueRef<int32_t>::Own(2), 1, ZChorusProcessor::kMaxVoices),
      Saturation(ZValueRef<double>::Own(0.1), 0.0, 1.0),
      Spread(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      SpreadMode(ZValueRef<int32_t>::Own(0), kSpreadModeCount, kChorusSpreadModes),
      Feedback(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      FeedbackDelay(ZValueRef<double>::Own(0.01), 0.0, 1.0),
      DepthVariability(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      RateVariability(ZValueRef<double>::Own(0.5), -1.0, 1.0),
      RangeVariability(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      DelayVariability(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      MinFrequency(ZValueRef<double>::Own(20.0), 20.0, 20000.0),
      MaxFrequency(ZValueRef<double>::Own(20000.0), 20.0, 20000.0),
      Tremolo(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      VoiceTremolo(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      TremoloPhase(ZValueRef<double>::Own(0.0), 0.0, 1.0) {
  Processor.Saturator.mix = 1.0f;
  Processor.Saturator.SetType(ZWaveshaper::Soft1, 0.0, true, false);
  SetNames(ZString("ZChorus"), ZString("Modulation"));
  // The shape panel is collapsible and starts collapsed.
  HasShapePanel = 1;
  ShapeCollapsed = 1;
}

ZChorus::~ZChorus() = default;

std::unique_ptr<ZAudioPlugin> ZChorus::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZChorus>(context);
}

void ZChorus::CreateBandModules(ZAudioPluginMB& container, int32_t count) {
  ZCreateBandModules<ZChorus>(container, count);
}

bool ZChorus::IsHighQuality() const { return SharedSettings->Sinc; }

void ZChorus::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  // The chorus's LFO restarts on no note.
  LFOFlags &= static_cast<uint8_t>(~kMIDIResetAvailable);
  OutputGainEnabled = !IsParentClass(ZString("ZChorusMB"));
  const uint8_t productOptions = SharedSettings->ProductOptions;

  ZParameter::SetupText(MainSection, this, ZString("Main parameters"), ZString("Main"),
                        ZString(), false);
  ChorusNumber(DryWet, this, "Dry/Wet", "Depth", ChorusText(kChorusDryWetHelp), 0.0, 2.0, 1.0,
               false);
  DryWet.GetValue().SetOrigin(0.5);
  CreateRateParameter(0.01, (productOptions & kFastRate) != 0 ? 100.0 : 20.0, 0.1);
  ChorusNumber(Range, this, "Range", "Range", ChorusText(kChorusRangeHelp), 0.0001, 0.1, 0.01,
               true);
  ChorusNumber(Delay, this, "Delay", "Delay", ChorusText(kChorusDelayHelp), 0.0, 0.5, 0.005,
               true);
  ZParameter::SetupEx(Voices, this, ZString("Voices"), ZString("Voices"),
                      ChorusText(kChorusVoicesHelp), 2);
  ChorusNumber(Saturation, this, "Saturation", "Saturation", ChorusText(kChorusSaturationHelp),
               0.0, 1.0, (productOptions & kNoDefaultSaturation) != 0 ? 0.0 : 0.1, true);
  Saturation.SetColour(0xff7f0000);
  ChorusNumber(Spread, this, "Spread", "Spread", ChorusText(kChorusSpreadHelp), 0.0, 1.0, 1.0,
               true);
  Spread.SetColour(0xff007f7d);
  ZParameter::SetupWithFlag(SpreadMode, this, ZString("Spread mode"), ZString("spreadmode"),
                            ChorusText(kChorusSpreadModeHelp), 0);
  // Stored by index, as states have always held it.
  SpreadMode.SetOptions(
      static_cast<uint8_t>(SpreadMode.GetOptions() & ~ZSwitchParameter::kStoreByName));
  SpreadMode.SetColour(0xff007f7d);
  ChorusNumber(Feedback, this, "Feedback", "Feedback", ChorusText(kChorusFeedbackHelp), -1.0, 1.0,
               0.0, false);
  Feedback.GetValue().SetOrigin(0.5);
  Feedback.SetColour(0xff7f0000);
  ChorusNumber(FeedbackDelay, this, "Feedback delay", "FeedbackDelay",
               ChorusText(kChorusFeedbackDelayHelp), 0.0, 1.0, 0.01, true);
  FeedbackDelay.SetColour(0xff7f0000);
  if (OutputGainEnabled) {
    ChorusNumber(OutputGain, this, "Gain", "gain", ChorusText(kChorusOutputGainHelp), -24.0,
                 24.0, -6.0, true);
    OutputGain.GetValue().SetOrigin(0.5);
    ZSetParameterShortName(OutputGain, "Output");
  }

  ZParameter::SetupText(AdvancedSection, this, ZString("Advanced parameters"),
                        ZString("Advanced"), ZString(), false);
  struct Variability {
    ZPercentParameter& parameter;
    const char* name;
    const char* key;
    const char* shortName;
    const char* word;
    double defaultValue;
  };
  const Variability variabilities[] = {
      {DepthVariability, "Depth variability", "DepthVariability", "Depth var", "Depth", 0.0},
      {RateVariability, "Rate variability", "RateVariability", "Rate var", "Rate", 0.5},
      {RangeVariability, "Range variability", "RangeVariability", "Range var", "Range", 0.0},
      {DelayVariability, "Delay variability", "DelayVariability", "Delay var", "Delay", 0.0},
  };
  for (const Variability& v : variabilities) {
    std::string lower(v.word);
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    ChorusNumber(v.parameter, this, v.name, v.key, ChorusVariabilityHelp(v.word, lower.c_str()),
                 -1.0, 1.0, v.defaultValue, true);
    v.parameter.GetValue().SetOrigin(0.5);
    ZSetParameterShortName(v.parameter, v.shortName);
  }
  ChorusNumber(MinFrequency, this, "Min frequency", "MinFreq",
               ChorusText(kChorusMinFrequencyHelp), 20.0, 20000.0, 20.0, true);
  ZSetParameterShortName(MinFrequency, "Min");
  ChorusNumber(MaxFrequency, this, "Max frequency", "MaxFreq",
               ChorusText(kChorusMaxFrequencyHelp), 20.0, 20000.0, 20000.0, true);
  MaxFrequency.GetValue().SetOrigin(1.0);
  ZSetParameterShortName(MaxFrequency, "Max");
  ChorusNumber(Tremolo, this, "Tremolo", "Tremolo", ChorusText(kChorusTremoloHelp), -1.0, 1.0,
               0.0, false);
  Tremolo.GetValue().SetOrigin(0.5);
  ChorusNumber(VoiceTremolo, this, "Voice tremolo", "VoiceTremolo",
               ChorusText(kChorusVoiceTremoloHelp), -1.0, 1.0, 0.0, false);
  VoiceTremolo.GetValue().SetOrigin(0.5);
  ChorusNumber(TremoloPhase, this, "Tremolo phase", "TremoloPhase",
               ChorusText(kChorusTremoloPhaseHelp), 0.0, 1.0, 0.0, false);

  CreateLFOOverrideParameter();
  SyncSettings.Options |= ZSyncSettings::kHasModify;
  SyncSettings.CreateParameters(this);
  RegisterMIDIProcessor();
  ShapeSettings.CreateParameters(this, &LFOShape, ZString("Shape"), true);
}

ZChorusSetup ZChorus::MakeSetup() const {
  ZChorusSetup setup;
  setup.channels = ProcessChannelCount;
  setup.sampleRate = GetProcessingSampleRate();
  setup.sinc = IsHighQuality();
  setup.delayLineSpan = DelayLineSpan;
  setup.maxBlock = std::max(HostMaxBlockSize, InternalBlockSize);
  return setup;
}

void ZChorus::ResetBeforeSetup() {
  ZModulationPluginBaseT::ResetBeforeSetup();
  const double rate = GetProcessingSampleRate();
  MaxRangeSamples = static_cast<int32_t>(0.1 * rate);
  MaxDelaySamples = static_cast<int32_t>(0.5 * rate);
  DelayLineSpan = (MaxRangeSamples + MaxDelaySamples) * 2 + 64;
  LimiterSquareWeight = 1.0;
  LimiterHoldWeight = 0.0;
  LimiterAttack = 0.0;
  LimiterRelease = std::fabs(0.01 * rate) < 1e-10 ? 0.0 : std::exp(-100.0 / rate);
  Processor.Prepare(MakeSetup());
}

ZChorusVoiceSettings ZChorus::GetVoiceSettings() const {
  ZChorusVoiceSettings s;
  s.sampleRate = GetProcessingSampleRate();
  s.channels = ProcessChannelCount;
  s.maxRangeSamples = MaxRangeSamples;
  s.maxDelaySamples = MaxDelaySamples;
  s.voices = Voices.GetValue().Get();
  s.spreadMode = SpreadMode.GetValue().GetIndex();
  s.rangeVariability = RangeVariability.GetProcessing();
  s.delayVariability = DelayVariability.GetProcessing();
  s.rateVariability = RateVariability.GetProcessing();
  s.depthVariability = DepthVariability.GetProcessing();
  return s;
}

void ZChorus::ResetProcessing() {
  ZModulationPluginBaseT::ResetProcessing();
  const double rate = GetProcessingSampleRate();
  const double low = MinFrequency.GetProcessing();
  HighPassOn = !(low <= 20.0000000001 || low > 0.499 * rate);
  if (HighPassOn) HighPass.Setup(ZFilter::HighPass, 0.0, low, rate, 0.7);
  const double high = MaxFrequency.GetProcessing();
  LowPassOn = !(high + 1e-10 >= 20000.0 || high > 0.499 * rate);
  if (LowPassOn) LowPass.Setup(ZFilter::LowPass, 0.0, high, rate, 0.7);
  Processor.UpdateVoiceLayout(GetVoiceSettings(), Rate.GetProcessing(), Range.GetProcessing(),
                              Delay.GetProcessing(), Spread.GetProcessing(),
                              FeedbackDelay.GetProcessing());
}

int32_t ZChorus::GetLatency() const { return IsHighQuality() ? kSincLatency : 0; }

int32_t ZChorus::GetTail() const {
  if (Processor.GetChannelCount() == 0) return 0;
  const ZChorusChannel& first = Processor.Channel(0);
  return first.delay.ring.GetLength() + first.dry.GetLength() + 2048;
}

double ZChorus::GainCompensation(double dryWet, int32_t voices) {
  const double m = std::min(dryWet, 1.0);
  return (1.0 - m) + m * std::exp(kVoiceCompensation * voices);
}

double ZChorus::FeedbackGain(double feedback, double compensation) {
  return 0.7 * feedback * std::fabs(feedback) * compensation * compensation;
}

void ZChorus::PrepareBlock(int32_t count) {
  ZModulationPluginBaseT::PrepareBlock();
  for (ZSimpleParameter* parameter :
       {static_cast<ZSimpleParameter*>(&Range), static_cast<ZSimpleParameter*>(&Delay),
        static_cast<ZSimpleParameter*>(&Spread), static_cast<ZSimpleParameter*>(&FeedbackDelay),
        static_cast<ZSimpleParameter*>(&DryWet), static_cast<ZSimpleParameter*>(&Feedback),
        static_cast<ZSimpleParameter*>(&Tremolo), static_cast<ZSimpleParameter*>(&VoiceTremolo),
        static_cast<ZSimpleParameter*>(&Saturation)})
    ZAnalyseBlockRamp(*parameter);
  PrepareLFOShape(count);
}

int32_t ZChorus::ConstructVoiceState(void* memory) {
  if (memory != nullptr) new (memory) ZChorusProcessor();
  return static_cast<int32_t>(sizeof(ZChorusProcessor));
}

bool ZChorus::InitVoiceState(ZChorusProcessor& voice) {
  voice.Prepare(MakeSetup());
  ComputeVoicePhase(voice.Main);
  return true;
}
