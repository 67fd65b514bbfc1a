#pragma once
// ZSignalGeneratorShapeValue: the signal generator's shape as a number 0 .. 15 whose integer part
// names one of the sixteen basic shapes and whose fraction mixes in the next; shown as the mix
// ("75% Sine, 25% Harmonics"). The number stays on whole steps (0.01 unless "step" says
// otherwise).

#include "values/ZSteppedValue.h"

class ZSignalGeneratorShapeValue : public ZSteppedValue {
 public:
  static constexpr double kMaxShape = 15.0;

  // Takes the cell's number as the default and brings it onto a step inside 0 .. 15.
  explicit ZSignalGeneratorShapeValue(const ZValueRef<double>& ref);

  ZString GetText() const override { return FormatValue(Get()); }
  // Keeps the increments 0.01 and 0.1 whatever the range.
  void UpdateIncrements() override;
  // A shape is never a frequency, whatever its range: its text entry gets no tool window.
  void PrepareTextEditor(ZValueEntryDialog& /*dialog*/) override {}

  // The mix text of the normalised position x (x x 15).
  ZString ValueToText(double x) const { return FormatValue(x * kMaxShape); }

 protected:
  ZString FormatValue(double value) const override;
};
