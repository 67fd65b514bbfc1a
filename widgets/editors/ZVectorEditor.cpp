#include "widgets/editors/ZVectorEditor.h"

#include <algorithm>
#include <cmath>

#include "core/ZStringScanner.h"
#include "draw/ZDrawer.h"
#include "draw/ZPen.h"
#include "gui/ZInputEvent.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"

namespace {

const ZXMLKey kVectorXKey("x");
const ZXMLKey kVectorYKey("y");

}  // namespace

ZVectorEditor::ZVectorEditor(ZControl* parent, const ZString& id, const ZVector2Ref& vector)
    : ZControl(parent, id) {
  if (vector.pointer != nullptr) {
    vector_ = vector.pointer;
    hasValue_ = true;
  } else if (vector.changed) {
    own_ = vector.vector;
    hasValue_ = true;
  }
  SetFlag(ZControlFlag::TabStop, true);
  controlType = kDisplay;
  layoutRatio = {0, 0};
  layoutPlacement = 0;
}

void ZVectorEditor::Assign(double x, double y) {
  hasValue_ = true;
  ZVector2& v = *vector_;
  if (std::fabs(x - v.x) < kSameVector && std::fabs(y - v.y) < kSameVector) return;
  const double s = x * x + y * y;
  const double f = s != 0.0 ? 1.0 / std::sqrt(s) : 1.0;
  v = {x * f, y * f};
  Invalidate();
}

void ZVectorEditor::LoadFromDescription(ZXMLItem& node) {
  ZControl::LoadFromDescription(node);
  static const ZXMLKey kValue("value");
  if (!node.HasAttribute(kValue)) return;
  const ZString text = node.GetAttribute().ToString();
  double x = 0.0, y = 0.0;
  ZStringScanner comma(ZString("{0},{1}"), text);
  if (comma.GetAvailable() >= 2) {
    comma.GetDouble(x).GetDouble(y);
  } else {
    ZStringScanner(ZString("{0};{1}"), text).GetDouble(x).GetDouble(y);
  }
  Assign(x, y);
}

ZPoint ZVectorEditor::GetMinimalClientSize() {
  ZStyle* style = GetPaintStyle();
  return style != nullptr ? ZPoint{style->ScaleX(kMinimalSize), style->ScaleY(kMinimalSize)}
                          : ZPoint{kMinimalSize, kMinimalSize};
}

ZPoint ZVectorEditor::Centre() const noexcept {
  return {(clientRect.x1 + clientRect.x2) / 2, (clientRect.y1 + clientRect.y2) / 2};
}

void ZVectorEditor::Paint(ZDrawer& drawer) {
  uint32_t c = 0;
  drawer.GetColor(c, 1);
  const uint32_t faint = (c & 0x00FFFFFFu) | ((((c >> 24) + 1) * 120) >> 8) << 24;
  const ZPoint centre = Centre();
  drawer.FillCircle(centre, 3, faint, ZBlendModes::AlphaBlend);
  const int32_t r = std::min(clientRect.x2 - clientRect.x1 + 1, clientRect.y2 - clientRect.y1 + 1) / 2;
  drawer.Circle(centre, r, faint, ZBlendModes::AlphaBlend);
  const ZVector2& v = *vector_;
  const ZPoint end{static_cast<int32_t>(centre.x + r * v.x), static_cast<int32_t>(centre.y + r * v.y)};
  drawer.Line(centre, end, ZPen{c, 1, ZBlendModes::AlphaBlend});
}

void ZVectorEditor::StoreHelp(ZXMLItem& node) {
  ZControl::StoreHelp(node);
  node.SetAttribute(ZXMLKey("controlname"), ZVariant(ZString("Vector editor")));
  node.SetAttribute(ZXMLKey("control"),
                    ZVariant(ZString("Vector editor is a simple control used to specify a 2D vector.")));
  node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(
      ZString("<control>Click and drag using the left mouse button</control> to set the vector direction."));
}

int32_t ZVectorEditor::OnEvent(ZInputEvent& event) {
  if (event.type != ZInputEvent::kLeftDown && event.type != ZInputEvent::kMouseMove) return ZControl::OnEvent(event);
  Invalidate();
  if ((event.modifiers & ZInputEvent::kLeftButton) == 0 && event.type != ZInputEvent::kLeftDown) return 1;
  const ZPoint centre = Centre();
  const double dx = event.point.x - windowPosition.x - centre.x;
  const double dy = event.point.y - windowPosition.y - centre.y;
  const double s = dx * dx + dy * dy;
  const double f = s != 0.0 ? 1.0 / std::sqrt(s) : 1.0;
  *vector_ = {dx * f, dy * f};
  hasValue_ = true;
  Invalidate();
  changeEvents[0].Post(&ZEventQueue::Global(), {nullptr, this, nullptr});
  return 1;
}

bool ZVectorEditor::StoreControlState(ZXMLItem& node) {
  ZControl::StoreControlState(node);
  node.SetAttribute(kVectorXKey, ZVariant(vector_->x));
  node.SetAttribute(kVectorYKey, ZVariant(vector_->y));
  return true;
}

void ZVectorEditor::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  double x = vector_->x, y = vector_->y;
  if (node.HasAttribute(kVectorYKey)) y = node.GetAttribute().GetDouble();
  if (node.HasAttribute(kVectorXKey)) x = node.GetAttribute().GetDouble();
  Assign(x, y);
}
