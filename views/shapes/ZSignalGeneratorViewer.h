#pragma once
// ZSignalGeneratorViewer: the waveform view of the signal-generator editor's normal mode. Each
// paint renders the generator's stored settings into a private table (the generator's published
// table and its render lock are left to the audio side), draws one period of it with the zero
// line, the playing position and the custom sample depth, and a horizontal drag, the wheel or a
// double click shift the phase.
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>
#include <vector>

#include "draw/ZDrawer.h"
#include "gui/ZControl.h"

class ZSignalGenerator;

class ZSignalGeneratorViewer : public ZControl {
 public:
  static constexpr int32_t kTableSize = 8192;
  // Minimum client height in the editor, and the least the view asks for itself.
  static constexpr int32_t kMinClientHeight = 170;
  static constexpr int32_t kMinimalHeight = 92;
  static constexpr int32_t kMoveCursor = 12;
  static constexpr int32_t kDragCursor = 13;

  // Shows the generator (not owned); the phase becomes editable.
  ZSignalGeneratorViewer(ZControl* parent, const ZString& id, ZSignalGenerator& generator);
  ~ZSignalGeneratorViewer() override;

  ZPoint GetMinimalClientSize() override;
  void Paint(ZDrawer& drawer) override;
  int32_t OnEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;

  // The outline of the last paint and the table it was sampled from.
  const ZGraphPoints& Points() const noexcept { return points_; }
  const float* PreviewTable() const noexcept { return preview_.data() + 1; }
  bool IsDragging() const noexcept { return dragging_; }
  // The phase setting the mouse edits; null turns the editing off.
  void SetPhaseValue(double* phase) noexcept { phaseValue_ = phase; }
  double* PhaseValue() const noexcept { return phaseValue_; }

  // Reader kind and position handed to ZShapeTable::Sample.
  int32_t TableKind = 0;
  double TablePosition = 0.0;

 private:
  // Writes the phase under the generator's lock, then fires OnChange.
  void SetPhase(double phase);
  void PaintWave(ZDrawer& drawer, const ZRect& r, uint32_t color, int32_t zeroRow);
  // Ends a drag whose release this control will not see.
  void StopDragging() noexcept { dragging_ = false; }

  ZSignalGenerator& generator_;
  ZPoint dragStart_;
  bool dragging_ = false;
  ZGraphPoints points_;
  std::vector<float> samples_;
  double* phaseValue_ = nullptr;
  // One guard float before the cycle, two after it.
  std::array<float, kTableSize + 3> preview_{};
};
