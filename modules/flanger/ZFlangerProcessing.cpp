// The flanger's block processing: everything done once per block around the kernel.

#include <algorithm>
#include <cmath>

#include "modules/bases/ZModulePattern.h"
#include "modules/flanger/ZFlanger.h"
#include "modules/flanger/ZFlangerKernel.h"

void ZFlanger::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  ZFlangerProcessor& p = Processor;
  const double rate = GetProcessingSampleRate();

  // The range glides towards a new target by at most 0.01 samples per sample, so that a moving
  // Range bends the pitch instead of clicking; the first block after a reset starts on target.
  const double target = std::max(std::min(Range.GetProcessing() * rate, MaxRangeSamples), 1.0);
  p.RangeTarget = target;
  if (p.Range == 0.0) {
    p.Range = target;
    p.LastRangeTarget = target;
    p.RangeStep = 0.0;
  } else if (std::fabs(p.LastRangeTarget - target) >= 1e-10) {
    p.RangeStep = std::clamp(target - p.Range, -0.01, 0.01);
    p.LastRangeTarget = target;
  }

  // The tape modes hold the dry signal back by half or all of the range, so that the sweep
  // passes through zero delay; the windowed sinc's latency is matched on top.
  const int32_t mode = Mode.GetValue().GetIndex();
  const int32_t tapeDelay = mode == kTape    ? static_cast<int32_t>(0.5 * p.Range)
                            : mode == kTape2 ? static_cast<int32_t>(p.Range)
                                             : 0;
  const bool sinc = IsSinc();
  p.DryDelayInUse = sinc || tapeDelay > 0;
  const auto preDelay = static_cast<int32_t>(rate * Delay.GetProcessing());
  for (int32_t c = 0; c < p.GetChannelCount(); ++c) {
    ZFlangerChannel& channel = p.Channel(c);
    channel.preDelay.SetLength(preDelay);
    channel.dry.SetLength(tapeDelay + (sinc ? kSincLatency : 1));
  }

  PrepareLFOShape(count);
  UpdateLFORate(p.Main, count);

  // A block of no samples only takes the moved values as the next block's start.
  const int32_t n = std::max(count, 1);
  ZFlangerBlockValues values;
  const bool depthMoving = ZParameterBlockGlide(Depth, n, values.DepthStart, values.DepthStep);
  ZParameterBlockGlide(Jet, n, values.JetStart, values.JetStep);
  ZParameterBlockGlide(JetPhase, n, values.JetPhaseStart, values.JetPhaseStep);
  ZParameterBlockGlide(Feedback, n, values.FeedbackStart, values.FeedbackStep);
  p.Saturator.mix = static_cast<float>(Saturation.GetProcessing());
  if (count <= 0) return;

  ZFlangerKernelSwitches switches;
  switches.DryDelay = p.DryDelayInUse;
  switches.Saturation = std::fabs(Saturation.GetProcessing()) >= 1e-10;
  switches.RangeGlide = std::fabs(p.RangeStep) >= 1e-10;
  switches.DepthMoving = depthMoving;
  switches.JetActive = std::fabs(values.JetStart) >= 1e-10 || std::fabs(values.JetStep) >= 1e-10;
  ZFlangerKernelInstance(switches.Number())(*this, values, inputs, outputs, count);

  AdvanceLFOPhase(p.Main, count);
}
