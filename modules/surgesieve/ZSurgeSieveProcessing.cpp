// ZSurgeSieve: the module's own block chain and the per-path chain a container drives.
//
// Own chain, per block: input gain; the LFO and follower sections; per-block ramps of the four
// filter controls; per channel the modulated control streams and the program; the program's
// clock; saturation; output gain; a clamp at +-10 (+20 dB); dry/wet.

#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/kernels/ZVecKernelTable.h"
#include "modules/bases/ZModulePattern.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "platform/ipp/IppVector.h"

namespace {

// ln 1000 in single precision: depth 1 at a full source multiplies the frequency by 1000.
constexpr float kSieveOctaveSpan = 6.9077554f;
// ln 20 and ln 20000 in single precision.
constexpr float kSieveLnLow = 2.995732307434082f;
constexpr float kSieveLnHigh = 9.903487205505371f;
constexpr float kSieveClamp = 10.0f;
// Scratch arrays: the four ramps, the four modulated streams, exp of the frequency ramp.
constexpr int32_t kSieveRampArray = 0;
constexpr int32_t kSieveStreamArray = 4;
constexpr int32_t kSieveHertzArray = 9;
// Pointer slots of the longest bus layout a piece of a long block re-points.
constexpr int32_t kSievePointerSlots = 64;

// The range a modulated control is held to.
struct SieveControlRange {
  float lo;
  float hi;
};
constexpr SieveControlRange kSieveRanges[ZSurgeSieveSection::kControls] = {
    {kSieveLnLow, kSieveLnHigh}, {0.0f, 1.0f}, {-1.0f, 1.0f}, {0.0f, 1.0f}};

void SieveClampChannels(float* const* channels, int32_t count, int32_t n) {
  for (int32_t c = 0; c < count; ++c) VecClamp(channels[c], channels[c], n, -kSieveClamp, kSieveClamp);
}

}  // namespace

void ZSurgeSieve::Saturate(std::vector<ZShaperAntialiasState>& states, float* const* outputs,
                           int32_t channels, int32_t offset, int32_t count, double start,
                           double step) {
  ZWaveshaper shaper;
  shaper.SetType(0, 0.0, true, false);
  shaper.evenHarmonics = 0.5f;
  shaper.SetType(2, 0.0, true, false);
  channels = std::min(channels, static_cast<int32_t>(states.size()));
  for (int32_t c = 0; c < channels; ++c)
    shaper.ProcessRamped(&states[static_cast<size_t>(c)], outputs[c] + offset,
                         outputs[c] + offset, count, start, step);
}

void ZSurgeSieve::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= scratchLength_) {
    ProcessPiece(inputs, outputs, count);
    return;
  }
  // A block longer than the set-up announced runs in pieces of the scratch length; the
  // side-chain bus is re-pointed only when a follower reads it.
  bool sideChain = false;
  for (const ZSurgeSieveFollowerSection& follower : Followers)
    sideChain = sideChain || (follower.IsActive() && follower.UsesSideChain());
  const int32_t slots =
      std::min(GetChannelStride() * (sideChain ? 2 : 1), kSievePointerSlots);
  const int32_t outSlots = std::min(GetChannelStride(), kSievePointerSlots);
  float* in[kSievePointerSlots];
  float* out[kSievePointerSlots];
  for (int32_t offset = 0; offset < count; offset += scratchLength_) {
    for (int32_t k = 0; k < slots; ++k) in[k] = inputs[k] != nullptr ? inputs[k] + offset : nullptr;
    for (int32_t k = 0; k < outSlots; ++k)
      out[k] = outputs[k] != nullptr ? outputs[k] + offset : nullptr;
    ProcessPiece(in, out, std::min(scratchLength_, count - offset));
  }
}

void ZSurgeSieve::FillControlRamps(int32_t count) {
  // From the value the last block ended on to the current one; a constant when it did not move.
  // True when the control moves within the block.
  auto fill = [&](auto& parameter, int32_t array) {
    float* ramp = scratch_.data() + static_cast<size_t>(array) * scratchLength_;
    double start = 0.0, step = 0.0;
    if (ZParameterBlockGlide(parameter, count, start, step)) {
      VecLinearRamp(ramp, count, start, step);
      return true;
    }
    ipp::Set(static_cast<float>(start), ramp, count);
    return false;
  };
  const bool frequencyMoves = fill(Frequency, kSieveRampArray);
  fill(Q, kSieveRampArray + 1);
  fill(Character, kSieveRampArray + 2);
  fill(Drive, kSieveRampArray + 3);
  float* hertz = scratch_.data() + static_cast<size_t>(kSieveHertzArray) * scratchLength_;
  const float* lnRamp = scratch_.data() + static_cast<size_t>(kSieveRampArray) * scratchLength_;
  if (frequencyMoves) {
    for (int32_t i = 0; i < count; ++i) hertz[i] = std::exp(lnRamp[i]);
  } else {
    ipp::Set(std::exp(lnRamp[0]), hertz, count);
  }
}

void ZSurgeSieve::BuildChannelStreams(int32_t c, int32_t count, ZAlgorithmChannel& record) {
  ZAlgorithmSignal* signals[ZSurgeSieveSection::kControls] = {&record.f, &record.q, &record.c,
                                                              &record.d};
  for (int32_t k = 0; k < ZSurgeSieveSection::kControls; ++k) {
    float* ramp = scratch_.data() + static_cast<size_t>(kSieveRampArray + k) * scratchLength_;
    if (!modulated_[static_cast<size_t>(k)]) {
      // The frequency stream is in Hz; its unmodulated ramp was exponentiated once.
      signals[k]->values =
          k == 0 ? scratch_.data() + static_cast<size_t>(kSieveHertzArray) * scratchLength_ : ramp;
      signals[k]->shift = 0;
      continue;
    }
    // Array 7 is left free: the drive stream takes array 8.
    const int32_t slot = kSieveStreamArray + (k == 3 ? 4 : k);
    float* stream = scratch_.data() + static_cast<size_t>(slot) * scratchLength_;
    ipp::Copy(ramp, stream, count);
    for (int32_t s = 0; s < 2 * kSections; ++s) {
      const float depth = depths_[static_cast<size_t>(s)][static_cast<size_t>(k)];
      if (!(std::fabs(depth) >= 1e-10f)) continue;
      const float* source = s < kSections
                                ? LFOs[static_cast<size_t>(s)].Output.Channel(c)
                                : Followers[static_cast<size_t>(s - kSections)].Output.Channel(c);
      VecAddScaled(stream, source, count, k == 0 ? depth * kSieveOctaveSpan : depth);
    }
    const SieveControlRange range = kSieveRanges[k];
    VecClamp(stream, stream, count, range.lo, range.hi);
    if (k == 0)
      for (int32_t i = 0; i < count; ++i) stream[i] = std::exp(stream[i]);
    signals[k]->values = stream;
    signals[k]->shift = 0;
  }
}

void ZSurgeSieve::ProcessPiece(float** inputs, float** outputs, int32_t n) {
  const int32_t channels = std::min(ProcessChannelCount, GetChannelCount());
  if (n <= 0 || channels <= 0) return;
  CopyWithGainRamp(InputGain, inputs, outputs, n, 1.0, false);
  const int32_t interval = GetUpdateInterval();

  for (int32_t k = 0; k < kSections; ++k) {
    ZSurgeSieveLFOSection& lfo = LFOs[static_cast<size_t>(k)];
    depths_[static_cast<size_t>(k)] = lfo.GetDepths();
    if (lfo.IsActive()) lfo.Run(*this, channels, n);
  }
  for (int32_t k = 0; k < kSections; ++k) {
    ZSurgeSieveFollowerSection& follower = Followers[static_cast<size_t>(k)];
    depths_[static_cast<size_t>(kSections + k)] = follower.GetDepths();
    if (!follower.IsActive()) continue;
    float* const* source = follower.UsesSideChain() ? inputs + GetChannelStride() : inputs;
    follower.Run(source, channels, GetProcessingSampleRate(), n);
  }
  for (int32_t k = 0; k < ZSurgeSieveSection::kControls; ++k) {
    bool any = false;
    for (const auto& depths : depths_) any = any || std::fabs(depths[static_cast<size_t>(k)]) >= 1e-10f;
    modulated_[static_cast<size_t>(k)] = any;
  }
  FillControlRamps(n);

  ZAlgorithmContext& context = ownState_.context;
  context.updateInterval = interval;
  for (int32_t c = 0; c < channels; ++c) {
    ZAlgorithmChannel record;
    record.channel = c;
    BuildChannelStreams(c, n, record);
    if (program_ != nullptr && ownState_.programState != nullptr)
      program_->ProcessBlock(context, *ownState_.programState, record, outputs[c], outputs[c], n);
    if (c < 2)
      ResponseGraphs[static_cast<size_t>(c)].SetControls(record.f.At(0), record.q.At(0),
                                                         record.c.At(0), record.d.At(0));
  }
  context.time += context.samplePeriod * n;

  double start = 0.0, step = 0.0;
  if (ZParameterBlockGlide(Saturation, n, start, step) || start > 1e-8)
    Saturate(ownState_.saturators, outputs, channels, 0, n, start, step);
  ApplyGainRamp(OutputGain, outputs, n, 1.0);
  SieveClampChannels(outputs, channels, n);
  MixDryWet(DryWet, inputs, outputs, n, false);
  if (Analyzer.IsRunning()) Analyzer.ProcessAudio(inputs, outputs, nullptr, n, channels);
}

// --- Per-path chain -----------------------------------------------------------------------------

int32_t ZSurgeSieve::ProcessWithState(ZModulationContext* context, ZProcessState& record,
                                      float** inputs, float** outputs, int32_t count) {
  auto& state = static_cast<ZSurgeSieveState&>(record);
  const int32_t piece = state.GetMaxBlock();
  if (piece <= 0) return 0;
  if (count <= piece) {
    ProcessPath(context, state, inputs, outputs, count);
    return 0;
  }
  const int32_t channels = std::min(ProcessChannelCount, kSievePointerSlots);
  float* in[kSievePointerSlots];
  float* out[kSievePointerSlots];
  for (int32_t offset = 0; offset < count; offset += piece) {
    for (int32_t c = 0; c < channels; ++c) {
      in[c] = inputs[c] + offset;
      out[c] = outputs[c] + offset;
    }
    ProcessPath(context, state, in, out, std::min(piece, count - offset));
  }
  return 0;
}

void ZSurgeSieve::ProcessPath(ZModulationContext* context, ZSurgeSieveState& state,
                              float** inputs, float** outputs, int32_t n) {
  const int32_t channels =
      std::min(ProcessChannelCount, static_cast<int32_t>(state.saturators.size()));
  if (n <= 0 || channels <= 0) return;
  ApplyModulatedGain(context, InputGain, inputs, outputs, n);

  ZAlgorithmChannel record;
  float* hertz = state.Stream(0);
  const bool varies = ComputeFilterFrequencies(context, state.frequencies.data(), n,
                                               OctaveFrequency, pitchModeNumber_, 1,
                                               &PitchTracking);
  const int32_t values = varies ? n : 1;
  for (int32_t i = 0; i < values; ++i) hertz[i] = static_cast<float>(state.frequencies[static_cast<size_t>(i)]);
  record.f = {hertz, varies ? 0 : 31};
  ZSimpleParameter* controls[3] = {&Q, &Character, &Drive};
  ZAlgorithmSignal* signals[3] = {&record.q, &record.c, &record.d};
  for (int32_t k = 0; k < 3; ++k) {
    ZSimpleParameter& p = *controls[k];
    float* stream = state.Stream(k + 1);
    if (p.GetModulationObject() == nullptr || p.IsModulationHeld()) {
      stream[0] = static_cast<float>(p.GetModulatedValue(context, n));
      *signals[k] = {stream, 31};
    } else {
      p.ComputeBlockRamp(context, n, stream);
      *signals[k] = {stream, 0};
    }
  }

  // Records follow every rebuild; one that was never set up runs no program.
  const int32_t interval =
      static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(std::max(SharedContext->controlStep, 1))));
  if (program_ != nullptr && state.revision == revision_ && state.programState != nullptr) {
    state.context.updateInterval = interval;
    for (int32_t c = 0; c < channels; ++c) {
      record.channel = c;
      program_->ProcessBlock(state.context, *state.programState, record, outputs[c], outputs[c], n);
    }
  }
  state.context.time += state.context.samplePeriod * n;

  if (Saturation.GetModulationObject() == nullptr || Saturation.IsModulationHeld()) {
    const double v = Saturation.GetModulatedValue(context, n);
    if (v - 1e-10 > 0.0) Saturate(state.saturators, outputs, channels, 0, n, v, 0.0);
  } else {
    float* amounts = state.Stream(0);
    Saturation.ComputeBlockRamp(context, n, amounts);
    ZForEachChunk(n, interval, [&](int32_t start, int32_t length) {
      Saturate(state.saturators, outputs, channels, start, length, amounts[start], 0.0);
    });
  }
  ApplyModulatedGain(context, OutputGain, outputs, outputs, n);
  SieveClampChannels(outputs, channels, n);
  MixDryWet(context, DryWet, inputs, outputs, n, false);
}
