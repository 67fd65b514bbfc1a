#include "plugin/algorithm/ZHysteresisNode.h"

#include <algorithm>
#include <cmath>

#include "core/ZAudioThreadScope.h"
#include "plugin/algorithm/ZAlgorithmWarp.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"

namespace {

constexpr double kHysteresisDcQ = 0.7071067811865476;

constexpr double kHysteresisDefaults[ZHysteresisNode::kParameterCount] = {
    0.0, 0.0, 0.0, 0.0, 0.0, 6.0, 0.0, 0.1, 1.0, 0.1, 0.0, 0.0,
    0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

int32_t HysteresisRounded(double v, double hi) {
  return static_cast<int32_t>(std::nearbyint(ZAlgorithmClamp(v, 0.0, hi)));
}

}  // namespace

ZHysteresisNodeState::ZHysteresisNodeState() {
  for (ZWaveshaper* shaper : {&shaperA, &shaperB}) {
    shaper->mix = 1.0f;
    shaper->evenHarmonics = 0.0f;
    shaper->SetType(ZWaveshaper::Soft1, 0.0, false, false);
  }
  detectorSettings.SetDefaults();
}

void ZHysteresisNode::SetParameters(const ZStringArray& list) {
  for (int32_t i = 0; i < kParameterCount; ++i) {
    values_[i] = i == 0 || i == 2
                     ? ReadParameter(list, i, kAlgorithmSignalD)
                     : ReadParameter(list, i, ZAlgorithmConstant(kHysteresisDefaults[i]));
  }
}

std::unique_ptr<ZAlgorithmNodeState> ZHysteresisNode::CreateState(const ZAlgorithmContext&) {
  return std::make_unique<ZHysteresisNodeState>();
}

void ZHysteresisNode::PrepareState(const ZAlgorithmContext& context,
                                   ZAlgorithmNodeState& state) const {
  auto& own = static_cast<ZHysteresisNodeState&>(state);
  const auto channels = static_cast<size_t>(std::max(context.channels, 0));
  own.shaperChannels.assign(channels, ZShaperAntialiasState{});
  own.filterChannels.assign(channels, ZFilterState{});
  own.detectorChannels.resize(channels);
  own.detectorSettings.SampleRate = context.sampleRate;
  own.dcFilter.Setup(ZFilter::HighPass, 0.0, 10.0, context.sampleRate, kHysteresisDcQ);
  own.levels.Grow(std::max(context.maxBlockLength, 1));
  // An owner that cannot grow the room later (no growth to ask) gets the longest times now.
  const double movingRoom = context.growth != nullptr ? kMovingRoomSeconds : kLongestWindow;
  const auto moving = [&](int32_t i) { return values_[i]->IsConstant() ? 0.0 : movingRoom; };
  own.roomRMSLength = own.roomPeakHold = own.wantedRMSLength = own.wantedPeakHold = 0.0;
  for (std::unique_ptr<ZDetectorChannel>& memory : own.detectorChannels) {
    if (!memory) memory = std::make_unique<ZDetectorChannel>();
    memory->Reset();
  }
  Reserve(own, moving(kRMSLengthValue), moving(kPeakHoldValue), context.sampleRate);
  // Off the audio thread: each channel's first update grows the room to the times at sample 0.
  for (std::unique_ptr<ZDetectorChannel>& memory : own.detectorChannels)
    UpdateDetector(context, own, ZAlgorithmChannel::Silent(), 0, *memory);
}

void ZHysteresisNode::GrowState(const ZAlgorithmContext& context,
                                ZAlgorithmNodeState& state) const {
  auto& own = static_cast<ZHysteresisNodeState&>(state);
  Reserve(own, own.wantedRMSLength, own.wantedPeakHold, context.sampleRate);
}

void ZHysteresisNode::Reserve(ZHysteresisNodeState& state, double rmsLength, double peakHold,
                              double sampleRate) {
  state.roomRMSLength = std::max(state.roomRMSLength, rmsLength);
  state.roomPeakHold = std::max(state.roomPeakHold, peakHold);
  for (std::unique_ptr<ZDetectorChannel>& memory : state.detectorChannels)
    ZDynamicsDetector::ReserveWindows(*memory, state.roomRMSLength, state.roomPeakHold,
                                      sampleRate);
}

float ZHysteresisNode::SCurve(double level, double hardness) noexcept {
  constexpr double ln2 = 0.6931471805599453;
  const double a = ln2 / std::max(std::log(1.0 / std::max(0.5 + hardness / 2.0, 1e-10)), 1e-10);
  const double b = ln2 / std::max(std::log(1.0 / std::max(0.5 - hardness / 2.0, 1e-10)), 1e-10);
  if (level < 0.5) {
    return static_cast<float>(
        0.5 * (1.0 - std::pow(std::max(1.0 - std::pow(2.0 * level, a), 0.0), 1.0 / a)));
  }
  return static_cast<float>(
      0.5 + 0.5 * (1.0 - std::pow(std::max(1.0 - std::pow(2.0 * level - 1.0, b), 0.0), 1.0 / b)));
}

float ZHysteresisNode::Saturate(float x) noexcept {
  const float t = std::fabs(x);
  if (t >= 2.65f) return std::copysign(0.016643047f * t + 0.94610244f, x);
  const float s =
      t * (0.9987567f +
           t * (0.04239076f +
                t * (-0.5168815f + t * (0.3059115f + t * (-0.07531478f + t * 0.0069912514f)))));
  return std::copysign(s, x);
}

ZHysteresisNode::Frame ZHysteresisNode::ReadFrame(const ZAlgorithmContext& context,
                                                  const ZAlgorithmChannel& channel,
                                                  int32_t index) const {
  const auto at = [&](int32_t i) { return values_[i]->GetValue(context, channel, index); };
  Frame frame{};
  frame.asymmetryCurve = static_cast<float>(ZAlgorithmClamp(at(1), -1.0, 1.0));
  frame.warp = HysteresisRounded(at(3), 3.0);
  frame.shapeA = HysteresisRounded(at(4), 8.0);
  frame.shapeB = HysteresisRounded(at(5), 8.0);
  frame.shapeCurve = static_cast<float>(ZAlgorithmClamp(at(6), -1.0, 1.0));
  for (int32_t j = 0; j < 4; ++j) {
    frame.offset[j] = ZAlgorithmClamp(at(11 + 3 * j), -1.7e308, 1.7e308);
    frame.amount[j] = ZAlgorithmClamp(at(12 + 3 * j), -1.7e308, 1.7e308);
    frame.bend[j] = ZAlgorithmClamp(at(13 + 3 * j), -1.7e308, 1.7e308);
  }
  return frame;
}

void ZHysteresisNode::UpdateDetector(const ZAlgorithmContext& context, ZHysteresisNodeState& state,
                                     const ZAlgorithmChannel& channel, int32_t index,
                                     ZDetectorChannel& memory) const {
  const auto seconds = [&](int32_t i, double hi) {
    const double v = ZAlgorithmClamp(values_[i]->GetValue(context, channel, index), 0.0, hi);
    return static_cast<double>(static_cast<float>(v));
  };
  ZDetectorSettings& s = state.detectorSettings;
  s.Attack = seconds(7, 100.0);
  s.Release = seconds(8, 100.0);
  s.RMSLength = seconds(kRMSLengthValue, kLongestWindow);
  s.PeakHold = seconds(kPeakHoldValue, kLongestWindow);
  if (s.RMSLength > state.roomRMSLength || s.PeakHold > state.roomPeakHold) {
    if (!ZAudioThreadScope::Active()) {
      Reserve(state, s.RMSLength, s.PeakHold, context.sampleRate);
    } else {
      state.wantedRMSLength = std::max(state.wantedRMSLength, s.RMSLength);
      state.wantedPeakHold = std::max(state.wantedPeakHold, s.PeakHold);
      s.RMSLength = std::min(s.RMSLength, state.roomRMSLength);
      s.PeakHold = std::min(s.PeakHold, state.roomPeakHold);
      if (context.growth != nullptr) context.growth->Defer();
    }
  }
  state.detector.SetTimes(s);
  state.detector.AttachChannel(memory);
}

float ZHysteresisNode::Shape(ZHysteresisNodeState& state, ZShaperAntialiasState& memory,
                             const Frame& frame, double asymmetry, double mix, float level,
                             float x, float& k) const {
  k = level;
  float x1 = x;
  if (!(values_[0]->IsConstant() && std::fabs(asymmetry) <= 1e-8)) {
    const double a = asymmetry;
    const double s = Saturate(x);
    double y = x;
    if (a >= 0.0 && x < 0.0) {
      y = a <= 1.0 ? x + (s - x) * a : s / a;
    } else if (a < 0.0 && x > 0.0) {
      y = a >= -1.0 ? (a + 1.0) * x - s * a : -s / a;
    }
    k = SCurve(level, frame.asymmetryCurve);
    x1 = static_cast<float>(x + (y - x) * k);
  }
  if (values_[2]->IsConstant() && mix <= 1e-8) return x1;

  const float w = ZAlgorithmWarp(frame.warp, std::min(std::fabs(x1), 1.0f));
  state.shaperA.SetType(frame.shapeA, 0.0, false, false);
  float yA = w;
  state.shaperA.ProcessRamped(&memory, &w, &yA, 1, 1.0, 0.0);
  k = SCurve(level, frame.shapeCurve);
  float mixed = yA;
  if (frame.shapeB != frame.shapeA) {
    state.shaperB.SetType(frame.shapeB, 0.0, false, false);
    float yB = w;
    state.shaperB.ProcessRamped(&memory, &w, &yB, 1, 1.0, 0.0);
    mixed = yA + (yB - yA) * k;
  }
  const float z = w + (mixed - w) * static_cast<float>(ZAlgorithmClamp(mix, 0.0, 1.0));
  const float x2 = ZAlgorithmUnwarp(frame.warp, z);
  return std::signbit(x1) ? -x2 : x2;
}

bool ZHysteresisNode::Harmonics(const Frame& frame, float k, ZHarmonicsShaper& shaper) noexcept {
  double* weights[4] = {&shaper.H2, &shaper.H3, &shaper.H4, &shaper.H5};
  bool any = false;
  for (int32_t j = 0; j < 4; ++j) {
    const double p = k * frame.amount[j];
    if (frame.offset[j] + p == 0.0) {
      *weights[j] = 0.0;
      continue;
    }
    any = true;
    const double c = frame.bend[j];
    const double p4 = p * p * p * p;
    const double f =
        c > 0.0 ? p + c * (p4 - p) : p + c * (p4 - 4.0 * p * p * p + 6.0 * p * p - 3.0 * p);
    *weights[j] = static_cast<float>(ZAlgorithmClamp(frame.offset[j] + f, -1.0, 1.0));
  }
  return any;
}

float ZHysteresisNode::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                     const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                     float x) const {
  auto& own = static_cast<ZHysteresisNodeState&>(state);
  if (!ZAlgorithmHasChannel(channel, static_cast<int64_t>(own.filterChannels.size()))) return x;
  const auto ch = static_cast<size_t>(channel.channel);
  ZDetectorChannel& detectorMemory = *own.detectorChannels[ch];
  UpdateDetector(context, own, channel, sampleIndex, detectorMemory);
  const float power = x * x;
  const auto level =
      static_cast<float>(std::min(own.detector.ProcessSample(detectorMemory, power), 1.0));
  const Frame frame = ReadFrame(context, channel, sampleIndex);
  float k = 0.0f;
  float y = Shape(own, own.shaperChannels[ch], frame,
                  values_[0]->GetValue(context, channel, sampleIndex),
                  values_[2]->GetValue(context, channel, sampleIndex), level, x, k);
  ZHarmonicsShaper harmonics;
  if (Harmonics(frame, k, harmonics)) harmonics.Process(&y, 1);
  return static_cast<float>(own.dcFilter.TickClamped(own.filterChannels[ch], y, 100000.0));
}

void ZHysteresisNode::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                   const ZAlgorithmChannel& channel, const float* in, float* out,
                                   int32_t count) const {
  auto& own = static_cast<ZHysteresisNodeState&>(state);
  if (!ZAlgorithmHasChannel(channel, static_cast<int64_t>(own.filterChannels.size()))) {
    ZAlgorithmPassThrough(in, out, count);
    return;
  }
  if (own.levels.Count() < count) {
    // Longer than prepared for: no scratch may be allocated here.
    ProcessBlockBySamples(context, state, channel, in, out, count);
    return;
  }
  const auto ch = static_cast<size_t>(channel.channel);
  ZDetectorChannel& detectorMemory = *own.detectorChannels[ch];
  UpdateDetector(context, own, channel, 0, detectorMemory);
  float* levels = own.levels.Data();
  for (int32_t i = 0; i < count; ++i) levels[i] = in[i] * in[i];
  own.detector.Process(detectorMemory, levels, count);
  for (int32_t i = 0; i < count; ++i) levels[i] = std::clamp(levels[i], -1.0f, 1.0f);

  ZForEachChunk(count, context.updateInterval, [&](int32_t start, int32_t length) {
    const Frame frame = ReadFrame(context, channel, start);
    ZHarmonicsShaper harmonics;
    bool harmonicsOn = false;
    for (int32_t i = start; i < start + length; ++i) {
      float k = 0.0f;
      const float y = Shape(own, own.shaperChannels[ch], frame,
                            values_[0]->GetValue(context, channel, i),
                            values_[2]->GetValue(context, channel, i), levels[i], in[i], k);
      // The harmonics take the level share of the sub-block's first sample.
      if (i == start) harmonicsOn = Harmonics(frame, k, harmonics);
      out[i] = y;
    }
    if (harmonicsOn) harmonics.Process(out + start, length);
  });
  ZFilterState& memory = own.filterChannels[ch];
  for (int32_t i = 0; i < count; ++i) {
    out[i] = static_cast<float>(own.dcFilter.TickClamped(memory, out[i], 100000.0));
  }
}
