// The engine's block processing: cascades, static and dynamic band instances with channel
// linking, the listen output and the meter values. A block runs in pieces of at most
// detail::kScratchPiece samples, so every work buffer has a fixed size whatever the host block.

#include <algorithm>
#include <cmath>

#include "core/ZLockable.h"
#include "dsp/eq/EqDynamicsDisplay.h"
#include "dsp/eq/ZEqualizerEngine.h"
#include "dsp/filters/ZFilterPairForm.h"
#include "dsp/filters/ZPairedCascade.h"
#include "dsp/kernels/ZVecKernelTable.h"

namespace {

using detail::kScratchPiece;

float EqBlockMax(const float* x, int32_t n) {
  return n > 0 ? *std::max_element(x, x + n) : 0.0f;
}

float EqBlockMin(const float* x, int32_t n) {
  return n > 0 ? *std::min_element(x, x + n) : 0.0f;
}

void EqSquare(const float* x, float* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = x[i] * x[i];
}

// The cut sections on every channel in one call: the kernel runs them two channels at a time,
// so that their recursions overlap.
void EqRunCutSections(ZFilter* sections, int32_t count,
                      ZFilterState (ZEqChannelState::*rows)[ZEqChannelState::kCascadeSections],
                      ZEqChannelStateList& states, ZFilterState** channelStates,
                      float* const* in, float* const* out, int32_t n, int32_t channels) {
  for (int32_t c = 0; c < channels; ++c) channelStates[c] = states[c].*rows;
  VecProcessChannelsAsDouble(sections, channelStates, count, in, out, channels, n, true);
}

// A side's states across a change of its design since the channel's last piece. They are kept in
// the kernel's paired form, the last inputs and outputs of each pair: into the section form of
// the design they were made with, then into the paired form of the new one, so that each
// section meets its own history (a pair's would ring a steep cascade up near DC). A jump, or
// more than one change since, has no such history to follow.
void EqFollowCutChange(const EqCutDesign& design, uint32_t& jumpsSeen, uint32_t& changesSeen,
                       ZFilterState* states, ZFilter* before, int32_t beforeCount,
                       ZFilter* sections, int32_t count) {
  const uint32_t changes = design.Changes();
  // The kernel pairs these sections by the cascades' own rule: only then are the states in the
  // paired form.
  const bool follows =
      changes == changesSeen + 1 && design.Jumps() == jumpsSeen && beforeCount == count &&
      ZCascadeRunsPairs([&](int32_t i) -> const ZFilter& { return sections[i]; }, count, true) &&
      ZCascadeRunsPairs([&](int32_t i) -> const ZFilter& { return before[i]; }, count, true);
  changesSeen = changes;
  EqFollowCutDesign(design, jumpsSeen, states, ZEqChannelState::kCascadeSections);
  if (!follows) return;
  for (int32_t j = 0; j + 1 < count; j += 2) {
    // Partnered without states: the kernel's own pairing then keeps the converted ones.
    const ZFilterPair& old = *before[j].CombineWith(before[j + 1], nullptr, nullptr);
    ZToSectionForm(old, before[j], before[j + 1], states[j], states[j + 1]);
    const ZFilterPair& now = *sections[j].CombineWith(sections[j + 1], nullptr, nullptr);
    ZToPairForm(now, sections[j], sections[j + 1], states[j], states[j + 1]);
  }
}

}  // namespace

void ZEqualizerEngine::ProcessCore(ZEqChannelStateList& states, float* const* in,
                                   float* const* side, float* const* out, int32_t n,
                                   int32_t channels) {
  if (n < 1 || channels < 1) return;
  // Channels beyond the states set up pass through.
  const int32_t requested = channels;
  channels = std::min({channels, states.Count(), static_cast<int32_t>(pieceIn_.size())});
  for (int32_t c = channels; c < requested; ++c)
    if (in[c] != out[c]) std::copy(in[c], in[c] + n, out[c]);
  // Why not wait: the GUI holds the lock while it edits bands; the audio thread must not stall.
  ZLockable* lock = Lock;
  const bool held = lock == nullptr || lock->Lock(false, false, false);
  if (!held) {
    for (int32_t c = 0; c < channels; ++c)
      if (in[c] != out[c]) std::copy(in[c], in[c] + n, out[c]);
    return;
  }
  meter_ = MeterTotals{};
  for (int32_t offset = 0; offset < n; offset += kScratchPiece)
    ProcessPiece(states, in, side, out, std::min(kScratchPiece, n - offset), channels, offset);
  Processed = true;
  DeliverMeter();
  if (lock != nullptr) lock->Unlock(false);
}

void ZEqualizerEngine::ProcessPiece(ZEqChannelStateList& states, float* const* in,
                                    float* const* side, float* const* out, int32_t n,
                                    int32_t channels, int32_t offset) {
  float** pin = pieceIn_.data();
  float** pside = pieceSide_.data();
  float** pout = pieceOut_.data();
  const bool dry = in[0] == out[0] && NeedsDry;
  for (int32_t c = 0; c < channels; ++c) {
    ZEqChannelState& state = states[c];
    state.Scratch = state.ScratchBlock;
    pin[c] = in[c] + offset;
    pside[c] = side != nullptr ? side[c] + offset : pin[c];
    pout[c] = out[c] + offset;
    EqCutJumpsSeen& seen = state.CutJumpsSeen;
    EqFollowCutChange(HighPassDesign, seen.highPass, seen.highPassChanges, state.HighPassStates,
                      HighPassBefore, HighPassBeforeCount, HighPassSections,
                      HighPassOn ? HighPassCount : 0);
    EqFollowCutChange(LowPassDesign, seen.lowPass, seen.lowPassChanges, state.LowPassStates,
                      LowPassBefore, LowPassBeforeCount, LowPassSections,
                      LowPassOn ? LowPassCount : 0);
    if (dry) {
      std::copy(pin[c], pin[c] + n, state.DryBlock);
      pin[c] = state.DryBlock;
    }
  }
  if (HighPassOn)
    EqRunCutSections(HighPassSections, HighPassCount, &ZEqChannelState::HighPassStates, states,
                     pieceStates_.data(), pin, pout, n, channels);
  if (LowPassOn)
    EqRunCutSections(LowPassSections, LowPassCount, &ZEqChannelState::LowPassStates, states,
                     pieceStates_.data(), HighPassOn ? pout : pin, pout, n, channels);
  if (!HighPassOn && !LowPassOn)
    for (int32_t c = 0; c < channels; ++c)
      if (pin[c] != pout[c]) std::copy(pin[c], pin[c] + n, pout[c]);
  const int32_t k = InstanceCount();
  if (!BandsEnabled || k < 1) return;
  if (ListenInstance >= 0) {
    ProcessListen(states, pin, pside, pout, n, channels);
    return;
  }
  const auto dynamic = [this](int32_t b) {
    return !Instances[b].IsListen && Instances[b].HasDynamics;
  };
  for (int32_t b = 0; b < k;) {
    if (dynamic(b)) {
      ProcessDynamicInstance(states, b, pin, pside, pout, n, channels, offset);
      ++b;
      continue;
    }
    // The static instances up to the next dynamic one, as one cascade per channel.
    int32_t end = b;
    while (end < k && !dynamic(end)) ++end;
    const bool soft = AnalogAmount >= 1e-8;
    for (int32_t c = 0; c < channels; ++c) {
      ZPairedCascade cascade(pout[c], pout[c], n);
      for (int32_t i = b; i < end; ++i) {
        ZEqBand& instance = Instances[i];
        if (!instance.ChannelEnabled[c % 2]) continue;
        ZEqStateRow& row = states[c].InstanceStates[static_cast<size_t>(i)];
        if (soft)
          instance.Chains[0].ProcessStatic(row, pout[c], pout[c], n, AnalogAmount);
        else
          instance.Chains[0].AddTo(row, cascade);
      }
      cascade.Finish();
    }
    if (MeterInstance >= b && MeterInstance < end) ReportMeter(0, 0.0, nullptr, 0, true);
    b = end;
  }
}

const float* ZEqualizerEngine::DetectorPrefilter(const ZEqBand& instance, ZEqChannelState& state,
                                                 const float* source, int32_t n) {
  const float* x = source;
  if (instance.DetectorHighPassEnabled) {
    VecBiquad(const_cast<ZFilter*>(&instance.DetectorHighPass), &state.DetectorHighPassState, x,
              Scratch_, n);
    x = Scratch_;
  }
  if (instance.DetectorLowPassEnabled) {
    VecBiquad(const_cast<ZFilter*>(&instance.DetectorLowPass), &state.DetectorLowPassState, x,
              Scratch_, n);
    x = Scratch_;
  }
  return x;
}

void ZEqualizerEngine::ProcessDynamicInstance(ZEqChannelStateList& states, int32_t b,
                                              float* const* in, float* const* side,
                                              float* const* out, int32_t n, int32_t channels,
                                              int32_t offset) {
  ZEqBand& instance = Instances[b];
  const auto row = static_cast<size_t>(b);
  // Detector power per channel.
  for (int32_t c = 0; c < channels; ++c) {
    ZEqChannelState& state = states[c];
    const float* source = instance.SideChain ? side[c] : instance.InputMeasurement ? in[c] : out[c];
    const float* x = DetectorPrefilter(instance, state, source, n);
    if (instance.Mode == kEqDynamicsEntireSpectrum) {
      EqSquare(x, state.Scratch, n);
    } else {
      instance.DetectorChain.ProcessStatic(state.DetectorChainStates[row], x, state.Scratch, n,
                                           0.0);
      EqSquare(state.Scratch, state.Scratch, n);
    }
  }

  alignas(32) float G[kScratchPiece];
  alignas(32) float A[kScratchPiece];
  const bool first = offset == 0;
  const int32_t C = channels;
  const double L = instance.LinkChannels;
  ZEqStateRow** rows = pieceRows_.data();
  const auto chainOf = [&instance](int32_t c) -> ZEqFilterChain& {
    return instance.Chains[static_cast<size_t>(std::min(c, std::max(instance.ChainCount - 1, 0)))];
  };
  const auto filterChannel = [&](ZEqFilterChain& chain, int32_t c) {
    rows[0] = &states[c].InstanceStates[row];
    chain.ProcessDynamic(rows, &out[c], &out[c], n, 1, G, A, AnalogAmount);
  };
  const bool stereo = C == 2;
  const auto active = [&](int32_t c) { return !stereo || instance.ChannelEnabled[c]; };

  if (C < 2 || (!instance.LinkGridEnabled && std::fabs(L - 1.0) < 1e-10)) {
    std::copy(states[0].Scratch, states[0].Scratch + n, G);
    for (int32_t c = 1; c < C; ++c) VecAddInPlace(G, states[c].Scratch, n);
    if (C != 2) {
      const float scale = 2.0f / static_cast<float>(C);
      for (int32_t i = 0; i < n; ++i) G[i] *= scale;
    }
    double level = 0.0, gain = 0.0;
    ComputeDynamicGain(states, G, n, 0, b, level, gain);
    if (b == MeterInstance) ReportMeter(0, level, G, n, true);
    for (int32_t c = 0; c < C; ++c) KeepInstanceGain(b, c, gain + instance.Gain, first);
    const auto staticGain = static_cast<float>(instance.Gain);
    for (int32_t i = 0; i < n; ++i) G[i] += staticGain;
    if (stereo && instance.ChannelEnabled[0] != instance.ChannelEnabled[1]) {
      for (int32_t c = 0; c < 2; ++c)
        if (instance.ChannelEnabled[c]) filterChannel(chainOf(0), c);
    } else {
      for (int32_t c = 0; c < C; ++c) rows[c] = &states[c].InstanceStates[row];
      chainOf(0).ProcessDynamic(rows, out, out, n, C, G, A, AnalogAmount);
    }
    return;
  }

  const bool independent = std::fabs(L) < 1e-10;
  const auto own = static_cast<float>(2.0 * (1.0 - L + L / C));
  const auto other = static_cast<float>(2.0 * L / C);
  for (int32_t c = 0; c < C; ++c) {
    if (!active(c)) continue;
    const float* scratch = states[c].Scratch;
    if (independent) {
      for (int32_t i = 0; i < n; ++i) G[i] = 2.0f * scratch[i];
    } else {
      const auto weight = [&](int32_t k, float w) {
        if (!instance.LinkGridEnabled || c >= instance.LinkGrid.RowCount() ||
            k >= instance.LinkGrid.ColumnCount(c))
          return w;
        const float cell = instance.LinkGrid.At(c, k);
        return w * cell * cell;
      };
      const float w = weight(c, own);
      for (int32_t i = 0; i < n; ++i) G[i] = scratch[i] * w;
      for (int32_t k = 0; k < C; ++k)
        if (k != c) VecAddScaled(G, states[k].Scratch, n, weight(k, other));
    }
    double level = 0.0, gain = 0.0;
    ComputeDynamicGain(states, G, n, c, b, level, gain);
    if (b == MeterInstance) ReportMeter(c, level, G, n, false);
    KeepInstanceGain(b, c, gain + instance.Gain, first);
    const auto staticGain = static_cast<float>(instance.Gain);
    for (int32_t i = 0; i < n; ++i) G[i] += staticGain;
    filterChannel(chainOf(c), c);
  }
}

void ZEqualizerEngine::TransientEmphasis(ZEqBand& instance, const float* X, float* T, int32_t n) {
  // Mean power over the first window, its root, and the rise of that root's mean over the second
  // window from one sample to the next.
  instance.TransientSmoothers[0].Process(X, T, n);
  for (int32_t i = 0; i < n; ++i) T[i] = std::sqrt(T[i]);
  double previous = instance.TransientSmoothers[1].GetMean();
  instance.TransientSmoothers[1].Process(T, T, n);
  const double ceiling = instance.TransientCalibration;
  for (int32_t i = 0; i < n; ++i) {
    const double current = T[i];
    const double u = std::max(current, 1e-8) / std::max(previous, 1e-8);
    previous = current;
    const double amount =
        u > 1.0 && ceiling > 0.0 ? std::min((u - 1.0) * instance.TransientRateRatio, ceiling) / ceiling
                                 : 0.0;
    T[i] = static_cast<float>(amount) * X[i];
  }
}

void ZEqualizerEngine::ComputeDynamicGain(ZEqChannelStateList& states, float* X, int32_t n,
                                          int32_t channel, int32_t b, double& level,
                                          double& gain) {
  ZEqBand& instance = Instances[b];
  ZEqChannelState& state = states[channel];
  level = gain = 0.0;
  if (b >= state.DetectorChannels.Count() || b >= Detectors.Count()) {
    std::fill(X, X + n, 0.0f);
    return;
  }
  if (instance.DetectorDelay > 0 && b < static_cast<int32_t>(state.DetectorDelays.size())) {
    // A new length starts from silence; without room yet (the update asked for it) the
    // detector hears the signal undelayed.
    ZDelayLine& delay = state.DetectorDelays[static_cast<size_t>(b)];
    if (delay.GetRequestedLength() == instance.DetectorDelay ||
        delay.ClearToLength(instance.DetectorDelay))
      delay.ProcessInPlace(X, n);
  }
  alignas(32) float T[kScratchPiece];
  if (instance.TransientEnabled) TransientEmphasis(instance, X, T, n);
  Detectors[b].Process(state.DetectorChannels[b], X, n);
  if (instance.LevelGainEnabled) {
    for (int32_t i = 0; i < n; ++i) X[i] *= instance.LevelGain;
  }
  if (instance.TransientEnabled) {
    const float t = instance.Transient;
    for (int32_t i = 0; i < n; ++i) X[i] = X[i] * (1.0f - t) + T[i] * t;
  }
  if (b == MeterInstance) level = EqBlockMax(X, n);
  const float threshold = instance.Threshold;
  switch (instance.Shape) {
    case kEqShapeLogarithmic:
      for (int32_t i = 0; i < n; ++i) {
        const float v = std::log(X[i] + 1e-15f);
        X[i] = std::clamp((v - threshold) * (-1.0f / threshold), 0.0f, 1.0f);
      }
      break;
    case kEqShapeSquared:
      for (int32_t i = 0; i < n; ++i) X[i] = std::sqrt(X[i]);
      [[fallthrough]];
    case kEqShapeLinear:
      if (threshold > 1e-5f) {
        for (int32_t i = 0; i < n; ++i) X[i] = std::max(X[i] - threshold, 0.0f);
      }
      break;
    default:
      break;
  }
  if (instance.GainShapeEnabled) instance.GainShapeCurve.MapBlock(X, X, n);
  const auto range = static_cast<float>(instance.DynamicRange);
  const auto limit = static_cast<float>(instance.DynamicGain);
  for (int32_t i = 0; i < n; ++i) X[i] *= range;
  if (instance.DynamicRange >= 0.0) {
    for (int32_t i = 0; i < n; ++i) X[i] = std::min(X[i], limit);
    gain = EqBlockMax(X, n);
  } else {
    for (int32_t i = 0; i < n; ++i) X[i] = std::max(X[i], limit);
    gain = EqBlockMin(X, n);
  }
}

void ZEqualizerEngine::KeepInstanceGain(int32_t b, int32_t channel, double extreme, bool first) {
  if (b >= InstanceGains.Count() || channel >= InstanceGains.Width()) return;
  double& kept = InstanceGains.Row(b)[channel];
  if (first) {
    kept = extreme;
  } else {
    kept = Instances[b].DynamicRange >= 0.0 ? std::max(kept, extreme) : std::min(kept, extreme);
  }
}

void ZEqualizerEngine::ProcessListen(ZEqChannelStateList& states, float* const* in,
                                     float* const* side, float* const* out, int32_t n,
                                     int32_t channels) {
  if (ListenInstance < InstanceCount()) {
    ZEqBand& instance = Instances[ListenInstance];
    for (int32_t c = 0; c < channels; ++c) {
      const float* source = instance.InputMeasurement ? in[c] : out[c];
      const float* detect = instance.SideChain ? side[c] : source;
      const float* x = DetectorPrefilter(instance, states[c], detect, n);
      if (instance.Mode == kEqDynamicsEntireSpectrum) {
        std::copy(x, x + n, out[c]);
      } else {
        instance.DetectorChain.ProcessStatic(
            states[c].DetectorChainStates[static_cast<size_t>(ListenInstance)], x, out[c], n, 0.0);
      }
    }
  }
  if (MeterInstance == ListenInstance) {
    float peak = 0.0f;
    for (int32_t c = 0; c < channels; ++c) peak = std::max(peak, EqBlockMax(out[c], n));
    for (int32_t c = 0; c < 2; ++c) {
      meter_.level[c] = meter_.seen[c] ? std::max(meter_.level[c], static_cast<double>(peak)) : peak;
      meter_.seen[c] = true;
    }
  }
}

void ZEqualizerEngine::ReportMeter(int32_t channel, double level, const float* G, int32_t n,
                                   bool linked) {
  const double low = G != nullptr ? EqBlockMin(G, n) : 0.0;
  const double high = G != nullptr ? EqBlockMax(G, n) : 0.0;
  for (int32_t c = 0; c < 2; ++c) {
    if (!linked && c != channel) continue;
    if (meter_.seen[c]) {
      meter_.level[c] = std::max(meter_.level[c], level);
      meter_.gainMin[c] = std::min(meter_.gainMin[c], low);
      meter_.gainMax[c] = std::max(meter_.gainMax[c], high);
    } else {
      meter_.level[c] = level;
      meter_.gainMin[c] = low;
      meter_.gainMax[c] = high;
      meter_.seen[c] = true;
    }
  }
}

void ZEqualizerEngine::DeliverMeter() {
  for (int32_t c = 0; c < 2; ++c) {
    const int32_t r = c - DisplayOffset;
    if (!meter_.seen[c] || r < 0 || r >= DisplayChannels) continue;
    if (LevelDisplay != nullptr) LevelDisplay->SetValue(r, meter_.level[c]);
    if (GainDisplay != nullptr) {
      GainDisplay->SetValue(r, meter_.gainMin[c]);
      GainDisplay->SetSecondValue(r, meter_.gainMax[c]);
    }
  }
}
