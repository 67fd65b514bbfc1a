#pragma once
// ZPhaserProcessor: what the phaser carries from block to block: the LFO, and per channel the
// chain output fed back, the states of all 100 all-pass stages and the saturation shaper's
// history.
//
// Threads: reset under the processing lock; then used only by the audio thread.

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "modules/bases/ZLFOVoice.h"
#include "modules/bases/ZModulationPluginBaseT.h"

// One channel's all-pass chain: the state of every stage the "Mode" range allows.
struct ZPhaserStages {
  static constexpr int32_t kMaxStages = 100;
  double s[kMaxStages];
};

// The block's values that move per sample, as (start, step) pairs; every channel starts from the
// same values.
struct ZPhaserRamps {
  double feedbackStart = 0.0;
  double feedbackStep = 0.0;
  double saturationStart = 0.0;
  double saturationStep = 0.0;
  double mixStart = 0.0;
  double mixStep = 0.0;
};

class ZPhaserProcessor : public ZModulationProcessorBase {
 public:
  // Stage states and chain outputs are held within +-kLimit.
  static constexpr double kLimit = 10.0;

  // The shaper as a plain first curve at full amount until the first Reset.
  ZPhaserProcessor();
  ZPhaserProcessor(const ZPhaserProcessor&) = delete;
  ZPhaserProcessor& operator=(const ZPhaserProcessor&) = delete;

  // LFO at phase 0 with no increment and one record per channel; every feedback, stage and
  // shaper state zeroed for channels channels; the shaper as the soft clip with the squared
  // term at full weight; the LFO block reserved for maxBlock samples, so that blocks up to that
  // length allocate nothing.
  void Reset(int32_t channels, double sampleRate, int32_t maxBlock);

  int32_t GetChannelCount() const noexcept { return Feedback.Count(); }

  // [audio thread] One channel's block: per sample j, with U = corners[j] (the corner as a
  // fraction of the Nyquist frequency), the input plus the fed-back chain output runs through
  // stages all-pass stages of coefficient (1 - U) / (1 + U), then the shaper, then the mix with
  // the input; in and out may be the same. Fewer than one stage passes the sum straight on.
  void ProcessChannel(int32_t channel, int32_t stages, const float* in, const float* corners,
                      float* out, int32_t count, const ZPhaserRamps& ramps);

  ZLFOState Main;
  ZAlignedSmallArray<double, 2> Feedback;
  ZAlignedSmallArray<ZPhaserStages, 2> Stages;
  ZWaveshaper Saturator;
  ZAlignedSmallArray<ZShaperAntialiasState, 2> ShaperStates;
};
