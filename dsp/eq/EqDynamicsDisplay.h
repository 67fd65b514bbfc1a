#pragma once
// What the equaliser engine needs of the displays that show it: a meter of one band's detector
// level and dynamic gain (a value per row, the gain also with a second value), and a view it can
// ask to repaint. The editor's display classes implement them and attach themselves to the
// engine; the engine only hands values over, the displays draw on the GUI thread.

#include <cstdint>

class EqDynamicsDisplay {
 public:
  virtual ~EqDynamicsDisplay() = default;
  // [audio thread] No allocation, no lock wait.
  virtual void SetValue(int32_t row, double value) = 0;
  virtual void SetSecondValue(int32_t row, double value) = 0;
  virtual void SetSampleRate(double sampleRate) = 0;
  // [GUI thread]
  virtual void Refresh() = 0;
};

class EqDisplayView {
 public:
  virtual ~EqDisplayView() = default;
  // [GUI thread] Asks for a repaint.
  virtual void Invalidate() = 0;
};
