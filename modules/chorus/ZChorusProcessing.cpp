// The chorus's block processing and its per-voice path: everything done once per block (or per
// sub-block) around the kernel.

#include <algorithm>
#include <cmath>

#include "dsp/blocks/ZScratchPiece.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "modulation/ZModulator.h"
#include "modules/chorus/ZChorus.h"
#include "modules/chorus/ZChorusKernel.h"
#include "platform/ipp/IppVector.h"
#include "values/ZNumericValue.h"

namespace {

// A smoothed parameter over a block: from the last value to the current one when it moved by
// 1e-10 or more (the last value follows), else the current value held.
struct ChorusBlockRamp {
  double start = 0.0;
  double step = 0.0;
  bool moved = false;

  ChorusBlockRamp(ZSimpleParameter& parameter, int32_t count) {
    const double current = parameter.GetProcessingNumber();
    const double last = parameter.GetLastAppliedNumber();
    if (std::fabs(current - last) >= 1e-10 && count > 0) {
      start = last;
      step = (current - last) / count;
      moved = true;
      parameter.SetLastAppliedNumber(current);
    } else {
      start = current;
    }
  }
  // Moving, or away from 0.
  bool Active() const { return moved || std::fabs(start) >= 1e-10; }
};

// The voices' LFO phases after count samples, within the shape's period, and their place on
// the oscillator grid.
void ChorusAdvanceVoicePhases(ZChorusProcessor& p, int32_t count, double period) {
  for (int32_t v = 0; v < p.VoiceCount; ++v)
    p.VoicePhase[v] = std::fmod(p.VoicePhase[v] + p.VoiceIncrement[v] * count, period);
  p.OscillatorGrid = (p.OscillatorGrid + std::max(count, 0)) % ZChorus::kOscillatorGrid;
}

// One parameter's value for a voice: one value for the block, or per-sample values of which each
// sub-block takes its first.
struct ChorusVoiceValue {
  ZSimpleParameter* parameter = nullptr;
  bool logarithmic = false;
  bool asFloat = true;
  bool perSample = false;
  double value = 0.0;
  // The sub-block starts of the current piece.
  double starts[detail::kScratchPiece / ZChorus::kControlStep] = {};

  double At(int32_t subBlock) const {
    const double v = perSample ? starts[subBlock] : value;
    return asFloat ? static_cast<float>(v) : v;
  }
};

}  // namespace

void ZChorus::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  const int32_t n = count;
  ZChorusProcessor& p = Processor;
  PrepareLFOShape(n);
  UpdateLFORate(p.Main, n);
  const int32_t voices = p.VoiceCount;
  if (SyncSettings.IsEnabled() && voices > 0) {
    for (int32_t v = 0; v < voices; ++v) {
      SyncSettings.PhaseAt(GetPluginTransport(), p.VoicePhase[v], p.VoiceIncrement[v],
                           GetProcessingSampleRate());
      p.VoicePhase[v] -= std::floor(p.VoicePhase[v]);
    }
  }

  const ChorusBlockRamp dryWet(DryWet, n);
  const ChorusBlockRamp feedback(Feedback, n);
  const ChorusBlockRamp tremolo(Tremolo, n);
  const ChorusBlockRamp voiceTremolo(VoiceTremolo, n);
  const ChorusBlockRamp saturation(Saturation, n);
  const double compensation = GainCompensation(dryWet.start, voices);
  // Both ends of the feedback ramp use the block start's compensation.
  const double gainStart = FeedbackGain(feedback.start, compensation);
  const double gainEnd = FeedbackGain(feedback.start + n * feedback.step, compensation);
  ZChorusRamps ramps;
  ramps.DryWetStart = dryWet.start;
  ramps.DryWetStep = dryWet.step;
  ramps.TremoloStart = tremolo.start;
  ramps.TremoloStep = tremolo.step;
  ramps.VoiceTremoloStart = voiceTremolo.start;
  ramps.VoiceTremoloStep = voiceTremolo.step;
  ramps.FeedbackGainStart = gainStart;
  ramps.FeedbackGainStep = n > 0 ? (gainEnd - gainStart) / n : 0.0;
  ramps.SaturationStart = saturation.start;
  ramps.SaturationStep = saturation.step;

  ZChorusKernelSwitches switches;
  switches.HighQuality = IsHighQuality();
  switches.WithSaturation = saturation.Active();
  switches.RampDryWet = dryWet.moved;
  switches.WithVoiceTremolo = voiceTremolo.Active();
  switches.WithTremolo = tremolo.Active();
  switches.WithFeedback = feedback.moved || std::fabs(gainStart) >= 1e-10;
  ZChorusKernelInstance(switches.Number())(*this, ramps, p, 0, inputs, outputs, n);

  ChorusAdvanceVoicePhases(p, n, ShapeInUse->ReadTable().GetRatio());

  const int32_t channels = p.GetChannelCount();
  if (channels > 0 && n > 0) {
    const double end = GainCompensation(dryWet.start + n * dryWet.step, voices);
    const double step = static_cast<float>((end - compensation) / n);
    const double start = static_cast<float>(compensation);
    if (std::fabs(step) >= 1e-10) {
      for (int32_t c = 0; c < channels; ++c) VecGainRamp(outputs[c], outputs[c], n, start, step);
    } else if (std::fabs(start - 1.0) >= 1e-10) {
      for (int32_t c = 0; c < channels; ++c) ipp::MulC(static_cast<float>(start), outputs[c], n);
    }
  }

  AdvanceLFOPhase(p.Main, n);

  if (OutputGainEnabled) CopyWithGainRamp(OutputGain, outputs, outputs, n, 1.0, false);
}

int32_t ZChorus::ProcessVoice(ZModulationContext* context, ZChorusProcessor& voice,
                              float** inputs, float** outputs, int32_t count) {
  UpdateLFORate(voice.Main, count);
  ChorusVoiceValue values[10];
  ZSimpleParameter* const parameters[10] = {&Rate,   &Range,    &Delay,   &Spread,
                                            &FeedbackDelay, &DryWet, &Feedback,
                                            &Tremolo, &VoiceTremolo, &Saturation};
  bool anyPerSample = false;
  bool layoutPerSample = false;
  for (int32_t i = 0; i < 10; ++i) {
    ChorusVoiceValue& value = values[i];
    ZSimpleParameter& parameter = *parameters[i];
    value.parameter = &parameter;
    value.logarithmic = i == 0;
    value.asFloat = i >= 2;
    value.value = parameter.GetProcessingNumber();
    ZParameterModulation* settings = parameter.GetModulationObject();
    if (settings == nullptr) continue;
    if (!parameter.IsModulationHeld()) {
      value.perSample = true;
      anyPerSample = true;
      layoutPerSample = layoutPerSample || i < 5;
      continue;
    }
    auto* modulator = dynamic_cast<ZModulator*>(settings);
    const auto* scale = dynamic_cast<const ZNumericValueT<double>*>(parameter.GetValueObject());
    if (modulator != nullptr && scale != nullptr && parameter.IsModulated()) {
      // The block start moved by this voice's modulation, through the value's own scale.
      const double x = std::clamp(scale->ValueToNormalized(parameter.GetRampStart()), 0.0, 1.0);
      const double r = modulator->ModulateValue(x, context, count);
      value.value = scale->NormalizedToValue(std::clamp(r, 0.0, 1.0));
    }
  }

  const int32_t subLength = anyPerSample ? kControlStep : std::max(count, 1);
  // Per-sample values are worked in bounded pieces; each sub-block needs only its first value.
  const int32_t piece = anyPerSample ? detail::kScratchPiece : std::max(count, 1);
  const double period = ShapeInUse->ReadTable().GetRatio();
  const int32_t channels = voice.GetChannelCount();
  double scratch[detail::kScratchPiece];
  for (int32_t pieceStart = 0; pieceStart < count; pieceStart += piece) {
    const int32_t pieceLength = std::min(piece, count - pieceStart);
    for (ChorusVoiceValue& value : values) {
      if (!value.perSample) continue;
      if (value.logarithmic)
        value.parameter->FillLogRamp(context, count, pieceStart, pieceLength, scratch);
      else
        value.parameter->ComputeValueRamp(context, count, pieceStart, pieceLength, scratch);
      for (int32_t k = 0; k * subLength < pieceLength; ++k) value.starts[k] = scratch[k * subLength];
    }
    for (int32_t local = 0; local < pieceLength; local += subLength) {
      const int32_t offset = pieceStart + local;
      const int32_t length = std::min(subLength, count - offset);
      const int32_t sub = local / subLength;
      if (offset == 0 || layoutPerSample)
        voice.UpdateVoiceLayout(GetVoiceSettings(), values[0].At(sub), values[1].At(sub),
                                values[2].At(sub), values[3].At(sub), values[4].At(sub));
      const int32_t voices = voice.VoiceCount;
      const double compensation = GainCompensation(values[5].At(sub), voices);
      const double feedbackGain = FeedbackGain(values[6].At(sub), compensation);
      if (offset == 0 && SyncSettings.IsEnabled()) {
        for (int32_t v = 0; v < voices; ++v)
          SyncSettings.PhaseAt(GetPluginTransport(), voice.VoicePhase[v], voice.VoiceIncrement[v],
                               GetProcessingSampleRate());
      }
      ZChorusRamps ramps;
      ramps.DryWetStart = values[5].At(sub);
      ramps.TremoloStart = values[7].At(sub);
      ramps.VoiceTremoloStart = values[8].At(sub);
      ramps.FeedbackGainStart = feedbackGain;
      ramps.SaturationStart = values[9].At(sub);
      ZChorusKernelSwitches switches;
      switches.HighQuality = IsHighQuality();
      switches.WithSaturation = std::fabs(ramps.SaturationStart) >= 1e-10;
      switches.WithVoiceTremolo = std::fabs(ramps.VoiceTremoloStart) >= 1e-10;
      switches.WithTremolo = std::fabs(ramps.TremoloStart) >= 1e-10;
      switches.WithFeedback = std::fabs(feedbackGain) >= 1e-10;
      ZChorusKernelInstance(switches.Number())(*this, ramps, voice, offset, inputs, outputs,
                                               length);
      ChorusAdvanceVoicePhases(voice, length, period);
      for (int32_t c = 0; c < channels; ++c)
        ipp::MulC(static_cast<float>(compensation), outputs[c] + offset, length);
    }
  }
  return 0;
}
