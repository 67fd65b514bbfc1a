#include "views/graph/ZGraphRangeBand.h"

#include <algorithm>
#include <cmath>

#include "draw/ZDrawer.h"
#include "gui/ZInputEvent.h"
#include "views/graph/ZGraphEditor.h"

void ZGraphRangeBand::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  const ZRect saved = drawer.GetClipRect();
  const ZRect clip = editor.PlotRect.Intersect(saved);
  if (clip.IsEmpty() || Anchor == nullptr || Value == nullptr) return;
  drawer.SetClipRect(clip);
  uint32_t color = 0;
  GetColor(color, editor, drawer);
  const auto a = static_cast<int32_t>(std::lround(ToPixelX(ValueToAxis(*Anchor))));
  const auto b = static_cast<int32_t>(std::lround(ToPixelX(ValueToAxis(*Value))));
  ZRect band{std::min(a, b), editor.PlotRect.y1, std::max(a, b), editor.PlotRect.y2};
  drawer.FillRectangle(band, color, ZBlendModes::AlphaBlend);
  drawer.SetClipRect(saved);
}

void ZGraphRangeBand::SetMovingEnd(ZGraphEditor& editor, ZPoint p) {
  const double position = std::clamp(FromPixelX(p.x), RangeX.min, RangeX.max);
  *Value = AxisToValue(position);
  BandSet = true;
  editor.Invalidate();
}

int32_t ZGraphRangeBand::OnEvent(ZGraphEditor& editor, ZInputEvent& event) {
  if (!Enabled || Value == nullptr) return 0;
  const auto pointer = static_cast<int32_t>(event.synthesized);
  const ZPoint p{event.point.x - editor.windowPosition.x, event.point.y - editor.windowPosition.y};
  const bool dragging = DragPointer >= 0 && pointer == DragPointer;
  if (event.type == ZInputEvent::kLeftDown) {
    SetMovingEnd(editor, p);
    AnchorStore = *Value;
    // An outside moving end takes the anchor with it.
    Anchor = Value == &MovingStore ? &AnchorStore : Value;
    DragPointer = pointer;
  } else if (event.type == ZInputEvent::kMouseMove && dragging) {
    SetMovingEnd(editor, p);
  } else if (event.type == ZInputEvent::kLeftUp && dragging) {
    DragPointer = -1;
    return 1;
  } else {
    return 0;
  }
  ZGraphLayerPayload payload{nullptr, this, nullptr};
  OnChange.ExecuteImmediately(&payload);
  return 1;
}
