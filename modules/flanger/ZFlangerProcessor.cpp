#include "modules/flanger/ZFlangerProcessor.h"

#include <algorithm>
#include <bit>

ZFlangerProcessor::ZFlangerProcessor() {
  Saturator.mix = 1.0f;
  Saturator.SetType(ZWaveshaper::Soft1, 0.0, true, false);
}

ZFlangerProcessor::~ZFlangerProcessor() = default;

void ZFlangerProcessor::Reset(const ZFlangerSetup& setup) {
  Main.phase = 0.0;
  Main.increment = 0.0;
  const int32_t n = std::max(setup.channels, 0);
  Main.voices.SetCount(n, setup.sampleRate);

  const int32_t capacity =
      n < 3 ? n : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n)));
  if (capacity != channelCapacity_) {
    channels_ = capacity > 0 ? std::make_unique<ZFlangerChannel[]>(static_cast<size_t>(capacity))
                             : nullptr;
    channelCapacity_ = capacity;
  }
  // Records beyond the count give their storage back.
  for (int32_t c = n; c < channelCount_ && c < capacity; ++c) {
    ZFlangerChannel& unused = Channel(c);
    unused.sweep.ring.SetLength(1);
    unused.preDelay.SetLengthAndClear(1);
    unused.dry.SetLengthAndClear(1);
  }
  channelCount_ = n;
  for (int32_t c = 0; c < n; ++c) {
    ZFlangerChannel& channel = Channel(c);
    channel.sweep.Prepare(2 * std::max(setup.maxRange, 0) + 2, setup.sinc);
    channel.preDelay.Reserve(std::max(setup.maxPreDelay, 1));
    channel.preDelay.Clear();
    channel.dry.Reserve(std::max(setup.maxDryDelay, 1));
    channel.dry.Clear();
    channel.lowPass = {};
    channel.highPass = {};
    channel.saturation = {};
  }
  if (setup.maxBlock > 0) Work.Reserve(setup.maxBlock);

  Saturator.evenHarmonics = 1.0f;
  Saturator.SetType(ZWaveshaper::Clip2, 0.0, true, false);
  Range = RangeTarget = RangeStep = LastRangeTarget = 0.0;
  DryDelayInUse = false;
}
