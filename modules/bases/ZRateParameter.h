#pragma once
// ZRateParameter: an LFO's rate in Hz on a logarithmic knob, stored as log10 of the rate. Per
// block the LFO base records how the rate moves (block start and end, last value) and whether
// its modulation can move it within the block.

#include <atomic>

#include "plugin/parameters/ZNumberParameters.h"

class ZModulator;

// [audio thread] The block view of a parameter that has modulation settings: the block runs from
// its last value to its processing value (the last value follows), and its flags say whether it
// moved (smoothing), whether it is modulated, and whether one value serves the whole block
// (modulation held: not moved, and no modulation target active). True, with nothing done, for a
// parameter without modulation settings; else whether no modulation target is active.
bool ZAnalyseBlockRamp(ZSimpleParameter& parameter);

class ZRateParameter : public detail::ZLogStored<ZNumberParameterT<ZLogValue>> {
 public:
  // Own storage, range min .. max, the value clamped into it.
  ZRateParameter(double min = 20.0, double max = 20000.0);

  // Processing copy = exp(ln min + x (ln max - ln min)), marked changed, then the change
  // notification.
  void SetKnobPosition(double x);
  // The knob position of the processing copy (values below the minimum read as the minimum).
  double GetKnobPosition() const;

  // [audio thread] The per-block analysis: nothing without modulation settings; else the block
  // runs from the last value to the processing copy, and the flags say whether it moved, whether
  // it is modulated, whether no modulation target is active, and whether it stays constant.
  void AnalyseBlock();
  bool IsMoved() const noexcept { return IsSmoothing(); }
  bool IsIdle() const noexcept { return idle_.load(std::memory_order_relaxed) != 0; }
  // Not moved and idle: one rate serves the whole block.
  bool IsStatic() const noexcept { return IsModulationHeld(); }

 private:
  std::atomic<uint8_t> idle_{0};
};
