// The automatic volume module's channel set-up, re-setup and processing.

#include <algorithm>
#include <cmath>

#include "dsp/blocks/ZPlausibleSample.h"
#include "dsp/blocks/ZScratchPiece.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "dsp/kernels/ZVecLaneGroups.h"
#include "modules/autovolume/ZAutoVolume.h"
#include "platform/ipp/IppVector.h"

namespace {

struct AutoVolumeSpeedTimes {
  double fast;
  double slow;
  // Speed enters squared.
  bool squared;
};

constexpr AutoVolumeSpeedTimes kAutoVolumeSpeedTimes[ZAutoVolume::kSpeedModeCount] = {
    {0.001, 0.015, false}, {0.01, 0.04, false}, {0.03, 0.2, false},
    {0.1, 2.0, true},      {0.4, 4.0, true}};
// The longest slow time: windows, look-ahead and hold never exceed it.
constexpr double kAutoVolumeLongestWindow = 4.0;
constexpr float kAutoVolumeTarget = -20.0f;
constexpr float kAutoVolumePowerFloor = 1e-15f;
constexpr float kAutoVolumeTenOverLn10 = 4.3429446f;
constexpr float kAutoVolumeLn10Over20 = 0.11512925f;

template <class T>
void SizeAndClear(std::vector<T>& records, int32_t channels) {
  records.assign(static_cast<size_t>(channels), T{});
}

}  // namespace

void ZAutoVolume::ComputeWindows(int32_t& gainWindow, int32_t& backgroundWindow) const {
  const double fs = GetProcessingSampleRate();
  const int32_t mode = std::clamp(SpeedModeParameter.GetValue().GetIndex(), 0,
                                  static_cast<int32_t>(kSpeedModeCount) - 1);
  const AutoVolumeSpeedTimes& times = kAutoVolumeSpeedTimes[mode];
  const double speed = Speed.GetProcessing();
  const double w = times.squared ? speed * speed : speed;
  gainWindow = static_cast<int32_t>((times.slow + (times.fast - times.slow) * w) * fs);
  backgroundWindow =
      static_cast<int32_t>((gainWindow - fs) * BackgroundFast.GetProcessing() + fs);
}

int32_t ZAutoVolume::GainWindow() const {
  int32_t gainWindow = 0;
  int32_t backgroundWindow = 0;
  ComputeWindows(gainWindow, backgroundWindow);
  return gainWindow;
}

int32_t ZAutoVolume::GetLatency() const {
  return static_cast<int32_t>(GainWindow() * LookAhead.GetProcessing());
}

int32_t ZAutoVolume::GetLatencyCeiling() const {
  const auto window = static_cast<int32_t>(kAutoVolumeLongestWindow * GetProcessingSampleRate());
  return LatencyInForceFor(static_cast<int32_t>(window * LookAhead.GetValue().GetMax()));
}

void ZAutoVolume::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  const double fs = GetProcessingSampleRate();
  channels_ = std::max(ProcessChannelCount, 0);
  for (SignalStates* states : {&main_, &sideChain_}) {
    SizeAndClear(states->weighting, channels_);
    SizeAndClear(states->lowPass, channels_);
    SizeAndClear(states->highPass, channels_);
  }
  SetupLoudnessWeighting(weighting_, fs);

  // Room for the longest windows now, so that re-setups on the audio thread never allocate.
  const auto longest = static_cast<int32_t>(kAutoVolumeLongestWindow * fs) + 1;
  gainSmoother_.Reserve(longest);
  backgroundSmoother_.Reserve(longest);
  holdWindow_.Reserve(longest);
  int32_t gainWindow = 0;
  int32_t backgroundWindow = 0;
  ComputeWindows(gainWindow, backgroundWindow);
  gainSmoother_.SetLength(gainWindow);
  backgroundSmoother_.SetLength(backgroundWindow);
  gainSmoother_.Clear();
  backgroundSmoother_.Clear();

  heldGain_ = 0.0f;
  holdWindow_.SetLength(holdWindow_.GetLength());
  holdWindow_.Clear();
  lookAheadActive_ = false;

  delays_.resize(static_cast<size_t>(channels_));
  for (ZDelayLine& line : delays_) {
    // Emptied at its own length only: the room for a longer look-ahead is kept, not filled.
    if (!line.SetLengthAndClear(line.GetRequestedLength())) line.Clear();
    line.Reserve(longest);
  }
}

void ZAutoVolume::ResetProcessing() {
  const double fs = GetProcessingSampleRate();
  if (!(fs > 0.0)) return;
  int32_t gainWindow = 0;
  int32_t backgroundWindow = 0;
  ComputeWindows(gainWindow, backgroundWindow);
  gainSmoother_.Resize(gainWindow, true);
  backgroundSmoother_.Resize(backgroundWindow, true);

  const auto lookAhead = static_cast<int32_t>(LookAhead.GetProcessing() * gainWindow);
  lookAheadActive_ = lookAhead > 0;
  for (ZDelayLine& line : delays_) line.SetLength(lookAhead);
  if (lookAhead > 0) holdWindow_.SetLength(lookAhead);
  gateStep_ = static_cast<float>((Speed.GetProcessing() * 100.0 + 20.0) / fs);

  const double highPass = DetectorHP.GetProcessing();
  highPassActive_ = highPass - 1e-10 > 20.0 && highPass <= 0.499 * fs;
  if (highPassActive_)
    highPass_.Setup(ZFilter::HighPass, 0.0, highPass, fs, DetectorHPQ.GetProcessing());
  const double lowPass = DetectorLP.GetProcessing();
  lowPassActive_ = lowPass < 19999.9999999999 && lowPass <= 0.499 * fs;
  if (lowPassActive_)
    lowPass_.Setup(ZFilter::LowPass, 0.0, lowPass, fs, DetectorLPQ.GetProcessing());
}

void ZAutoVolume::FilterDetector(float* samples, int32_t n, SignalStates& states, int32_t c) {
  const auto channel = static_cast<size_t>(c);
  if (highPassActive_) VecBiquad(&highPass_, &states.highPass[channel], samples, samples, n);
  if (lowPassActive_) VecBiquad(&lowPass_, &states.lowPass[channel], samples, samples, n);
}

void ZAutoVolume::MeasureLevel(float* const* signals, int32_t offset, int32_t n,
                               SignalStates& states, float* level) {
  const int32_t channels = std::min(ProcessChannelCount, channels_);
  float weighted[detail::kScratchPiece];
  float plausible[detail::kScratchPiece];
  for (int32_t c = 0; c < channels; ++c) {
    const float* source = signals[c];
    // What is no audio would stay in the weighting filters' state: it is measured as the bound.
    if (source == nullptr) {
      ipp::Zero(plausible, n);
    } else {
      for (int32_t i = 0; i < n; ++i) plausible[i] = PlausibleSample(source[offset + i]);
    }
    VecProcessFloatAsDouble(weighting_, states.weighting[static_cast<size_t>(c)].data(),
                            kLoudnessSectionCount, plausible, weighted, n, false);
    FilterDetector(weighted, n, states, c);
    if (c == 0)
      for (int32_t i = 0; i < n; ++i) level[i] = weighted[i] * weighted[i];
    else
      for (int32_t i = 0; i < n; ++i) level[i] += weighted[i] * weighted[i];
  }
  const auto share = static_cast<float>(1.0 / channels);
  for (int32_t i = 0; i < n; ++i) level[i] = std::max(level[i] * share, kAutoVolumePowerFloor);
  // Over whole lane groups (the scratch holds kScratchPiece, a multiple of 8): a value then
  // takes the lanes' polynomial wherever its piece starts.
  VecLog(level, level, ZPadToLaneGroups(level, n, kAutoVolumePowerFloor));
  for (int32_t i = 0; i < n; ++i) level[i] *= kAutoVolumeTenOverLn10;
}

void ZAutoVolume::ComputeGain(float* const* main, float* const* side, int32_t offset, int32_t n,
                              float* gain) {
  float background[detail::kScratchPiece];
  const bool ducking = side != nullptr && Ducking.IsOn();
  if (!ducking) MeasureLevel(main, offset, n, main_, gain);
  const float* target = nullptr;
  if (side != nullptr) {
    MeasureLevel(side, offset, n, sideChain_, background);
    for (int32_t i = 0; i < n; ++i)
      background[i] += backgroundStart_ + static_cast<float>(offset + i) * backgroundStep_;
    const auto b = static_cast<float>(BackgroundSensitivity.GetProcessing());
    if (ducking) {
      const float lowest = -40.0f * b - 40.0f;
      VecClamp(background, background, n, lowest, kAutoVolumeTarget);
      backgroundSmoother_.Process(background, background, n, true);
      for (int32_t i = 0; i < n; ++i) gain[i] = lowest - background[i];
      if (n > 0) heldGain_ = gain[n - 1];
      return;
    }
    for (int32_t i = 0; i < n; ++i) background[i] = std::max(background[i], -40.0f);
    backgroundSmoother_.Process(background, background, n, true);
    if (std::fabs(b - 1.0f) >= 1e-10f)
      for (int32_t i = 0; i < n; ++i) background[i] = background[i] * b + (b * 20.0f - 20.0f);
    target = background;
  }
  // The noise gate: below the floor the gain holds, falls, or falls back to 0 dB.
  const auto floor = static_cast<float>(NoiseFloor.GetProcessing());
  const int32_t gate = NoiseGateParameter.GetValue().GetIndex();
  float held = heldGain_;
  for (int32_t i = 0; i < n; ++i) {
    const float level = gain[i];
    if (!(floor > level)) {
      gain[i] = (target != nullptr ? target[i] : kAutoVolumeTarget) - level;
      held = gain[i];
      continue;
    }
    gain[i] = held;
    if (gate == kGateEnabled)
      held -= gateStep_;
    else if (gate == kGateNoAttenuation && held > 0.0f)
      held = std::max(held - gateStep_, 0.0f);
  }
  heldGain_ = held;
}

void ZAutoVolume::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  const int32_t channels = std::min(ProcessChannelCount, channels_);
  if (channels <= 0 || count <= 0) return;
  const bool sideChain = SideChain.IsOn() || DetectorListenSideChain.IsOn();
  if (sideChain) {
    const double next = BackgroundGain.GetProcessing();
    const double last = BackgroundGain.GetLastApplied();
    if (std::fabs(next - last) >= 1e-10) {
      backgroundStart_ = static_cast<float>(last);
      backgroundStep_ = static_cast<float>((next - last) / count);
      BackgroundGain.SetLastApplied(next);
    } else {
      backgroundStart_ = static_cast<float>(next);
      backgroundStep_ = 0.0f;
    }
  }
  CopyWithGainRamp(InputGain, inputs, outputs, count, 1.0, false);

  if (DetectorListen.IsOn()) {
    for (int32_t c = 0; c < channels; ++c) FilterDetector(outputs[c], count, main_, c);
    return;
  }
  if (DetectorListenSideChain.IsOn()) {
    const float* const* side = inputs + GetChannelStride();
    for (int32_t c = 0; c < channels; ++c) {
      if (side[c] != nullptr)
        ipp::Copy(side[c], outputs[c], count);
      else
        ipp::Zero(outputs[c], count);
      FilterDetector(outputs[c], count, sideChain_, c);
    }
    return;
  }

  // Whole-block state (smoothers, gate, hold) runs sample by sample, so pieces of the block
  // give the same result with bounded scratch.
  float gain[detail::kScratchPiece];
  const auto sensitivity = static_cast<float>(Sensitivity.GetProcessing());
  const auto range = static_cast<float>(Range.GetProcessing());
  for (int32_t offset = 0; offset < count; offset += detail::kScratchPiece) {
    const int32_t n = std::min(detail::kScratchPiece, count - offset);
    // The level is measured after the input gain; the side-chain is read as it came in.
    ComputeGain(outputs, sideChain ? inputs + GetChannelStride() : nullptr, offset, n, gain);
    for (int32_t i = 0; i < n; ++i) gain[i] = std::clamp(gain[i] * sensitivity, -range, range);
    gainSmoother_.Process(gain, gain, n, true);
    for (int32_t i = 0; i < n; ++i) gain[i] *= kAutoVolumeLn10Over20;
    VecExp(gain, gain, ZPadToLaneGroups(gain, n, 0.0f));
    if (lookAheadActive_) {
      for (int32_t c = 0; c < channels; ++c)
        delays_[static_cast<size_t>(c)].ProcessInPlace(outputs[c] + offset, n);
      if (Hold.IsOn())
        for (int32_t i = 0; i < n; ++i) gain[i] = holdWindow_.Push(gain[i]);
    }
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t i = 0; i < n; ++i) outputs[c][offset + i] *= gain[i];
  }
  ApplyGainRamp(OutputGain, outputs, count, 1.0);
}
