#pragma once
// "LFO override": a value that replaces a modulation module's LFO output while it is at -1 or
// above; below -1 it reads "Off" and the LFO runs. The parameter carries the override's ramp for
// the block being processed.

#include <atomic>
#include <cstdint>

#include "plugin/parameters/ZNumberParameter.h"
#include "values/ZNumericValueKinds.h"

class ZLFOOverrideValue : public ZWithEndText<ZNumericValue, ZEndTextSide::kMin> {
 public:
  // Values at or above this are active overrides.
  static constexpr double kActiveFrom = -1.0000000001;

  ZLFOOverrideValue(const ZValueRef<double>& ref, double min, double max);

  // "Off" below kActiveFrom, else the value in percent.
  ZString ValueToDisplayText() const override;
  // "Off" for knob positions below the position of -1 (less 1e-10).
  ZString NormalizedToDisplayText(double n) const override;

 protected:
  ZString FormatValue(double value) const override;
  // "Off", or a number in percent.
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

class ZLFOOverrideParameter : public ZNumberParameterT<ZLFOOverrideValue> {
 public:
  ZLFOOverrideParameter();

  // [audio thread] The override's ramp over a block of count samples, from the value the last
  // block ended on to the processing copy; active while that copy is not "Off".
  void PrepareRamp(int32_t count);

  double LastValue = 0.0;
  double RampStart = 0.0;
  double RampStep = 0.0;
  // Written by the audio thread every block, read by the editor's timer.
  std::atomic<bool> Active{false};
};
