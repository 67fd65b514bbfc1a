#include "modules/chorus/ZChorusProcessor.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The range or delay of voice 0 and the step from voice to voice: spread by step per voice,
// voice 0 pulled in so that the last voice stays within 0 .. max. With one voice (o = 0) there
// is no step.
void ChorusSpreadVoices(double first, double max, double step, double o, double& start,
                        double& increment) {
  if (step >= 0.0) {
    start = std::min(first, std::max(max - step * o, 0.0));
    increment = o > 0.0 ? std::min((max - start) / o, step) : 0.0;
  } else {
    start = std::max(first, std::min(max, -o * step));
    increment = o > 0.0 ? std::max(-start / o, step) : 0.0;
  }
}

}  // namespace

ZChorusProcessor::~ZChorusProcessor() = default;

void ZChorusProcessor::Prepare(const ZChorusSetup& setup) {
  VoiceCount = 0;
  ChannelPhaseStep = 0.0;
  OscillatorGrid = 0;
  for (int32_t v = 0; v < kMaxVoices; ++v) {
    VoicePhase[v] = VoicePhaseOffset[v] = VoiceIncrement[v] = 0.0;
    VoiceRange[v] = VoiceDelay[v] = VoiceDepth[v] = 0.0;
    std::fill(std::begin(VoiceSpreadGains[v]), std::end(VoiceSpreadGains[v]), 0.0);
  }
  const int32_t n = std::max(setup.channels, 0);
  // The layout's rings grow within this storage, so that it never allocates while audio runs.
  const double rate = std::max(setup.sampleRate, 0.0);
  if (n != channelCount_) {
    channels_ = n > 0 ? std::make_unique<ZChorusChannel[]>(static_cast<size_t>(n)) : nullptr;
    channelCount_ = n;
  }
  for (int32_t c = 0; c < n; ++c) {
    ZChorusChannel& channel = Channel(c);
    channel.delay.Prepare(setup.delayLineSpan, setup.sinc);
    channel.dry.SetLength(setup.sinc ? 18 : 1);
    channel.dry.Clear();
    channel.lowPass = {};
    channel.highPass = {};
    channel.feedback.Reserve(static_cast<int32_t>(std::nearbyint(kMaxFeedbackSeconds * rate)));
    channel.feedback.Clear();
    channel.limiterLevel = channel.limiterEnvelope = 0.0;
    channel.saturation = {};
    for (ZAlignedBuffer& lfo : channel.lfo) {
      if (setup.maxBlock > 0) lfo.Reserve(setup.maxBlock);
      if (lfo.Length() > 0) std::fill(lfo.Data(), lfo.Data() + lfo.Length(), 0.0f);
    }
  }
  Saturator.SetType(ZWaveshaper::Clip2, 0.0, true, false);
  Saturator.evenHarmonics = 1.0f;
  for (int32_t v = 0; v < kMaxVoices; ++v) {
    VoiceLFOs[v].SetCount(n, setup.sampleRate);
    for (ZDelayLine& haas : {std::ref(HaasDelays[2 * v]), std::ref(HaasDelays[2 * v + 1])}) {
      haas.Reserve(static_cast<int32_t>(kHaasSeconds[4] * rate));
      haas.Clear();
    }
  }
}

void ZChorusProcessor::ResetDelayLines() {
  channels_.reset();
  channelCount_ = 0;
}

void ZChorusProcessor::UpdateVoiceLayout(const ZChorusVoiceSettings& s, double rate,
                                         double range, double delay, double spread,
                                         double feedbackDelay) {
  const int32_t voices = std::clamp(s.voices, 1, kMaxVoices);
  VoiceCount = voices;
  const double o = voices - 1;
  const double fs = s.sampleRate;
  const double rangeMax = s.maxRangeSamples;
  const double delayMax = s.maxDelaySamples;

  const double rv = s.rangeVariability;
  double u = 0.0;
  double rangeStep = 0.0;
  ChorusSpreadVoices(range * fs, rangeMax, rv * rv * (0.5 * rangeMax * rv), o, u, rangeStep);
  const double dv = s.delayVariability;
  double d = 0.0;
  double delayStep = 0.0;
  ChorusSpreadVoices(delay * fs, delayMax, 0.5 * fs * dv * dv * dv, o, d, delayStep);

  const int32_t n = std::min(s.channels, channelCount_);
  if (n > 0) {
    const auto feedbackLength = static_cast<int32_t>(std::nearbyint(feedbackDelay * fs));
    for (int32_t c = 0; c < n; ++c) Channel(c).feedback.SetLength(feedbackLength);
  }

  const bool stereo = s.channels == 2;
  double pan = 0.0;
  double haasFactor = 0.0;
  double haasLength = 0.0;
  if (stereo) {
    ChannelPhaseStep = 0.0;
    if (s.spreadMode == 0) {
      pan = haasFactor = spread;
    } else if (s.spreadMode == 1) {
      ChannelPhaseStep = spread / 2.0;
    } else if (s.spreadMode >= 2 && s.spreadMode <= 6) {
      haasLength = std::trunc(kHaasSeconds[s.spreadMode - 2] * fs);
      haasFactor = spread;
      pan = spread / 2.0;
    } else {
      haasFactor = spread;
    }
  } else {
    ChannelPhaseStep = s.channels > 0 ? spread / s.channels : 0.0;
  }

  const double gv = s.depthVariability;
  const double weightStep = gv * gv * gv / voices;
  const double firstWeight = weightStep > 0.0 ? 1.0 - o * weightStep : 1.0;
  const double base = rate / fs;
  const double rateSpread = s.rateVariability * 2.772588722239781;  // 4 ln 2
  for (int32_t k = 0; k < voices; ++k) {
    if (k == 0) {
      VoiceIncrement[0] = base;
    } else {
      VoiceIncrement[k] = std::exp(kRateRatios[(10 * k) / voices] * rateSpread) * base;
      // Equal rates start in phase.
      if (std::fabs(4.0 * s.rateVariability) < 1e-10) VoicePhase[k] = VoicePhase[0];
      u += rangeStep;
      d += delayStep;
    }
    VoiceRange[k] = std::max(std::min(rangeMax, u), 0.1);
    const double predelay = std::max(std::min(delayMax, d), 0.0);
    VoiceDelay[k] = -predelay;
    VoicePhaseOffset[k] = 1.0 - std::fmod(predelay * VoiceIncrement[k], 1.0);
    VoiceDepth[k] = k == 0 ? firstWeight : VoiceDepth[k - 1] + weightStep;
    if (!stereo) continue;
    HaasDelays[2 * k].SetLength(static_cast<int32_t>(std::max(haasFactor * haasLength, 0.0)));
    HaasDelays[2 * k + 1].SetLength(static_cast<int32_t>(std::max(-haasFactor * haasLength, 0.0)));
    double* g = VoiceSpreadGains[k];
    const double p = pan;
    g[0] = static_cast<float>(p >= 0.0 ? 1.0 - p : 1.0);
    g[1] = static_cast<float>(p >= 0.0 ? 0.0 : -p);
    g[2] = static_cast<float>(p >= 0.0 ? p : 0.0);
    g[3] = static_cast<float>(p >= 0.0 ? 1.0 : 1.0 + p);
    // Alternate sides, narrowing by 0.9 after every pair.
    const double turn = k % 2 == 1 ? -0.9 : -1.0;
    haasFactor *= turn;
    pan *= turn;
  }
  if (!stereo)
    std::fill(std::begin(VoicePhaseOffset), std::end(VoicePhaseOffset), 0.0);
}
