#pragma once
// The records that carry one processing instance's context and one channel's control signals to
// every node operation.

#include <cstdint>

#include "plugin/parameters/ZExpression.h"

class ZDeferredRedesign;

// One control signal of the caller: the value at sample i is values[i >> shift]; shift 0 is one
// value per sample, 31 one value per block.
struct ZAlgorithmSignal {
  const float* values = nullptr;
  int32_t shift = 31;

  float At(int32_t sampleIndex) const noexcept { return values[sampleIndex >> shift]; }
};

// Built by the caller for every call; only the channel index changes from one channel to the
// next within a block.
struct ZAlgorithmChannel {
  int32_t channel = 0;
  ZAlgorithmSignal f;
  ZAlgorithmSignal q;
  ZAlgorithmSignal c;
  ZAlgorithmSignal d;

  // Channel 0 with all four signals at 0: for reading values that do not depend on a channel.
  static const ZAlgorithmChannel& Silent() noexcept;
};

class ZAlgorithmContext;

// The variable table that parameter expressions are compiled against and evaluated with:
// "sr", "f", "q", "c", "d", "channel", "channels", "time", "samplerate", in that order, so that
// an expression compiled against one table runs with any other.
class ZAlgorithmVariables {
 public:
  ZAlgorithmVariables();

  const ZExpression& GetTable() const noexcept { return table_; }
  // [audio thread] Writes every cell for the sample and returns the table.
  const ZExpression& Bind(const ZAlgorithmContext& context, const ZAlgorithmChannel& channel,
                          int32_t sampleIndex);

 private:
  ZExpression table_;
};

// One per processing instance, owned by the caller and used by one thread at a time.
class ZAlgorithmContext {
 public:
  int32_t channels = 1;
  double sampleRate = 48000.0;
  // Seconds at the start of the current block: 0 when the states are built, advanced by
  // count × samplePeriod after every block.
  double time = 0.0;
  double samplePeriod = 1.0 / 48000.0;
  // Samples between coefficient updates; a power of two, at least 1.
  int32_t updateInterval = 32;
  // The longest block the caller will hand over; sizes the scratch that containers prepare, so
  // that processing never allocates. Longer blocks still work, one sample at a time where
  // scratch would be needed.
  int32_t maxBlockLength = 0;
  // Where a node whose state needs more room than processing may allocate marks the need (null:
  // nowhere, the node stays within its room). The owner's redesign then calls GrowState on the
  // root, off the audio thread and with processing held off.
  ZDeferredRedesign* growth = nullptr;

  // Sets the rate and its period together.
  void SetSampleRate(double rate) noexcept;

  // The cells of expression values: they belong to the processing instance, not to the shared
  // tree, so evaluation needs no lock.
  ZAlgorithmVariables& GetVariables() const noexcept { return variables_; }

 private:
  mutable ZAlgorithmVariables variables_;
};
