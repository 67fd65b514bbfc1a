#include "modules/bandpass/ZBandPass.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/ZGraphFrequencyRange.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "modules/bases/ZModulePattern.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

constexpr double kBandPassButterworthQ = 0.7071067811865476;
constexpr double kBandPassSqrt2 = 1.4142135623730951;
constexpr double kBandPassLogMin = ZGraphFrequencyRange::kLowest;
constexpr double kBandPassLogMax = ZGraphFrequencyRange::kHighest;
constexpr double kBandPassSampleLimit = 100000.0;

constexpr const char* kHighPassSlopes[ZBandPass::kSlopeCount] = {
    "Off",   "HP 6",  "HP 12", "HP 24", "HP 36",  "HP 48",
    "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
constexpr const char* kLowPassSlopes[ZBandPass::kSlopeCount] = {
    "Off",   "LP 6",  "LP 12", "LP 24", "LP 36",  "LP 48",
    "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};

constexpr const char* kBandPassMixHelp =
    "<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully processed, "
    "0% means no processing at all. Please note that values in between may causes some phase "
    "shifting effects.";
constexpr const char* kBandPassGainHelp = "<name>Output gain</name> defines output gain.";
constexpr const char* kBandPassHighPassHelp =
    "<name>High-pass filter panel</name> contains high-pass filter parameters.";
constexpr const char* kBandPassLowPassHelp =
    "<name>Low-pass filter panel</name> contains low-pass filter parameters.";
constexpr const char* kBandPassFrequencyHelp =
    "<name>Frequency</name> defines filter cut-off frequency.";
constexpr const char* kBandPassQHelp = "<name>Q</name> defines resonance of the filter.";
constexpr const char* kBandPassSlopeHelp = "<name>Slope</name> defines slope of the filter.";

ZString BandPassText(const char* text) { return ZString::FromCString(text); }

ZString BandPassKey(const char* prefix, const char* suffix) {
  ZString key = ZString::FromCString(prefix);
  key.Append(ZString::FromCString(suffix));
  return key;
}

// One sample through the active sections in double precision, each output clamped.
float BandPassSample(ZBandPass::Chain& chain, ZBandPass::Chain::ChannelState& state, float in) {
  double x = in;
  for (int32_t k = 0; k < chain.activeCount; ++k)
    x = chain.sections[k].TickClamped(state.sections[k], x, kBandPassSampleLimit);
  return static_cast<float>(x);
}

}  // namespace

void ZBandPass::Chain::SetChannelCount(int32_t count) {
  if (count <= 2) {
    heap_.reset();
    heapCapacity_ = 0;
  } else {
    const auto capacity = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(count)));
    if (capacity != heapCapacity_) {
      heap_ = std::make_unique<ChannelState[]>(static_cast<size_t>(capacity));
      heapCapacity_ = capacity;
    }
  }
  for (int32_t c = 0; c < GetCapacity(); ++c) State(c) = ChannelState{};
}

ZBandPass::ZBandPass(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      Mix(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      Gain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      HPF(ZValueRef<double>::Own(kBandPassLogMin), kBandPassLogMin, kBandPassLogMax),
      HPQ(ZValueRef<double>::Own(kBandPassButterworthQ), 0.05, 100.0),
      HPSlope(ZValueRef<int32_t>::Own(2), kSlopeCount, kHighPassSlopes),
      LPF(ZValueRef<double>::Own(kBandPassLogMax), kBandPassLogMin, kBandPassLogMax),
      LPQ(ZValueRef<double>::Own(kBandPassButterworthQ), 0.05, 100.0),
      LPSlope(ZValueRef<int32_t>::Own(2), kSlopeCount, kLowPassSlopes) {
  Gain.GetValue().SetOrigin(0.5);
  SetNames(ZString("ZBandPass"), ZString("Filter"));
  MultiParameterCount = 2;
  LFOCount = 2;
  OptionFlagsJ &= static_cast<uint8_t>(~kOffersOversampling);
}

ZBandPass::~ZBandPass() = default;

std::unique_ptr<ZAudioPlugin> ZBandPass::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZBandPass>(context);
}

void ZBandPass::CreateParameters() {
  ZAudioPlugin::CreateParameters();

  ZSetParameterRange(Mix, 0.0, 1.0, 1.0);
  ZParameter::SetupSimple(Mix, this, ZString("Dry/Wet"), ZString("depth"),
                          BandPassText(kBandPassMixHelp));
  // Read at block rate: its changes need no re-setup.
  Mix.SetFlagsA(static_cast<uint8_t>(Mix.GetFlagsA() & ~ZParameterBase::kResetOnChange));
  Mix.SetVersion(62);
  Mix.SetOptions(static_cast<uint8_t>((Mix.GetOptions() & ~0x07) | 2));

  ZSetParameterRange(Gain, -24.0, 24.0, 0.0);
  ZParameter::SetupSimple(Gain, this, ZString("Gain"), ZString("gain"),
                          BandPassText(kBandPassGainHelp));
  Gain.SetFlagsA(static_cast<uint8_t>(Gain.GetFlagsA() & ~0x80));
  Gain.SetSecondName(ZString("Output"));
  Gain.SetFlagsC(static_cast<uint8_t>(Gain.GetFlagsC() | ZParameterBase::kAlternateName));
  Gain.SetFlagsB(static_cast<uint8_t>(Gain.GetFlagsB() | 0x20));
  Gain.SetVersion(62);

  struct FilterParameters {
    ZPresetSelectorParameter& enable;
    ZLogParameter& frequency;
    ZQValueParameter& q;
    ZSwitchParameter& slope;
    const char* name;
    const char* prefix;
    const char* help;
    double frequencyDefault;
  };
  const FilterParameters filters[] = {
      {HPEnable, HPF, HPQ, HPSlope, "High-pass filter", "HP", kBandPassHighPassHelp,
       kBandPassLogMin},
      {LPEnable, LPF, LPQ, LPSlope, "Low-pass filter", "LP", kBandPassLowPassHelp, kBandPassLogMax},
  };
  for (const FilterParameters& filter : filters) {
    ZParameter::Setup(filter.enable, this, ZString::FromCString(filter.name),
                      BandPassKey(filter.prefix, "Enable"), BandPassText(filter.help), false,
                      false);
    ZSetParameterRange(filter.frequency, kBandPassLogMin, kBandPassLogMax, filter.frequencyDefault);
    filter.frequency.GetValue().SetIncrements(0.00075, 0.0075);
    ZParameter::SetupSimple(filter.frequency, this, ZString("Frequency"),
                            BandPassKey(filter.prefix, "F"), BandPassText(kBandPassFrequencyHelp));
    ZSetParameterRange(filter.q, 0.05, 100.0, kBandPassButterworthQ);
    filter.q.GetValue().SetFormat(ZString("{0.2}"));
    ZParameter::SetupSimple(filter.q, this, ZString("Q"), BandPassKey(filter.prefix, "Q"),
                            BandPassText(kBandPassQHelp));
    ZParameter::SetupWithFlag(filter.slope, this, ZString("Slope"),
                              BandPassKey(filter.prefix, "Slope"), BandPassText(kBandPassSlopeHelp),
                              2);
    filter.slope.SetArgument(1);
  }
  LPF.GetValue().SetOrigin(1.0);
}

void ZBandPass::Design(Chain& chain, bool highPass, int32_t slope, double logFrequency, double q,
                       double sampleRate) {
  if (slope <= 0) {
    chain.activeCount = 0;
    return;
  }
  const double frequency = std::min(std::pow(10.0, logFrequency), 0.499 * sampleRate);
  if (slope == 1) {
    chain.sections[0].Setup(highPass ? ZFilter::OnePoleHighPass : ZFilter::OnePoleLowPass, 0.0,
                            frequency, sampleRate, kBandPassButterworthQ);
    chain.activeCount = 1;
    return;
  }
  const int32_t type = highPass ? ZFilter::HighPass : ZFilter::LowPass;
  if (slope == 2) {
    chain.sections[0].Setup(type, 0.0, frequency, sampleRate, q);
    chain.activeCount = 1;
    return;
  }
  const int32_t n = std::min(slope - 1, kButterworthMaxSections);
  for (int32_t k = 0; k < n; ++k) {
    const double sectionQ = ButterworthSectionQ(n, k) * (k == 0 ? q * kBandPassSqrt2 : 1.0);
    chain.sections[k].Setup(type, 0.0, frequency, sampleRate, sectionQ);
  }
  chain.activeCount = n;
}

void ZBandPass::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  HighPass.SetChannelCount(ProcessChannelCount);
  LowPass.SetChannelCount(ProcessChannelCount);
}

void ZBandPass::ResetProcessing() {
  HighPassActive = HPEnable.IsOn();
  LowPassActive = LPEnable.IsOn();
  const double rate = GetSampleRate();
  if (HighPassActive)
    Design(HighPass, true, HPSlope.GetValue().GetIndex(), HPF.GetProcessing(), HPQ.GetProcessing(),
           rate);
  if (LowPassActive)
    Design(LowPass, false, LPSlope.GetValue().GetIndex(), LPF.GetProcessing(), LPQ.GetProcessing(),
           rate);
}

void ZBandPass::ProcessFilter(Chain& chain, bool highPass, ZLogParameter& frequency,
                              ZQValueParameter& q, int32_t slope, float* const* in,
                              float* const* out, int32_t count) {
  const int32_t channels = ProcessChannelCount;
  double f0 = 0.0, fStep = 0.0, q0 = 0.0, qStep = 0.0;
  const bool frequencyGlides = ZParameterBlockGlide(frequency, count, f0, fStep);
  const bool qGlides = ZParameterBlockGlide(q, count, q0, qStep);
  if (!frequencyGlides && !qGlides) {
    for (int32_t c = 0; c < channels; ++c)
      VecProcessFloatAsDouble(chain.sections, chain.State(c).sections, chain.activeCount, in[c],
                              out[c], count, true);
    return;
  }
  if (!qGlides && std::fabs(q0 - kBandPassButterworthQ) < 0.001) q0 = kBandPassButterworthQ;
  const double rate = GetSampleRate();
  for (int32_t m = 0; m < count; ++m) {
    Design(chain, highPass, slope, f0 + m * fStep, q0 + m * qStep, rate);
    for (int32_t c = 0; c < channels; ++c)
      out[c][m] = BandPassSample(chain, chain.State(c), in[c][m]);
  }
  // The glide ends on the design the parameters ask for, not on its last step.
  Design(chain, highPass, slope, frequency.GetProcessing(), q.GetProcessing(), rate);
}

void ZBandPass::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0) return;
  if (!HighPassActive && !LowPassActive) {
    CopyWithGainRamp(Gain, inputs, outputs, count, 1.0, false);
    return;
  }
  if (HighPassActive)
    ProcessFilter(HighPass, true, HPF, HPQ, HPSlope.GetValue().GetIndex(), inputs, outputs, count);
  if (LowPassActive)
    ProcessFilter(LowPass, false, LPF, LPQ, LPSlope.GetValue().GetIndex(),
                  HighPassActive ? outputs : inputs, outputs, count);
  CopyWithGainRamp(Gain, outputs, outputs, count, 1.0, false);
  MixDryWet(Mix, inputs, outputs, count, false);
}
