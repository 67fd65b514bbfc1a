#include "views/graph/ZPositionMarkerLayer.h"

#include <algorithm>

#include "views/graph/ZGraphEditor.h"

ZPositionMarkerLayer::ZPositionMarkerLayer(const ZString& caption, double& position) {
  Name = caption;
  Value = &position;
}

void ZPositionMarkerLayer::SetUpperLimit(double limit) {
  RangeX = {0.0, std::max(limit, 0.0)};
  *Value = std::clamp(*Value, RangeX.min, RangeX.max);
  if (Editor != nullptr) Editor->Invalidate();
}

ZString ZPositionMarkerLayer::FormatValue(double value) {
  if (Editor == nullptr) return ZGraphMarkerX::FormatValue(value);
  ZString text;
  Editor->FormatX(text, value);
  return text;
}
