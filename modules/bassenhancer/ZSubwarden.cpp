#include "modules/bassenhancer/ZSubwarden.h"

#include <algorithm>
#include <cmath>

#include "core/ZLockable.h"
#include "modules/bases/ZModulePattern.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

constexpr const char* kSubwardenSeparations[ZSubwarden::kSeparationCount] = {
    "6 dB/oct A", "6 dB/oct B", "12 dB/oct", "24 dB/oct",
    "48 dB/oct",  "72 dB/oct",  "96 dB/oct", "120 dB/oct"};
// The first separation steeper than 6 dB/oct: below it the crossover stays minimum-phase.
constexpr int32_t kSubwardenFirstLinearPhaseMode = 2;
constexpr double kSubwardenButterworthQ = 0.7071067811865476;

constexpr const char* kSubwardenGainInHelp =
    "<name>Input gain</name> defines the power modification applied to the input signal.";
constexpr const char* kSubwardenGainOutHelp =
    "<name>Output gain</name> defines the power modification applied to the output signal.";
constexpr const char* kSubwardenHighBandHelp =
    "<name>High band</name> controls the volume of the high band, the frequencies above the "
    "<reference>Range</reference>. You can lower the level of these frequencies to give more "
    "emphasis on the bass, whether it is the dry input or synthesized bass.";
constexpr const char* kSubwardenDryHelp =
    "<name>Dry bass</name> defines the amount of bass dry signal allowed to go through.";
constexpr const char* kSubwardenWetHelp =
    "<name>Wet</name> defines the amount of synthesized signal allowed to go through. This "
    "essentially controls all of the <reference>Level</reference> values for each synthesized "
    "signals at once.";
constexpr const char* kSubwardenWetHPHelp =
    "<name>Wet HP</name> controls a high-pass filter processing the synthesized signal. It may "
    "be useful when the generator creates too much ultra-low-frequency content caused by "
    "transients for example.";
constexpr const char* kSubwardenCrossoverHelp =
    "<name>Crossover panel</name> contains parameters of the 2 band crossover, which extracts "
    "the bass frequencies from the signal.";
constexpr const char* kSubwardenRangeHelp =
    "<name>Range</name> controls the crossover split frequency, hence the maximum frequency "
    "being processed.Ideally there should be only one voice in the bass band, so you should set "
    "the range as low as possible, but high enough to keep some signal in it. If you set the "
    "range too low, there won't be any bass signal to process and the plugin won't generate any "
    "signal, or just some kind of low frequency rumble if the input is noisy for example. If you "
    "set it too high however, the bass signal may be too complex and since the algorithm is "
    "based on various filtering and amping, it is likely that the output will be severely "
    "disharmonic.";
constexpr const char* kSubwardenSeparationHelp =
    "<name>Separation</name> controls the slope of the crossover. The higher it is, the cleaner "
    "the bass signal will be, however unless you use <reference>Linear-phase</reference> option, "
    "the crossover may cause severe phase shift, which usually sounds like some sort of "
    "smearing in time. Since linear-phase filtering induces latency, it may not be an option for "
    "realtime processing, in which case you need to keep the separation lower. Too high "
    "separation also requires very precise <reference>Range</reference> setting.";
constexpr const char* kSubwardenLinearPhaseHelp =
    "<name>Linear-phase</name> option enables the linear-phase crossover, meaning that the "
    "plugin will not cause any phase shift to the original signal, however it will induce "
    "latency, which is usually unacceptable for live use.";
constexpr const char* kSubwardenSoloBassHelp =
    "<name>Solo bass</name> switch lets you audition just the lower band of the crossover - the "
    "bass being processed.";
constexpr const char* kSubwardenRange20kHzHelp =
    "<name>Range to 20kHz</name> extends the range to 20Hz..20kHz, hence full audible range. "
    "This makes ZSubwarden a bit of a creative tool, which can then be used on various signals, "
    "which are not really \"bassy\", but you still want to give them some sub sounds. Note that "
    "to make the output work well enough, you should filter everything above the fundamental "
    "out, so you may need to use a modulator in pitch detection mode to control the actual "
    "range.";
constexpr const char* kSubwardenBassHelp =
    "<name>Bass panel</name> contains parameters of the bass enhancer. It essentially "
    "resynthesizes the original bass signal improving its clarity and providing higher "
    "harmonics, that are useful for playback on low-end user monitors and headphones, which are "
    "unable to translate the lowest frequencies.";
constexpr const char* kSubwardenLevelHelp =
    "<name>Level</name> controls the level of synthesized bass signal added to the output.";
constexpr const char* kSubwardenBassToneHelp =
    "<name>Tone</name> controls the tone of the synthesized bass signal. It defines the "
    "frequency of the low-pass filter used by the algorithm. -100% means it will be placed one "
    "octave below the crossover point, the <reference>Range</reference>, making the produced "
    "sound cleaner. +100% means an octave above making the output richer in higher harmonics.";
constexpr const char* kSubwardenSaturationHelp =
    "<name>Saturation</name> controls the amount of saturation/distortion produced by the "
    "integrated amp. When this is set to -100%, the amp is completely bypassed and generated "
    "signal is usually very clean. As such however it may quite low in loudness, since human "
    "perception of bass signals is quite bad. Therefore you would need to increase the level "
    "significantly, which usually ends up with very high output peak levels. With 0% the amp is "
    "fully functional, reducing the output peak level significantly and generating higher "
    "level harmonics making the output signal easy to reproduce and audition. By increasing the "
    "saturation above 0% you enable additional higher harmonics generator, useful to further "
    "enrich the output signal. This however usually also increases output peak level.";
constexpr const char* kSubwardenSubHelp =
    "<name>Sub panel</name> contains parameters of the subbass generator, traditionally called "
    "\"octaver\". It synthesizes a signal an octave below the original signal, which is useful "
    "for providing additional low frequency content and due to generated higher harmonics, it "
    "usually also improves clarity of the original bass signal. In order for this algorithm to "
    "work well with harmonic signals, such as bass, it is essential to make the input as clean "
    "as possible using the <reference>Crossover</reference> parameters.";
constexpr const char* kSubwardenSubToneHelp =
    "<name>Tone</name> controls the tone of the synthesized subbass signal. It defines the "
    "frequency of the low-pass filter used by the algorithm. -100% means it will be placed one "
    "octave below the crossover point, the <reference>Range</reference>, making the produced "
    "sound cleaner. +100% means an octave above making the output richer in higher harmonics.";
constexpr const char* kSubwardenSub2Help =
    "<name>Sub2 panel</name> contains parameters of the subbass-2 generator. It synthesizes a "
    "signal 2 octaves below the original signal, which is useful for providing extremely low "
    "frequency content, especially desired in modern dance styles. In order for this algorithm "
    "to work well with harmonic signals, such as bass, it is essential to make the input as "
    "clean as possible using the <reference>Crossover</reference> parameters.";
constexpr const char* kSubwardenSub2ToneHelp =
    "<name>Tone</name> controls the tone of the synthesized subbass-2 signal. It defines the "
    "frequency of the low-pass filter used by the algorithm. -100% means it will be placed one "
    "octave below the predefined frequency, making the produced sound cleaner. +100% means an "
    "octave above making the output richer in higher harmonics.";

ZString SubwardenText(const char* text) { return ZString::FromCString(text); }

// A number read at block rate: registered without a re-setup request.
template <class P>
void SubwardenBlockRate(P& parameter, ZParameterOwner* owner, double low, double high,
                        double initial, const char* name, const ZString& key, const char* help) {
  ZSetParameterRange(parameter, low, high, initial);
  ZParameter::SetupSimple(parameter, owner, ZString::FromCString(name), key, SubwardenText(help));
  ZClearParameterFlagsA(parameter, ZParameterBase::kResetOnChange);
}

}  // namespace

ZSubwarden::ZSubwarden(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      GainIn(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      GainOut(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      HighBand(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      Dry(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      Wet(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      WetHP(ZValueRef<double>::Own(20.0), 20.0, 200.0),
      Range(ZValueRef<double>::Own(100.0), 20.0, 200.0),
      Separation(ZValueRef<int32_t>::Own(3), kSeparationCount, kSubwardenSeparations),
      BassLevel(ZValueRef<double>::Own(0.5), 0.0, 1.0),
      BassTone(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      BassSaturation(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      SubLevel(ZValueRef<double>::Own(0.5), 0.0, 1.0),
      SubTone(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      SubSaturation(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      Sub2Level(ZValueRef<double>::Own(0.5), 0.0, 1.0),
      Sub2Tone(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      Sub2Saturation(ZValueRef<double>::Own(0.0), -1.0, 1.0) {
  for (ZDecibelParameter* gain : {&GainIn, &GainOut}) gain->GetValue().SetOrigin(0.5);
  for (ZPercentParameter* centred :
       {&BassTone, &BassSaturation, &SubTone, &SubSaturation, &Sub2Tone, &Sub2Saturation})
    centred->GetValue().SetOrigin(0.5);
  SetNames(ZString("ZSubwarden"), ZString());
  MultiParameterCount = 4;
  LFOCount = 4;
  FullMultiParameterCount = 32;
}

ZSubwarden::~ZSubwarden() { kernelRebuild_.Disarm(); }

std::unique_ptr<ZAudioPlugin> ZSubwarden::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZSubwarden>(context);
}

void ZSubwarden::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  linearPhaseActive_ = false;
  effectiveFrequency_ = 100.0;
  wetHighPassActive_ = false;

  SubwardenBlockRate(GainIn, this, -24.0, 24.0, 0.0, "Gain In", ZString("GainIn"),
                     kSubwardenGainInHelp);
  ZSetParameterShortName(GainIn, "Input");
  ZClearParameterFlagsA(GainIn, 0x80);
  SubwardenBlockRate(GainOut, this, -24.0, 24.0, 0.0, "Gain Out", ZString("GainOut"),
                     kSubwardenGainOutHelp);
  ZSetParameterShortName(GainOut, "Output");
  ZClearParameterFlagsA(GainOut, 0x80);
  GainOut.SetFlagsB(static_cast<uint8_t>(GainOut.GetFlagsB() | 0x20));
  SubwardenBlockRate(HighBand, this, 0.0, 1.0, 1.0, "High band", ZString("HighBand"),
                     kSubwardenHighBandHelp);
  HighBand.SetVersion(121100);
  SubwardenBlockRate(Dry, this, 0.0, 1.0, 1.0, "Dry bass", ZString("Dry"), kSubwardenDryHelp);
  SubwardenBlockRate(Wet, this, 0.0, 1.0, 1.0, "Wet", ZString("Wet"), kSubwardenWetHelp);

  ZSetParameterRange(WetHP, 20.0, 200.0, 20.0);
  ZParameter::SetupBasic2(WetHP, this, ZString("Wet HP"), ZString("WetHP"),
                          SubwardenText(kSubwardenWetHPHelp));
  WetHP.SetVersion(110300);
  WetHP.SetColour(0xFF007F1B);

  ZParameter::SetupText(Crossover, this, ZString("Crossover"), ZString("Crossover"),
                        SubwardenText(kSubwardenCrossoverHelp), false);

  ZSetParameterRange(Range, 20.0, 200.0, 100.0);
  ZParameter::SetupSimple(Range, this, ZString("Range"), ZString("Range"),
                          SubwardenText(kSubwardenRangeHelp));
  Range.OnChange.AddListener(this, &ZSubwarden::OnCrossoverChanged);

  ZParameter::SetupWithFlag(Separation, this, ZString("Separation"), ZString("Separation"),
                            SubwardenText(kSubwardenSeparationHelp), 3);
  Separation.OnChange.AddListener(this, &ZSubwarden::OnCrossoverChanged);

  ZParameter::SetupNamed(LinearPhase, this, ZString("Linear-phase"), ZString("LinearPhase"),
                         SubwardenText(kSubwardenLinearPhaseHelp), false, 0, false);
  LinearPhase.OnChange.AddListener(this, &ZSubwarden::OnLinearPhaseChanged);
  ZParameter::SetupNamed(SoloBass, this, ZString("Solo bass"), ZString("SoloBass"),
                         SubwardenText(kSubwardenSoloBassHelp), false, 1, false);
  ZParameter::SetupNamed(Range20kHz, this, ZString("Range to 20kHz"), ZString("Range20kHz"),
                         SubwardenText(kSubwardenRange20kHzHelp), false, 1, false);
  ZClearParameterFlagsA(Range20kHz, 0x08);
  Range.GetValue().SetWideRangeSwitch(&Range20kHz);
  Range20kHz.OnChange.AddListener(this, &ZSubwarden::OnCrossoverChanged);

  struct Generator {
    ZPresetSelectorParameter& enabled;
    ZPercentParameter& level;
    ZPercentParameter& tone;
    ZPercentParameter& saturation;
    const char* name;
    const char* help;
    const char* toneHelp;
    bool option;
    bool on;
    uint32_t colour;
  };
  const Generator generators[] = {
      {BassEnabled, BassLevel, BassTone, BassSaturation, "Bass", kSubwardenBassHelp,
       kSubwardenBassToneHelp, false, true, 0xFF007F1B},
      {SubEnabled, SubLevel, SubTone, SubSaturation, "Sub", kSubwardenSubHelp,
       kSubwardenSubToneHelp, true, false, 0xFF7F5D00},
      {Sub2Enabled, Sub2Level, Sub2Tone, Sub2Saturation, "Sub2", kSubwardenSub2Help,
       kSubwardenSub2ToneHelp, true, false, 0xFF7F0000},
  };
  for (const Generator& g : generators) {
    const ZString prefix = ZString::FromCString(g.name);
    auto key = [&](const char* suffix) {
      ZString k = prefix;
      k.Append(ZString::FromCString(suffix));
      return k;
    };
    ZParameter::Setup(g.enabled, this, prefix, key("Enabled"), SubwardenText(g.help), g.option,
                      g.on);
    g.enabled.SetColour(g.colour);
    SubwardenBlockRate(g.level, this, 0.0, 1.0, 0.5, "Level", key("Level"), kSubwardenLevelHelp);
    SubwardenBlockRate(g.tone, this, -1.0, 1.0, 0.0, "Tone", key("Tone"), g.toneHelp);
    SubwardenBlockRate(g.saturation, this, -1.0, 1.0, 0.0, "Saturation", key("Saturation"),
                       kSubwardenSaturationHelp);
    g.saturation.SetFlagsA(static_cast<uint8_t>(g.saturation.GetFlagsA() | 0x01));
  }
}

bool ZSubwarden::WantsLinearPhase() const {
  return LinearPhase.IsOn() && Separation.GetValue().GetIndex() >= kSubwardenFirstLinearPhaseMode;
}

double ZSubwarden::CrossoverFrequency() const {
  return std::min(Range.GetEffectiveFrequency(), 0.499 * GetSampleRate());
}

void ZSubwarden::AdmitLinearPhase() {
  const double rate = GetSampleRate();
  const int32_t asked =
      WantsLinearPhase() && rate > 0.0 ? ZBassCrossoverKernels::LatencyAt(rate) : 0;
  if (!AdmitRoutingGrowth(routingReservation_, RoutingLinesFor(asked - GetLatency()))) {
    if (linearPhaseInForce_ && LinearPhase.IsOn() &&
        separationInForce_ < kSubwardenFirstLinearPhaseMode) {
      RefuseChoice(Separation, separationInForce_, ZString("its latency"));
    } else {
      const ZString wanted = LinearPhase.GetValueText();
      LinearPhase.SetOn(false);
      LinearPhase.NotifyChanged(false, true, true);
      ReportRefusedSetting(LinearPhase, wanted, LinearPhase.GetValueText(), ZString("its latency"));
    }
  }
  linearPhaseInForce_ = LinearPhase.IsOn();
  separationInForce_ = Separation.GetValue().GetIndex();
  linearPhaseAdmitted_.store(WantsLinearPhase(), std::memory_order_relaxed);
}

bool ZSubwarden::RebuildKernels(bool announceAlways) {
  {
    // The admission may set a setting back and reserves budget, as a set-up does: never beside
    // one. The build below runs outside the locks, so that no block waits for it.
    const ZTryLockGuard processing(GetProcessingLock(), true);
    if (!processing.Held()) return false;
    const ZTryLockGuard automation(GetAutomationLock(), true);
    if (!automation.Held()) return false;
    AdmitLinearPhase();
  }
  const bool wanted = WantsLinearPhase();
  if (wanted && GetSampleRate() > 0.0) {
    kernels_.Build(CrossoverFrequency(), GetSampleRate(), Separation.GetValue().GetIndex());
    // The re-setup before the next block takes the new kernels.
    RequestReset();
  }
  const bool changed = announcedLinearPhase_.exchange(wanted) != wanted;
  if (changed || announceAlways) {
    // Without a sender: the latency is checked at the end of the next block, whose re-setup
    // has brought the kernels in.
    ZPluginEvent payload{nullptr, nullptr, nullptr};
    LatencyChanged.ExecuteImmediately(&payload);
  }
  return true;
}

void ZSubwarden::OnCrossoverChanged(ZParameterEvent* /*event*/) {
  kernelRebuild_.Request(kCrossoverMoved);
}

void ZSubwarden::OnLinearPhaseChanged(ZParameterEvent* /*event*/) {
  kernelRebuild_.Request(kCrossoverMoved | kAnnounceAlways);
}

int32_t ZSubwarden::GetLatency() const { return latency_.load(std::memory_order_relaxed); }

int32_t ZSubwarden::GetLatencyCeiling() const {
  return GetSampleRate() > 0.0 ? LatencyInForceFor(ZBassCrossoverKernels::LatencyAt(GetSampleRate()))
                               : 0;
}

void ZSubwarden::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  const int32_t channels = std::max(ProcessChannelCount, 0);
  scratchCapacity_ = std::max({HostMaxBlockSize, InternalBlockSize, kMaxPieceLength, 1}) *
                     std::max(OversamplingFactor, 1);
  for (ipp::AlignedArray<float>* scratch : {&bass_, &work_, &wet_})
    scratch->Resize(scratchCapacity_);

  while (static_cast<int32_t>(crossoverStates_.size()) < channels)
    crossoverStates_.push_back(std::make_unique<ZAnalogCrossoverState>());
  crossoverStates_.resize(static_cast<size_t>(channels));
  for (std::unique_ptr<ZAnalogCrossoverState>& state : crossoverStates_) {
    state->Clear();
    state->Reserve(ZBassCrossoverKernels::kBands);
    state->ReserveRemainder(scratchCapacity_);
  }

  AdmitLinearPhase();
  // The kernels are built here whether or not linear phase is on, so that the streams can be
  // sized for them and switching it on later allocates nothing on the audio thread.
  kernels_.BuildFront(CrossoverFrequency(), GetSampleRate(), Separation.GetValue().GetIndex());
  // The set-up reports its latency itself; later changes are told against this state.
  announcedLinearPhase_.store(WantsLinearPhase());
  ZFFTFilterBank& bank = kernels_.Front();
  while (static_cast<int32_t>(linearPhaseStates_.size()) < channels)
    linearPhaseStates_.push_back(std::make_unique<ZFFTFilterStates>());
  linearPhaseStates_.resize(static_cast<size_t>(channels));
  for (std::unique_ptr<ZFFTFilterStates>& states : linearPhaseStates_) {
    states->Resize(ZBassCrossoverKernels::kBands, true);
    states->ResetAll();
    for (int32_t b = 0; b < ZBassCrossoverKernels::kBands; ++b)
      bank.Kernel(b).Reserve((*states)[b], scratchCapacity_);
  }

  wetHighPassState_ = ZFilterState{};
  subDivider_.Reset();
  sub2Divider_.Reset();
  for (ZBassGeneratorStage& stage : stages_) stage.Reset();
  kernelRebuild_.Arm();
}

void ZSubwarden::ResetProcessing() {
  const double rate = GetSampleRate();
  effectiveFrequency_ = Range.GetEffectiveFrequency();
  const double frequency = CrossoverFrequency();
  const int32_t mode = Separation.GetValue().GetIndex();
  crossover_.Design(ZBassCrossoverKernels::kBands, &frequency, rate, mode);

  linearPhaseActive_ = WantsLinearPhase() && linearPhaseAdmitted_.load(std::memory_order_relaxed);
  if (linearPhaseActive_) kernels_.TakeReady();
  latency_.store(linearPhaseActive_ ? kernels_.Front().GetLatency() : 0, std::memory_order_relaxed);

  const double cutoff = WetHP.GetProcessing();
  wetHighPassActive_ = cutoff - 1e-10 > 20.0;
  if (wetHighPassActive_)
    wetHighPass_.Setup(ZFilter::HighPass, 0.0, std::min(cutoff, 0.499 * rate), rate,
                       kSubwardenButterworthQ);
}
