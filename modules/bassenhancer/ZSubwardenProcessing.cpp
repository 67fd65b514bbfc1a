#include <cmath>

#include "dsp/kernels/ZVecKernelTable.h"
#include "modules/bassenhancer/ZSubwarden.h"
#include "platform/ipp/IppVector.h"

void ZSubwarden::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0) return;
  const int32_t channels = ProcessChannelCount;
  // Not reached once set up: the core cuts host blocks to the size the scratch was made for.
  if (count > scratchCapacity_ || channels <= 0 ||
      channels > static_cast<int32_t>(crossoverStates_.size())) {
    CopyChannels(inputs, outputs, count);
    return;
  }
  float* bass = bass_.Data();
  float* work = work_.Data();
  float* wet = wet_.Data();

  CopyWithGainRamp(GainIn, inputs, outputs, count, 1.0, false);
  double dryStart = 0.0;
  double dryStep = 0.0;
  Dry.ComputeGainRamp(count, dryStart, dryStep, 1.0);
  double wetStart = 0.0;
  double wetStep = 0.0;
  const bool wetMoved = Wet.ComputeGainRamp(count, wetStart, wetStep, 1.0);
  const double wetChange = wetStep * count;
  ipp::Zero(bass, count);
  ipp::Zero(wet, count);

  const bool solo = SoloBass.IsOn();
  for (int32_t c = 0; c < channels; ++c) {
    float* out = outputs[c];
    if (linearPhaseActive_) {
      ZFFTFilterBank& bank = kernels_.Front();
      ZFFTFilterStates& states = *linearPhaseStates_[static_cast<size_t>(c)];
      bank.Kernel(0).ProcessChannel(states[0], out, work, count);
      if (!solo) bank.Kernel(1).ProcessChannel(states[1], out, out, count);
    } else {
      ZAnalogCrossoverState& state = *crossoverStates_[static_cast<size_t>(c)];
      crossover_.ProcessBand(state, 0, out, work, count);
      if (!solo) crossover_.ProcessBand(state, 1, out, out, count);
    }
    // Added to the high band, or alone in its place when the bass is soloed.
    CopyChannelWithRamp(work, out, count, dryStart, dryStep, !solo);
    ipp::Add(work, bass, count);
  }
  ipp::MulC(static_cast<float>(1.0 / channels), bass, count);

  const double rate = GetSampleRate();
  if (BassEnabled.IsOn()) {
    ipp::Copy(bass, work, count);
    stages_[0].Process(work, count, BassLevel, wetMoved, wetStart, wetChange,
                       BassSaturation.GetProcessing(), rate,
                       std::exp2(BassTone.GetProcessing()) * effectiveFrequency_);
    ipp::Add(work, wet, count);
  }
  if (SubEnabled.IsOn() || Sub2Enabled.IsOn()) ProcessSubs(count, wetMoved, wetStart, wetChange);
  if (wetHighPassActive_) VecBiquad(&wetHighPass_, &wetHighPassState_, wet, wet, count);

  // The high band and the dry bass; the synthesised signal keeps its level.
  CopyWithGainRamp(HighBand, outputs, outputs, count, 1.0, false);
  for (int32_t c = 0; c < channels; ++c) ipp::Add(wet, outputs[c], count);
  CopyWithGainRamp(GainOut, outputs, outputs, count, 1.0, false);
}

void ZSubwarden::ProcessSubs(int32_t count, bool wetMoved, double wetStart, double wetChange) {
  float* bass = bass_.Data();
  float* work = work_.Data();
  float* wet = wet_.Data();
  const double rate = GetSampleRate();
  // Both subs come from the first divider's low-passed signal, so it runs for either.
  ipp::Copy(bass, work, count);
  subDivider_.Divide(work, count);
  const double subTone = std::exp2(SubTone.GetProcessing()) * effectiveFrequency_;
  subDivider_.LowPass(work, count, subTone, rate);
  if (SubEnabled.IsOn()) {
    ipp::Copy(work, bass, count);
    stages_[1].Process(bass, count, SubLevel, wetMoved, 2.0 * wetStart, 2.0 * wetChange,
                       SubSaturation.GetProcessing(), rate, subTone);
    ipp::Add(bass, wet, count);
  }
  if (Sub2Enabled.IsOn()) {
    sub2Divider_.Divide(work, count);
    const double sub2Tone = 0.5 * std::exp2(Sub2Tone.GetProcessing()) * effectiveFrequency_;
    sub2Divider_.LowPass(work, count, sub2Tone, rate);
    stages_[2].Process(work, count, Sub2Level, wetMoved, 2.0 * wetStart, 2.0 * wetChange,
                       Sub2Saturation.GetProcessing(), rate, sub2Tone);
    ipp::Add(work, wet, count);
  }
}
