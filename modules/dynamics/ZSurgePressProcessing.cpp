// The large compressor's set-up, re-setup, block processing and saturator stage.

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "dsp/blocks/ZHarmonicsShaper.h"
#include "dsp/dynamics/ZTransferCurveBuilder.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "modules/dynamics/ZDynamicsSignals.h"
#include "modules/dynamics/ZSurgePress.h"

namespace {

constexpr double kSurgePressLn10Over20 = 0.11512925464970228;
constexpr double kSurgePressUnset = 1.7e308;

double SurgePressGain(double decibels) { return std::exp(decibels * kSurgePressLn10Over20); }

// A per-block ramp of a value against the value applied last (updated when it moves).
struct SurgePressRamp {
  double start = 0.0;
  double step = 0.0;
  bool moving = false;
};

SurgePressRamp RampFrom(double& applied, double current, int32_t n) {
  SurgePressRamp ramp{current, 0.0, false};
  if (std::fabs(current - applied) >= 1e-10 && n > 0) {
    ramp = {applied, (current - applied) / n, true};
    applied = current;
  }
  return ramp;
}

template <class T>
void SurgePressSizeAndClear(std::vector<T>& states, int32_t channels) {
  states.assign(static_cast<size_t>(channels), T{});
}

// A follower's times at rate fs: its parameters' values, or with top its ranges' tops.
ZFollowerTimes SurgePressFollowerTimes(const ZSurgePressFollower& f, double fs, bool top) {
  const auto at = [top](const auto& parameter) -> double {
    return top ? parameter.GetValue().GetMax() : parameter.GetProcessing();
  };
  return {at(f.RMSLength), at(f.PeakHold), static_cast<int32_t>(std::nearbyint(fs * at(f.Delay)))};
}

}  // namespace

void ZSurgePress::CombineFollower(int32_t operation, float* a, const float* f, int32_t n, float d) {
  switch (operation) {
    case kSurgePressRatio:
      VecLinCombInPlace(a, f, n, 1.0f - d, d);
      break;
    case kSurgePressAdd:
      VecAddScaled(a, f, n, d);
      break;
    case kSurgePressAddLog:
      for (int32_t i = 0; i < n; ++i) a[i] *= d * f[i] + 1.0f - d;
      break;
    case kSurgePressSubtract:
      for (int32_t i = 0; i < n; ++i) a[i] = std::max(a[i] - d * f[i], 1e-15f);
      break;
    case kSurgePressSubtractLog:
      for (int32_t i = 0; i < n; ++i) {
        const float q = std::clamp(a[i] / std::max(f[i], 1e-10f), 0.0f, 1.0f);
        a[i] += (q - a[i]) * d;
      }
      break;
    case kSurgePressMaximize:
      for (int32_t i = 0; i < n; ++i) a[i] += (std::max(f[i], a[i]) - a[i]) * d;
      break;
    case kSurgePressMinimize:
      for (int32_t i = 0; i < n; ++i) a[i] += (std::min(f[i], a[i]) - a[i]) * d;
      break;
    default:
      break;
  }
}

void ZSurgePress::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  const double fs = GetProcessingSampleRate();
  const int32_t C = std::max(ProcessChannelCount, 0);
  channels_ = C;

  coreChannels_.resize(static_cast<size_t>(C));
  corePointers_.Resize(C);
  core_.PrepareSideChain(fs);
  // The longest look-ahead the parameter can ask for, so that automating it allocates nothing.
  const auto lookAhead = static_cast<int32_t>(std::lround(fs * LookAhead.GetValue().GetMax())) + 1;
  for (int32_t c = 0; c < C; ++c) {
    coreChannels_[static_cast<size_t>(c)] = std::make_unique<ZDynamicsChannel>();
    corePointers_[c] = coreChannels_[static_cast<size_t>(c)].get();
    corePointers_[c]->LookAheadLine.Reserve(lookAhead);
    ZReserveDynamicsTraces(*corePointers_[c]);
    core_.ResetChannel(*corePointers_[c]);
  }
  core_.Reserve(C, kPiece, corePointers_.Data());
  // The product's compressor offers no analyser: no engine to build.
  if (!ProductMode) {
    Analyzer.Lock = &GetAutomationLock();
    Analyzer.Setup(fs, true);
  }
  // Each piece's gains are kept for the gain-reduction meters (room reserved above).
  core_.KeepGain = true;
  core_.OwnerLock = &GetParameterListLock();

  for (int32_t k = 0; k < kFollowers; ++k) {
    ZFollowerChannelList& list = detectorChannels_[k];
    list.Resize(C);
    for (int32_t c = 0; c < C; ++c) list[c].Reset();
    detectors_[k].OwnerLock = &GetParameterListLock();
    sideChains_[k]->Prepare(fs);
    sideChainStates_[k].resize(static_cast<size_t>(C));
    for (auto& state : sideChainStates_[k]) {
      state = std::make_unique<ZSideChainChannel>();
      sideChains_[k]->PrepareChannel(*state);
    }
    for (auto& transformations : transformation_)
      transformations[k].SetLock(&GetParameterListLock());
    delays_[k].resize(static_cast<size_t>(C));
    // Cleared first: clearing fits the storage to the length.
    for (ZDelayLine& line : delays_[k]) line.SetLengthAndClear(line.GetRequestedLength());
    ZSurgePressFollower& f = Followers[k];
    rooms_[k].Setup(*this, {&f.RMSLength, &f.PeakHold, &f.Delay},
                    SurgePressFollowerTimes(f, fs, true), SurgePressFollowerTimes(f, fs, false), fs,
                    list, delays_[k]);
  }
  equalizerPending_.store(true, std::memory_order_relaxed);
  equalizer_.Setup(C, fs);
  dcBlocker_.Setup(ZFilter::HighPass, 0.0, 10.0, fs, 0.7071067811865476);
  for (int32_t s = 0; s < kSaturators; ++s) {
    SurgePressSizeAndClear(shaperStates_[s], C);
    SurgePressSizeAndClear(dcStates_[s], C);
    // The stage's ramps start from the settings in force, not from what was played before.
    ZSurgePressSaturator& G = Saturators[s];
    G.AppliedDryWet = G.DryWet.GetProcessing();
    G.AppliedGainIn = G.GainIn.GetProcessing();
    G.AppliedEvenHarmonics = G.EvenHarmonics.GetProcessing();
  }

  envelope_.Resize(C * kPiece);
  follower_.Resize(C * kPiece);
  envelopeRows_.Resize(C);
  followerRows_.Resize(C);
  pieceRows_.Resize(C);
  for (int32_t c = 0; c < C; ++c) {
    envelopeRows_[c] = envelope_.Data() + c * kPiece;
    followerRows_[c] = follower_.Data() + c * kPiece;
  }
  followerGrowth_.Arm();
}

double ZSurgePress::BuildCurve() {
  ZCurveStage stages[kProcessors];
  int32_t n = 0;
  for (ZSurgePressProcessor& processor : Processors) {
    if (!processor.Panel.IsOn()) continue;
    ZCurveStage& stage = stages[n++];
    const double root = processor.Threshold.GetProcessing();
    stage.Threshold = root * root;
    stage.AboveThreshold = processor.Expander.IsOn() ? 0 : 1;
    stage.Knee = std::fabs(stage.Threshold - 1.0) < 1e-10 ? 0.0 : processor.Knee.GetProcessing();
    stage.Range = processor.Range.GetProcessing();
    double ratio = processor.Ratio.GetProcessing();
    if (processor.Inverse.IsOn()) {
      ratio = -ratio;
    } else if (std::fabs(ratio - kUnlimitedRatio) < 1e-10) {
      ratio = kSurgePressUnset;
    } else if (std::fabs(ratio - 20.0) < 1e-10) {
      // The curve builder reads 20 as unlimited, the other dynamics modules' top; here 20 is
      // an ordinary ratio, so it is moved just outside that window.
      ratio = 20.0 + 2e-10;
    }
    stage.Ratio = ratio;
  }
  transferCurve_.RemoveAllPoints();
  const double smallest =
      BuildTransferCurve(stages, n, nullptr, transferCurve_, 0.0, false, curveWork_);
  transferCurve_.BumpRevision();
  publishedCurve_.Publish(transferCurve_);
  return smallest > 1.0 ? 0.2 : smallest;
}

void ZSurgePress::ResetProcessing() {
  const double fs = GetProcessingSampleRate();
  const double v = BuildCurve();
  // u: the curve at full scale on the square-root axes the editor's graph shows.
  transferShape_.Build(transferCurve_, true, true);
  const double u = std::sqrt(std::max(transferShape_.Evaluate(1.0), 0.0));
  const double T = TempGain.GetProcessing();
  double e = T;
  if (T > 1e-10) {
    const double L1 = 20.0 * std::log10(v);
    const double L2 = 20.0 * std::log10(std::max(u * u, 1e-10));
    const double D = std::max(std::min(L1 - L2, -1e-10), L1);
    if (std::fabs(D) > 1e-4) e = T / (L1 / D);
  }
  const bool compensation = SideChainCompensation.IsOn();
  followerGain_ = static_cast<float>(SurgePressGain(T + Drive.GetProcessing()));
  const double o2 = compensation ? 0.0 : OutputGain2.GetProcessing();
  cachedDryWet_ = DryWet.GetProcessing();

  ZFollowerSettings& settings = coreSettings_;
  settings.SetDefaults();
  settings.SampleRate = fs;
  settings.GainScale = 1.0;
  settings.Invert = false;
  settings.UseSecondCurve = false;
  settings.Mix = cachedDryWet_;
  // The envelope carries the follower gain already; post and output gain act on the gain.
  settings.InputGain = 1.0;
  settings.OutputGain = SurgePressGain(PostGain.GetProcessing()) *
                        SurgePressGain(OutputGain.GetProcessing() - e + o2);
  settings.Attack = 0.0;
  settings.Release = 0.0;
  settings.RMSLength = 0.0;
  settings.PeakHold = 0.0;
  settings.AttackMode = kShapeFast;
  settings.ReleaseMode = kShapeFast;
  settings.TrueRMS = true;
  settings.TrueHold = true;
  settings.LimitLevel = false;
  settings.Threshold = v;
  settings.CurveDomain = std::clamp(ShapeMode.GetValue().GetIndex(), 0, 2);
  settings.AutoGain = compensation ? 0.0 : Maximize.GetProcessing();
  settings.TransferCurve.CopyPointsFrom(transferCurve_);
  // The control envelope arrives on the side-chain input, one channel each.
  core_.SideChainSecondaryChannel = true;
  core_.LinkChannels = 0.0;
  core_.LookAheadDelay = static_cast<int32_t>(std::nearbyint(fs * LookAhead.GetProcessing()));
  core_.SuperFastAttack = SuperFastAttack.IsOn();
  core_.Configure(settings);
  for (int32_t c = 0; c < channels_; ++c) core_.AttachChannel(*corePointers_[c]);

  for (int32_t k = 0; k < kFollowers; ++k) {
    ZSurgePressFollower& f = Followers[k];
    const bool on = f.Panel.IsOn();
    followerEnabled_[k].store(on ? 1 : 0, std::memory_order_relaxed);
    if (!on) continue;
    ZDetectorSettings& d = detectorSettings_[k];
    d.SampleRate = fs;
    d.Attack = f.Attack.GetProcessing();
    d.Release = f.Release.GetProcessing();
    d.ReleaseMin = f.ReleaseMin.GetProcessing();
    d.AutoReleaseSpeed = f.AutoSpeed.GetProcessing();
    d.Threshold = v;
    d.LevelFloor = SuperFastAttack.IsOn() ? v : 0.0;
    d.ReleaseTimeMode = f.ReleaseMode.GetValue().GetIndex();
    ZFollowerTimes times = SurgePressFollowerTimes(f, fs, false);
    if (!rooms_[k].Admit(times, detectorChannels_[k], delays_[k])) followerGrowth_.Request();
    // The settings (stored with the state) keep the parameters' times; the detector takes the
    // admitted ones. No copy: the settings own curves.
    d.RMSLength = times.RMSLength;
    d.PeakHold = times.PeakHold;
    detectors_[k].SetTimes(d);
    d.RMSLength = f.RMSLength.GetProcessing();
    d.PeakHold = f.PeakHold.GetProcessing();
    for (int32_t c = 0; c < channels_; ++c) detectors_[k].AttachChannel(detectorChannels_[k][c]);
    sideChains_[k]->UpdateBandPass(fs);
    for (ZDelayLine& line : delays_[k]) line.SetLength(times.Delay);
  }
  equalizerPending_.store(true, std::memory_order_relaxed);
}

int32_t ZSurgePress::GetLatency() const { return core_.LookAheadActive ? core_.LookAheadDelay : 0; }

int32_t ZSurgePress::GetLatencyCeiling() const {
  return LatencyInForceFor(static_cast<int32_t>(
      std::nearbyint(GetProcessingSampleRate() * LookAhead.GetValue().GetMax())));
}

int32_t ZSurgePress::GetTail() const { return 1024 * (equalizer_.BandCount() + 1); }

bool ZSurgePress::CanSleep() {
  for (int32_t k = 0; k < kFollowers; ++k) {
    if (followerEnabled_[k].load(std::memory_order_relaxed) == 0) continue;
    if (!ZDynamicsDetector::DetectorChannelsSettled(detectorChannels_[k].Count(),
                                                    detectorChannels_[k].Pointers()))
      return false;
  }
  return true;
}

void ZSurgePress::AdvanceWhileAsleep(int32_t samples) {
  if (channels_ > 0) core_.ProcessSilence(samples, channels_, corePointers_.Data());
}

void ZSurgePress::RunTransformation(int32_t k, bool input, float* const* channels, int32_t n,
                                    int32_t C) {
  ZEnvelopeCurve& curve = rendered_[input][k];
  // An envelope the editor holds, or one with more points than the curve has room for, keeps
  // the last rendering for this block.
  try {
    curve.BuildReserved(transformation_[input][k], false);
  } catch (const ZException&) {
  }
  for (int32_t c = 0; c < C; ++c) {
    if (input) {
      for (int32_t i = 0; i < n; ++i) channels[c][i] = std::fabs(channels[c][i]);
    }
    curve.MapBlock(channels[c], channels[c], n);
  }
}

void ZSurgePress::ProcessFollowers(float* const* out, float* const* side, int32_t offset, int32_t n,
                                   int32_t C, float gi) {
  float* const* A = envelopeRows_.Data();
  float* const* B = followerRows_.Data();
  int32_t j = 0;
  for (int32_t k = 0; k < kFollowers; ++k) {
    if (followerEnabled_[k].load(std::memory_order_relaxed) == 0) continue;
    ZSurgePressFollower& f = Followers[k];
    const bool fromSide = f.SideChain.IsOn();
    const float g = followerGain_ * (fromSide ? gi : 1.0f);
    for (int32_t c = 0; c < C; ++c) {
      const float* source = fromSide ? side[c] : out[c];
      if (source == nullptr) {
        std::fill(B[c], B[c] + n, 0.0f);
      } else {
        for (int32_t i = 0; i < n; ++i) B[c][i] = source[offset + i] * g;
      }
      sideChains_[k]->ProcessBlock(*sideChainStates_[k][static_cast<size_t>(c)], B[c], B[c], n,
                                   true);
    }
    if (transformationEnabled_[1][k].load(std::memory_order_relaxed) != 0)
      RunTransformation(k, true, B, n, C);
    float* const* D = j == 0 ? A : B;
    detectors_[k].ProcessLinked(B, D, n, C, detectorChannels_[k].Pointers(),
                                f.LinkChannels.GetProcessing());
    if (transformationEnabled_[0][k].load(std::memory_order_relaxed) != 0)
      RunTransformation(k, false, D, n, C);
    const bool invert = f.Invert.IsOn();
    for (int32_t c = 0; c < C; ++c) {
      if (invert) {
        for (int32_t i = 0; i < n; ++i) D[c][i] = std::max(1.0f - D[c][i], 1e-15f);
      }
      delays_[k][static_cast<size_t>(c)].ProcessInPlace(D[c], n);
      if (j > 0)
        CombineFollower(f.Operation.GetValue().GetIndex(), A[c], B[c], n,
                        static_cast<float>(f.Depth.GetProcessing()));
    }
    ++j;
  }
  if (j == 0) {
    for (int32_t c = 0; c < C; ++c) std::fill(A[c], A[c] + n, 0.0f);
  }
  float* const* piece = pieceRows_.Data();
  for (int32_t c = 0; c < C; ++c) pieceRows_[c] = out[c] + offset;
  core_.Process(piece, piece, A, n, C, corePointers_.Data(), false);
  ZFeedGainReduction(GainReductionMeters, core_, corePointers_.Data(), n, C);
}

void ZSurgePress::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  const int32_t C = std::min(channels_, ProcessChannelCount);
  if (count <= 0 || C <= 0) return;
  float* const* side = inputs + GetChannelStride();
  CopyWithGainRamp(InputGain, inputs, outputs, count, 1.0, false);
  const auto gi = static_cast<float>(SurgePressGain(InputGain.GetProcessing()));

  const bool eqOn = Eq.IsOn();
  const bool eqPre = EqPre.IsOn();
  // Without a connected side-chain the equaliser measures its own input.
  const bool sideConnected =
      std::all_of(side, side + C, [](const float* p) { return p != nullptr; });
  auto runEqualizer = [&] {
    if (equalizerPending_.exchange(false, std::memory_order_relaxed)) equalizer_.Update();
    equalizer_.Process(outputs, sideConnected ? side : nullptr, outputs, count, C, nullptr);
  };
  if (eqOn && eqPre) runEqualizer();
  ProcessSaturator(0, outputs, count, C);
  for (int32_t offset = 0; offset < count; offset += kPiece)
    ProcessFollowers(outputs, side, offset, std::min(kPiece, count - offset), C, gi);
  const int32_t shown = std::min(C, kShownLevels);
  for (int32_t c = 0; c < shown; ++c)
    shownLevels_[static_cast<size_t>(c)].store(corePointers_[c]->Envelope,
                                               std::memory_order_relaxed);
  shownChannels_.store(shown, std::memory_order_relaxed);
  if (eqOn && !eqPre) runEqualizer();
  ProcessSaturator(1, outputs, count, C);
  ApplyGainRampPower(PostSatGain, outputs, count, 1.0, cachedDryWet_);
  ApplyGainRamp(FinalGain, outputs, count, 1.0);
  if (Analyzer.IsRunning()) Analyzer.ProcessAudio(inputs, outputs, side, count, C);
}

void ZSurgePress::BlockDC(int32_t s, float* const* channels, int32_t n, int32_t C) {
  for (int32_t c = 0; c < C; ++c)
    VecBiquad(&dcBlocker_, &dcStates_[s][static_cast<size_t>(c)], channels[c], channels[c], n);
}

void ZSurgePress::ProcessSaturator(int32_t s, float* const* channels, int32_t n, int32_t C) {
  ZSurgePressSaturator& G = Saturators[s];
  const int32_t mode = G.Mode.GetValue().GetIndex();
  const bool active = G.Panel.IsOn() && mode >= 0 && mode <= 8;
  // Only a running clipper of the output saturator makes a ceiling; otherwise there is none.
  if (s == 1 && !(active && G.Clip.IsOn())) OutputCeiling = -1.0;
  if (!active) return;
  const double D = cachedDryWet_;
  const double root = G.Threshold.GetProcessing();
  ZWaveshaper shaper;
  shaper.SetType(mode, root * root, true, false);

  const SurgePressRamp gainIn = RampFrom(G.AppliedGainIn, G.GainIn.GetProcessing(), n);
  const double inStart = SurgePressGain(gainIn.start);
  const double inStep = gainIn.moving ? (SurgePressGain(G.AppliedGainIn) - inStart) / n : 0.0;
  const SurgePressRamp wet = RampFrom(G.AppliedDryWet, G.DryWet.GetProcessing(), n);
  const SurgePressRamp even = RampFrom(G.AppliedEvenHarmonics, G.EvenHarmonics.GetProcessing(), n);
  const double w0 = wet.start * D;
  const double wstep = wet.step * D;
  shaper.Process(shaperStates_[s].data(), channels, channels, n, C, wet.moving || even.moving, w0,
                 wstep, 1.0 + w0 * (inStart - 1.0), w0 * inStep, even.start, even.step);

  if (G.Harmonics.IsOn()) {
    ZHarmonicsShaper harmonics;
    harmonics.H2 = G.H2.GetProcessing() * w0;
    harmonics.H3 = G.H3.GetProcessing() * w0;
    harmonics.H4 = G.H4.GetProcessing() * w0;
    harmonics.H5 = G.H5.GetProcessing() * w0;
    for (int32_t c = 0; c < C; ++c) harmonics.Process(channels[c], n);
  }
  if (G.DCBlocker.IsOn()) BlockDC(s, channels, n, C);
  const bool clip = G.Clip.IsOn();
  if (clip) {
    for (int32_t c = 0; c < C; ++c) VecClamp(channels[c], channels[c], n, -1.0f, 1.0f);
  }
  ApplyGainRampPower(G.GainOut, channels, n, 1.0, D);
  if (s == 1 && clip) OutputCeiling = SurgePressGain(G.GainOut.GetProcessing());
}
