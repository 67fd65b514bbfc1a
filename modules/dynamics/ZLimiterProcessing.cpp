// ZLimiter: the channel set-up, the re-setup into the processor's settings, the blocks with
// their saturation and ceiling, the processing states and the stored settings.

#include <algorithm>
#include <cmath>
#include <new>

#include "dsp/kernels/ZVecKernelTable.h"
#include "modules/bases/ZModulePattern.h"
#include "modules/dynamics/ZDynamicsChannelStorage.h"
#include "modules/dynamics/ZDynamicsSignals.h"
#include "modules/dynamics/ZLimiter.h"
#include "platform/ipp/IppVector.h"

namespace {

constexpr double kLimiterLn10Over20 = 0.11512925464970228;

double LimiterGainFactor(double decibels) { return std::exp(decibels * kLimiterLn10Over20); }

}  // namespace

void ZLimiter::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  Processor.PrepareSideChain(GetProcessingSampleRate());
  SetupState(state_);
  Processor.KeepEnvelope = true;
  Processor.KeepGain = true;
  Processor.OwnerLock = &GetAutomationLock();
  growth_.Arm();
}

int32_t ZLimiter::LongestLookAhead() const {
  const double longest = std::max(Attack.GetValue().GetMax(), PeakHold.GetValue().GetMax()) *
                         LookAhead.GetValue().GetMax();
  return static_cast<int32_t>(std::lround(GetProcessingSampleRate() * longest));
}

int32_t ZLimiter::GetLatencyCeiling() const {
  // Once set up, no more than the look-ahead lines have room for.
  const int32_t top = LongestLookAhead();
  return LatencyInForceFor(state_.pointers.empty() ? top
                                                   : std::min(top, state_.room.GetRoom().Delay));
}

ZFollowerTimes ZLimiter::LookAheadTimes(bool top) const {
  // The limiter detects peaks: no RMS window.
  return {0.0, top ? PeakHold.GetValue().GetMax() : PeakHold.GetProcessing(),
          top ? LongestLookAhead() : LookAheadSamples()};
}

void ZLimiter::SetupState(ProcessState& state) {
  const auto count = static_cast<size_t>(std::max(ProcessChannelCount, 0));
  state.channels.resize(count);
  state.pointers.assign(count, nullptr);
  for (size_t i = 0; i < count; ++i) {
    if (state.channels[i] == nullptr) state.channels[i] = std::make_unique<ZDynamicsChannel>();
    state.pointers[i] = state.channels[i].get();
  }
  // Re-setups find the longest times reserved, as far as the instance's budget holds them.
  ZDynamicsChannelStorage storage(state.pointers);
  state.room.SetDelayUnit(LookAheadUnit());
  state.room.Setup(*this, {nullptr, &PeakHold, &LookAhead}, LookAheadTimes(true),
                   LookAheadTimes(false), GetProcessingSampleRate(), storage);
  for (ZDynamicsChannel* pointer : state.pointers) {
    ZDynamicsChannel& channel = *pointer;
    ZReserveDynamicsTraces(channel);
    ZEnvelopeFollower::ReserveCopies(channel, GetMaxProcessLength());
    Processor.ResetChannel(channel);
  }
  Processor.Reserve(static_cast<int32_t>(count), GetMaxProcessLength(), state.pointers.data());
  state.memories.assign(count, ZShaperAntialiasState{});
}

size_t ZLimiter::CreateProcessState(void* memory) {
  if (memory != nullptr) new (memory) ProcessState();
  return sizeof(ProcessState);
}

bool ZLimiter::SetupProcessState(ZProcessState& record) {
  auto& state = static_cast<ProcessState&>(record);
  SetupState(state);
  for (ZDynamicsChannel* channel : state.pointers) Processor.AttachChannel(*channel);
  return true;
}

int32_t ZLimiter::GetLatency() const {
  return Processor.StaticGainOnly ? 0 : Processor.LookAheadDelay;
}

double ZLimiter::ComputeLimitLevel() const {
  if (!bandMode_) {
    const double t = LimitThreshold.GetProcessing();
    return t * t;
  }
  double c = LimiterGainFactor(Threshold.GetProcessing() + thresholdOffset_);
  if (thresholdFactor_ != nullptr) c *= *thresholdFactor_;
  return c;
}

void ZLimiter::ResetProcessing() {
  const double rate = GetProcessingSampleRate();
  ZFollowerSettings& s = settings_;
  s.SampleRate = rate;
  s.SetDefaults();
  s.Mix = s.InputGain = s.OutputGain = s.GainScale = 1.0;
  s.Invert = false;
  if (bandMode_)
    s.OutputGain = LimiterGainFactor(OutputGain.GetProcessing());
  else
    s.InputGain = LimiterGainFactor(InputGain.GetProcessing());
  s.Attack = Attack.GetProcessing();
  s.Release = Release.GetProcessing();
  s.Threshold = 0.3;
  s.RMSLength = 0.0;
  // The detector and the look-ahead take the times the room admits.
  ZFollowerTimes times = LookAheadTimes(false);
  ZDynamicsChannelStorage storage(state_.pointers);
  state_.room.SetDelayUnit(LookAheadUnit());
  if (!state_.room.Admit(times, storage)) growth_.Request();
  s.PeakHold = times.PeakHold;
  s.TrueHold = Shapes.TrueHold;
  s.AttackMode = Shapes.AttackMode;
  s.ReleaseMode = Shapes.ReleaseMode;
  s.ReleaseTimeMode = kReleaseManual;
  s.UseSecondCurve = true;
  Processor.StaticGainOnly = false;

  const double c = ComputeLimitLevel();
  limitLevel_ = c;
  ZEnvelope& curve = s.TransferCurve;
  curve.RemoveAllPoints();
  const auto point = [](double x, double y, uint8_t flags, double knee) {
    ZControlPoint p(x, y, 0.0);
    p.flags = flags;
    p.smoothX1 = p.smoothX2 = knee;
    return p;
  };
  curve.PushPoint(point(0.0, 0.0, ZControlPoint::kDefaultFlags, 0.0));
  const double knee = KneeSize.GetProcessing();
  uint8_t cornerFlags = ZControlPoint::kDefaultFlags;
  // "Clean": the rounding reaches half-way towards each neighbour, not only the nearer one.
  if (Character.GetValue().GetIndex() == kCharacterClean)
    cornerFlags = static_cast<uint8_t>(cornerFlags & ~ZControlPoint::kProportional);
  curve.PushPoint(point(c, c, cornerFlags, knee));
  curve.PushPoint(point(1.0, c,
                        static_cast<uint8_t>(ZControlPoint::kDefaultFlags | ZControlPoint::kXFixed),
                        0.0));
  curve.BumpRevision();
  s.SecondCurve.CopyPointsFrom(curve);
  s.Threshold = c;
  // Alone, the limit level is made up to full scale.
  s.AutoGain = bandMode_ ? 0.0 : 1.0;
  s.CurveDomain = std::clamp(Mode.GetValue().GetIndex(), 0, kShapeModeCount - 1);

  // Every channel is limited by its own level, whatever a document stored.
  const bool wasFull = std::fabs(Processor.LinkChannels - 1.0) < 1e-10;
  Processor.LinkChannels = 0.0;
  if (wasFull)
    Processor.SyncChannels(static_cast<int32_t>(state_.pointers.size()), state_.pointers.data());
  Processor.LookAheadDelay = times.Delay;

  Processor.Configure(s);
  for (ZDynamicsChannel* channel : state_.pointers) Processor.AttachChannel(*channel);
  RefreshEditorValues();
}

double ZLimiter::LookAheadUnit() const {
  return std::max(Attack.GetProcessing(), PeakHold.GetProcessing());
}

int32_t ZLimiter::LookAheadSamples() const {
  return static_cast<int32_t>(
      std::nearbyint(LookAheadUnit() * LookAhead.GetProcessing() * GetProcessingSampleRate()));
}

ZDynamicsStoredSetup ZLimiter::StoredSetup() const {
  // The re-setup limits every channel by its own level.
  return {0.0, Processor.SideChainSecondaryChannel, LookAheadSamples(),
          Processor.SideChain.Enabled};
}

void ZLimiter::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  ProcessBlock(state_, inputs, outputs, count, true);
}

int32_t ZLimiter::ProcessWithState(ZModulationContext*, ZProcessState& state, float** inputs,
                                   float** outputs, int32_t count) {
  ProcessBlock(static_cast<ProcessState&>(state), inputs, outputs, count, false);
  return 0;
}

void ZLimiter::ProcessBlock(ProcessState& state, float** inputs, float** outputs, int32_t count,
                            bool metering) {
  const int32_t channels =
      std::min(ProcessChannelCount, static_cast<int32_t>(state.pointers.size()));
  if (channels <= 0 || count <= 0) return;
  Processor.Process(inputs, outputs, inputs, count, channels, state.pointers.data(), false);
  if (bandMode_)
    SaturateBand(state, outputs, count, channels);
  else
    SaturateAndCeil(state, outputs, count, channels);
  if (metering) {
    ZSendDynamicsSignals(*this, Processor, state.pointers.data(), count, channels);
    ZFeedGainReduction(GainReductionMeters, Processor, state.pointers.data(), count, channels);
  }
}

void ZLimiter::SaturateBand(ProcessState& state, float* const* outputs, int32_t count,
                            int32_t channels) {
  double start = 0.0, step = 0.0;
  // Unmoved and zero: the stage costs nothing.
  if (!ZParameterBlockGlide(Saturation, count, start, step) && std::fabs(start) < 1e-10) return;
  ZWaveshaper& shaper = state.shaper;
  shaper.SetType(ZWaveshaper::Soft1, 0.0, true, true);
  // The curve works on the signal relative to the limit level: the shaper's own mix blends the
  // scaled signal, which scaled back is m·c·T(x/c) + (1 - m)·x, through its block routines.
  const auto c = static_cast<float>(limitLevel_);
  for (int32_t k = 0; k < channels; ++k) {
    float* out = outputs[k];
    ipp::MulC(1.0f / c, out, count);
    shaper.ProcessRamped(&state.memories[static_cast<size_t>(k)], out, out, count, start, step);
    ipp::MulC(c, out, count);
  }
}

void ZLimiter::SaturateAndCeil(ProcessState& state, float* const* outputs, int32_t count,
                               int32_t channels) {
  double start = 0.0, step = 0.0;
  if (ZParameterBlockGlide(Saturation, count, start, step) || std::fabs(start) >= 1e-10) {
    const double t = SaturationThreshold.GetProcessing();
    state.shaper.SetType(SaturationMode.GetValue().GetIndex(), t * t, true, true);
    for (int32_t k = 0; k < channels; ++k)
      state.shaper.ProcessRamped(&state.memories[static_cast<size_t>(k)], outputs[k], outputs[k],
                                 count, start, step);
  }
  const auto g =
      static_cast<float>(std::min(std::exp(Ceiling.GetProcessing() * kLimiterLn10Over20), 1.0));
  OutputCeiling = g;
  for (int32_t k = 0; k < channels; ++k) {
    VecClamp(outputs[k], outputs[k], count, -1.0f, 1.0f);
    if (std::fabs(g - 1.0) >= 1e-10) VecGainRamp(outputs[k], outputs[k], count, g, 0.0);
  }
}

void ZLimiter::AdvanceWhileAsleep(int32_t samples) {
  const int32_t channels =
      std::min(ProcessChannelCount, static_cast<int32_t>(state_.pointers.size()));
  Processor.ProcessSilence(samples, channels, state_.pointers.data());
}

void ZLimiter::Store(ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  StoreModuleData(context);
}

void ZLimiter::StoreModuleData(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  if (context.IsStoring())
    Processor.StoreSideChain(context, false, StoredSetup());
  else
    Processor.StoreSideChain(context, false);
  // The offered band parameters show the loaded bands.
  if (!context.IsStoring()) SideChainEqParameters.BindToBands();
  Shapes.StoreTrueHold(context);
  Shapes.StoreShapes(context, Processor);
  if (!context.IsStoring()) RequestReset();
}
