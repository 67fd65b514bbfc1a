#include "modules/bases/ZModulationBlockSteps.h"

#include <algorithm>
#include <cmath>

void ZPrepareModulationShape(ZModulationPluginBaseT& module, int32_t count) {
  module.LFOOverride.PrepareRamp(count);
  if (module.LFOOverride.Active) return;
  module.ShapeChangedInBlock = module.LFOShape.UpdateIfChanged() ? 1 : 0;
}

void ZAdvanceModulationPhase(const ZModulationPluginBaseT& module, ZLFOState& state,
                             int32_t count) {
  const double phase = state.phase + count * state.increment;
  const ZMIDIRetrigger& reset = module.MIDIReset;
  if (reset.Enabled && reset.SingleShot)
    state.phase = std::min(reset.GetSmoothingFactor(), phase);
  else
    state.phase = phase - std::floor(phase);
}

void ZFillChannelPhaseOffsets(ZChannelPhaseOffsets& offsets, double step) {
  if (offsets.Count() < 1) return;
  offsets[0] = 0.0;
  double sum = 0.0;
  for (int32_t k = 1; k < offsets.Count(); ++k) {
    sum += step;
    if (sum < 0.0) sum += 1.0;
    offsets[k] = sum;
  }
}
