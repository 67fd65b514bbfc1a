#include "plugin/equalizer/ZEmbeddedEqualizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "core/ZLockable.h"
#include "dsp/dynamics/ZDynamicsDetector.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"

namespace {

constexpr double kEqShiftExponent = 0.057762265046662105;  // ln 2 / 12

// (start, step) of a gain parameter's ramp over n samples, raised to power.
void EqGainRamp(ZSimpleParameter& gain, int32_t n, double power, double& start, double& step) {
  gain.ComputeGainRamp(n, start, step, 1.0);
  if (std::fabs(power - 1.0) < 1e-10) return;
  const double end = start + step * n;
  const auto raise = [power](double g) { return g > 0.0 ? std::exp(power * std::log(g)) : 0.0; };
  start = raise(start);
  step = (raise(end) - start) / n;
}

// A ramp that would give every sample back unchanged.
bool EqRampIsUnity(double start, double step) {
  return std::fabs(step) < 1e-12 && std::fabs(start - 1.0) < 1e-10;
}

void EqScaleRamp(const float* src, float* dst, int32_t n, double start, double step) {
  for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<float>(src[i] * (start + step * i));
}

}  // namespace

ZEmbeddedEqualizer::ZEmbeddedEqualizer()
    : InputGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      OutputGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      DryWet(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      SoftSaturation(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Analog(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      NonlinearGain(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      Shift(ZValueRef<double>::Own(0.0), -12.0, 12.0) {
  InputGain.GetValue().SetFormat(ZString("{+0.2} dB"));
  OutputGain.GetValue().SetFormat(ZString("{+0.2} dB"));
  Shift.GetValue().SetFormat(ZString("{0;+.02}"));
  for (ZWaveshaper* shaper : {&Saturator, &ExternalSaturator})
    shaper->SetType(ZWaveshaper::Soft1, 0.0, true, false);
  UpdatePending = true;
}

ZEmbeddedEqualizer::~ZEmbeddedEqualizer() {
  // A growth under way on the timer re-attaches the states freed below: it ends first.
  if (growth_ != nullptr) growth_->Disarm();
  States.Clear();
  if (Host != nullptr) {
    auto& providers = Host->GetProviders(0);
    providers.erase(std::remove(providers.begin(), providers.end(), &BandParameters),
                    providers.end());
  }
}

void ZEmbeddedEqualizer::Attach(ZAudioPlugin* host, int32_t bandCount) {
  // The graph keeps a display record per band for no more than kMaxBands.
  if (bandCount < 0 || bandCount > kMaxBands) {
    throw ZException({}, "The equaliser holds at most 31 bands.", ZException::kGeneral);
  }
  Host = host;
  if (host != nullptr && growth_ == nullptr) {
    growth_ = std::make_unique<ZDeferredRedesign>(
        *host, [this](uint32_t) { return GrowRoom(); });
  }
  BandParameters.Version = ZAudioPlugin::kProgramVersion;
  bandCount_ = bandCount;
  BandParameters.Create(*this, bandCount);
  EnsureBands(false);
  InstanceGains.Fill(0.0);
  Processed = false;
  if (host != nullptr) {
    auto& providers = host->GetProviders(0);
    if (std::find(providers.begin(), providers.end(), &BandParameters) == providers.end())
      providers.push_back(&BandParameters);
  }
  Saturator.SetType(ZWaveshaper::Soft1, 0.0, true, false);
  Saturator.evenHarmonics = 0.5f;
}

void ZEmbeddedEqualizer::GiveDefaults(std::vector<std::unique_ptr<EqShape>>& bands) {
  LayOutEqShapes(bands, EqBandDynamics::kLog20Hz, EqBandDynamics::kLog20kHz);
}

void ZEmbeddedEqualizer::EnsureBands(bool reset) {
  if (reset || BandCount() != bandCount_) {
    while (BandCount() < bandCount_) {
      auto band = std::make_unique<EqShape>();
      band->Dynamics.Owner = band.get();
      Bands.push_back(std::move(band));
    }
    Bands.resize(static_cast<size_t>(bandCount_));
    GiveDefaults(Bands);
  }
  for (const std::unique_ptr<EqShape>& band : Bands) band->CommitApplied();
  BindBandParameters();
}

void ZEmbeddedEqualizer::BindBandParameters() {
  const int32_t count = std::min(BandCount(), BandParameters.Count());
  for (int32_t i = 0; i < count; ++i) BandParameters.Sets[static_cast<size_t>(i)]->Bind(Band(i));
}

void ZEmbeddedEqualizer::RefreshNamed() {
  const std::pair<ZParameter*, Named> parameters[] = {
      {&InputGain, kInputGain},   {&OutputGain, kOutputGain}, {&DryWet, kDryWet},
      {&SoftSaturation, kSoftSaturation}, {&Analog, kAnalog}, {&NonlinearGain, kNonlinearGain},
      {&Shift, kShift}};
  named_ = 0;
  for (const auto& [parameter, bit] : parameters)
    if (!parameter->GetKey().IsEmpty()) named_ |= bit;
}

void ZEmbeddedEqualizer::Setup(int32_t channels, double sampleRate) {
  // No growth runs on the timer while the states are re-made and re-reserved: one under way
  // ends first, and the ticks start again below.
  if (growth_ != nullptr) growth_->Disarm();
  BindLock();
  SetupEngine(channels, sampleRate);
  {
    // The band members write the records under the same lock. Only tried: a set-up holds the
    // processing lock, which comes after the list lock; when it is busy, the members write the
    // applied copies with the next update.
    const ZWaitOrTryLockGuard records(Lock, false, true);
    if (records.Held())
      CommitBands();
    else
      BandParameters.MarkRetake();
  }
  RefreshNamed();
  // The first block starts from the saturation in force, not from a ramp as long as the block.
  PreviousSaturation = SoftSaturation.GetProcessing();
  States.Resize(*this, channels);
  ReserveStates(States, channels);
  Update();
  if (growth_ != nullptr) growth_->Arm();
}

bool ZEmbeddedEqualizer::MayAllocate() const {
  return Host != nullptr ? !ZAudioThreadScope::OnAudioThread(Host->GetBlockThread())
                         : ZEqualizerEngine::MayAllocate();
}

void ZEmbeddedEqualizer::BeforeBandsBuilt() { BandParameters.RetakeRecords(); }

bool ZEmbeddedEqualizer::GrowRoom() {
  // The instance's parameter list first, in the lock order: a refusal names its setting by the
  // list's entry, which a rack building its modules rebuilds.
  const ZTryLockGuard list(Host->GetRoot()->GetParameterListLock(), true);
  if (!list.Held()) return false;
  const ZTryLockGuard processing(Host->GetProcessingLock(), true);
  if (!processing.Held()) return false;
  GrowthWanted.store(false, std::memory_order_release);
  Update();
  return true;
}

void ZEmbeddedEqualizer::BindLock() {
  // Written only when it changes: the band members read it on any thread.
  ZLockable* lock = Host != nullptr ? &Host->GetParameterListLock() : nullptr;
  if (Lock != lock) Lock = lock;
}

void ZEmbeddedEqualizer::Update() {
  BindLock();
  if (Channels <= 0) return;
  EffectiveDryWet = static_cast<float>(DryWetScale * (IsNamed(kDryWet) ? DryWet.GetProcessing() : 1.0));
  ShiftRatio = IsNamed(kShift) ? static_cast<float>(std::exp(Shift.GetProcessing() * kEqShiftExponent))
                               : 1.0;
  NonlinearGainValue = IsNamed(kNonlinearGain) ? NonlinearGain.GetProcessing() : 0.0;
  ZEqFilterSetting highPass, lowPass;
  const bool hasHighPass = HighPassFrequency != nullptr && HighPassType != nullptr;
  const bool hasLowPass = LowPassFrequency != nullptr && LowPassType != nullptr;
  if (hasHighPass) highPass = {HighPassFrequency->GetProcessing(), HighPassType->GetValue().GetIndex()};
  if (hasLowPass) lowPass = {LowPassFrequency->GetProcessing(), LowPassType->GetValue().GetIndex()};
  const bool updated =
      UpdateBands(hasHighPass ? &highPass : nullptr, hasLowPass ? &lowPass : nullptr);
  if (!updated) {
    UpdatePending = true;
  } else {
    // The refusals this attach makes are the ones in force.
    refused_ = RefusedRoom{};
    States.ResizeAttached(*this, Channels);
    Revision.fetch_add(1, std::memory_order_relaxed);
  }
  if (growth_ != nullptr && GrowthWanted.load(std::memory_order_acquire)) growth_->Request();
  // Off the audio thread the detectors may have grown their storage, as far as the budget let
  // them.
  if (Host != nullptr && MayAllocate()) {
    Host->ClaimMemoryBudget(detectorShare_, DetectorBytes());
    admittedGrowth_ = 0;
    if (updated) ReportRefusedRoom();
  }
}

bool ZEmbeddedEqualizer::AdmitDetectorGrowth(int64_t bytes) {
  if (Host == nullptr) return true;
  if (Host->MemoryBudgetUsed() + admittedGrowth_ + bytes > detail::kOversamplingBudgetBytes)
    return false;
  admittedGrowth_ += bytes;
  return true;
}

void ZEmbeddedEqualizer::DetectorGrowthRefused(int32_t instance, bool delay, double keptSeconds) {
  if (instance >= Instances.Constructed()) return;
  const EqShape* source = Instances[instance].Source;
  const auto band = std::find_if(Bands.begin(), Bands.end(), [source](const auto& b) {
    return b.get() == source;
  });
  if (band == Bands.end()) return;
  const auto index = static_cast<size_t>(band - Bands.begin());
  (delay ? refused_.delays : refused_.windows) |= uint32_t{1} << index;
  (delay ? keptDelays_ : keptWindows_)[index] = keptSeconds;
}

void ZEmbeddedEqualizer::ReportRefusedRoom() {
  const RefusedRoom refused = std::exchange(refused_, RefusedRoom{});
  for (int32_t b = 0; b < BandParameters.Count(); ++b) {
    const uint32_t bit = uint32_t{1} << b;
    EqBandParameterSet& set = *BandParameters.Sets[static_cast<size_t>(b)];
    for (const bool delay : {false, true}) {
      const uint32_t now = delay ? refused.delays : refused.windows;
      const uint32_t told = delay ? told_.delays : told_.windows;
      if ((now & bit) == 0 || (told & bit) != 0) continue;
      ZParameter& parameter = delay ? static_cast<ZParameter&>(set.DetectorDelay) : set.RMSLength;
      ZNormalizedValue* value = parameter.GetValueObject();
      const double kept = (delay ? keptDelays_ : keptWindows_)[static_cast<size_t>(b)];
      if (value == nullptr) continue;
      Host->ReportRefusedSetting(parameter, parameter.GetValueText(),
                                 parameter.NormalizedToText(value->ValueToNormalized(kept)),
                                 ZString("its settings"));
    }
  }
  told_ = refused;
}

int64_t ZEmbeddedEqualizer::DetectorGrowthAt(double sampleRate) {
  // Each detector that measures through windows reserves them whole, in every channel.
  const int64_t window = ZDynamicsDetector::WindowBytesFor(EqBandDynamics::kLongestWindow,
                                                           EqBandDynamics::kLongestWindow,
                                                           sampleRate);
  int64_t windows = 0;
  for (int32_t i = 0; i < Detectors.Count(); ++i)
    if (Detectors[i].UsesWindows()) windows += window;
  return std::max<int64_t>(windows * std::max(Channels, 1) - detectorShare_.Bytes(), 0);
}

int64_t ZEmbeddedEqualizer::DetectorBytes() {
  int64_t bytes = 0;
  for (int32_t c = 0; c < States.Count(); ++c) {
    ZEqChannelState& state = States[c];
    for (int32_t d = 0; d < state.DetectorChannels.Count(); ++d)
      bytes += ZDynamicsDetector::WindowBytes(state.DetectorChannels[d]);
    for (const ZDelayLine& delay : state.DetectorDelays) bytes += delay.GetStorageBytes();
  }
  return bytes;
}

void ZEmbeddedEqualizer::Process(float* const* in, float* const* side, float* const* out,
                                 int32_t n, int32_t channels, ZEqChannelStateList* external) {
  if (n < 1 || channels < 1) return;
  float* const* source = in;
  if (IsNamed(kInputGain)) {
    double start = 0.0, step = 0.0;
    EqGainRamp(InputGain, n, 1.0, start, step);
    if (!EqRampIsUnity(start, step)) {
      for (int32_t c = 0; c < channels; ++c) EqScaleRamp(in[c], out[c], n, start, step);
      source = out;
    }
  }
  if (IsNamed(kAnalog)) {
    const double v = Analog.GetProcessing();
    const double squared = v * v;
    AnalogAmount = squared * squared * squared;
  }
  ZEqChannelStateList& states = external != nullptr ? *external : States;
  ProcessCore(states, source, side != nullptr ? side : source, out, n, channels);
  if (IsNamed(kSoftSaturation)) Saturate(out, n, std::min(channels, states.Count()), external);
  if (IsNamed(kOutputGain)) {
    double start = 0.0, step = 0.0;
    EqGainRamp(OutputGain, n, EffectiveDryWet, start, step);
    if (!EqRampIsUnity(start, step)) {
      for (int32_t c = 0; c < channels; ++c) EqScaleRamp(out[c], out[c], n, start, step);
    }
  }
}

void ZEmbeddedEqualizer::Saturate(float* const* out, int32_t n, int32_t channels,
                                  ZEqChannelStateList* external) {
  const double s = SoftSaturation.GetProcessing();
  const double p = PreviousSaturation;
  double start = s;
  double step = 0.0;
  if (std::fabs(s - p) >= 1e-10) {
    start = p;
    step = (s - p) / n;
    PreviousSaturation = s;
  } else if (!(s - 1e-10 > 0.0)) {
    return;
  }
  ZWaveshaper* shaper = &Saturator;
  ZShaperAntialiasState* saturatorStates = States.SaturatorStates();
  if (external != nullptr) {
    ExternalSaturator.SetType(ZWaveshaper::Soft1, 0.0, true, false);
    ExternalSaturator.evenHarmonics = 0.5f;
    shaper = &ExternalSaturator;
    saturatorStates = external->SaturatorStates();
  }
  for (int32_t c = 0; c < channels; ++c)
    shaper->ProcessRamped(&saturatorStates[c], out[c], out[c], n, start, step);
}
