#pragma once
// ZStepSequenceLayer: the step layer of the step-sequence editor. Over a signal generator it
// edits the generator's stored step values, gives a drawn or reset step the selected step type
// and paints the generator's rendered steps instead of bars; without one it is a plain bar layer
// over the caller's values.
//
// Threads: [main thread] everything; the generator's settings are read and written under its
// settings lock.

#include <array>
#include <cstdint>

#include "draw/ZDrawer.h"
#include "views/shapes/ZBarEditLayer.h"

class ZControl;
class ZSignalGenerator;

class ZStepSequenceLayer : public ZBarEditLayer {
 public:
  static constexpr int32_t kRenderSize = 8192;

  ZStepSequenceLayer(double* values, int32_t* count, ZSignalGenerator* generator, ZControl* owner)
      : ZBarEditLayer(values, count), Generator(generator), Owner(owner) {}

  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

  ZSignalGenerator* Generator;
  ZControl* Owner;
  // The type a drawn or reset step takes, -1 for none.
  int32_t SelectedType = -1;

 protected:
  void SetValue(int32_t index, double value) override;
  void ApplySelectedType(int32_t index) override;

 private:
  void PaintRendered(ZGraphEditor& editor, ZDrawer& drawer);

  std::array<float, kRenderSize> render_{};
  ZGraphPoints points_;
};
