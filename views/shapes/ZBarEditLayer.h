#pragma once
// ZBarEditLayer: a bar editing layer over an array of doubles. Drawn values are rounded to single
// precision before they are stored, so a stored value is always one a float can hold.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "views/shapes/ZBarLayerBase.h"

class ZBarEditLayer : public ZBarLayerBase {
 public:
  ZBarEditLayer(double* values, int32_t* count) : ZBarLayerBase(count), Values(values) {}

  // The bars between the default value and each value, alternating in alpha unless the
  // uniform-colour flag is set; nothing without room for one pixel per bar.
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

  double* Values;

 protected:
  double GetValue(int32_t index) const override { return Values[index]; }
  void SetValue(int32_t index, double value) override {
    Values[index] = static_cast<double>(static_cast<float>(value));
  }
  void PaintBars(ZGraphEditor& editor, ZDrawer& drawer);
};
