// The phaser's block processing: the LFO of every channel turned into per-sample corner
// frequencies, then the all-pass chain with feedback, the shaper and the mix.

#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZVecKernelTable.h"
#include "modules/bases/ZModulePattern.h"
#include "modules/phaser/ZPhaser.h"
#include "platform/ipp/IppVector.h"

ZPhaserRamps ZPhaser::TakeBlockRamps(int32_t count) {
  // A block of no samples still takes the current values over as the applied ones.
  const int32_t n = std::max(count, 1);
  ZPhaserRamps ramps;
  ZParameterBlockGlide(DryWet, n, ramps.mixStart, ramps.mixStep);
  ZParameterBlockGlide(Saturation, n, ramps.saturationStart, ramps.saturationStep);
  // The feedback amplitude is the square of the stored value.
  double start = 0.0;
  double step = 0.0;
  const bool moved = ZParameterBlockGlide(Feedback, n, start, step);
  const double end = Feedback.GetProcessing();
  ramps.feedbackStart = start * start;
  ramps.feedbackStep = moved ? (end * end - ramps.feedbackStart) / n : 0.0;
  if (InvertFeedback.IsOn()) {
    ramps.feedbackStart = -ramps.feedbackStart;
    ramps.feedbackStep = -ramps.feedbackStep;
  }
  return ramps;
}

void ZPhaser::MapCorners(float* values, int32_t count) const {
  const double rate = GetProcessingSampleRate();
  const double ceiling = kMaxCornerRatio * rate;
  double low = std::min(MinFrequency.GetProcessing(), ceiling);
  double high = std::min(MaxFrequency.GetProcessing(), ceiling);
  const double toNyquist = 2.0 / rate;
  switch (ShapeMode.GetValue().GetIndex()) {
    case kSquared: {
      low *= toNyquist;
      high *= toNyquist;
      VecOffsetScale(values, values, count, 1.0f, 0.5f);
      ipp::Sqr(values, count);
      VecScaleOffset(values, values, count, static_cast<float>(high - low),
                     static_cast<float>(low));
      break;
    }
    case kLogarithmic: {
      low = std::log(low);
      high = std::log(high);
      const auto half = static_cast<float>((high - low) * 0.5);
      VecScaleOffset(values, values, count, half, static_cast<float>(low) + half);
      ipp::Exp(values, count);
      ipp::MulC(static_cast<float>(toNyquist), values, count);
      break;
    }
    default: {
      low *= toNyquist;
      high *= toNyquist;
      const auto half = static_cast<float>((high - low) * 0.5);
      VecScaleOffset(values, values, count, half, static_cast<float>(low) + half);
      break;
    }
  }
}

void ZPhaser::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  ZPhaserProcessor& p = Processor;
  PrepareLFOShape(count);
  UpdateLFORate(p.Main, count);
  const ZPhaserRamps ramps = TakeBlockRamps(count);
  const int32_t channels =
      std::min({ProcessChannelCount, p.GetChannelCount(), ChannelOffsets.Count()});
  for (int32_t c = 0; c < channels; ++c) {
    ComputeLFO(p.Main, c, ChannelOffsets[c] + p.Main.phase, p.Main.increment, nullptr, count,
               nullptr, &p.Work);
    float* corners = p.Work.Data();
    MapCorners(corners, count);
    p.ProcessChannel(c, StageCount, inputs[c], corners, outputs[c], count, ramps);
  }
  AdvanceLFOPhase(p.Main, count);
}
