#include "editor/ZEditorLayout.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t Round(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

}  // namespace

ZEditorLayoutResult ComputeEditorLayout(const ZEditorLayoutInput& input) {
  ZEditorLayoutResult result;
  const double s = input.styleScale > 0.0 ? input.styleScale : 1.0;
  result.editorSize = {Round(input.client.x / s), Round(input.client.y / s)};
  const ZPoint w = input.reference;
  if (!input.resizable) {
    result.fixedSize = true;
    result.size = {Round(w.x * input.scaleX), Round(w.y * input.scaleY)};
  } else {
    result.size = input.client;
  }
  result.background = {0, 0, result.size.x - 1, result.size.y - 1};
  result.childScale = w.x > 0 ? double(result.size.x) / double(w.x) : 1.0;
  // A window wider than the picture's aspect shows the whole picture at the height's scale, the
  // side beside it filled like the bottom: scaled by the width it would be cut.
  if (input.resizable && w.x > 0 && w.y > 0 && double(result.size.y) / w.y < result.childScale) {
    result.childScale = double(result.size.y) / double(w.y);
    result.background.x2 = std::max(0, Round(w.x * result.childScale) - 1);
  }
  const double m = result.childScale;
  result.controls.reserve(input.placements.size());
  for (const ZEditorPlacement& p : input.placements) {
    const int32_t x = result.background.x1 + Round(p.x1 * m);
    const int32_t y = result.background.y1 + Round(p.y1 * m);
    const int32_t width = Round((p.x2 - p.x1 + 1) * m);
    const int32_t height = Round((p.y2 - p.y1 + 1) * m);
    result.controls.push_back({x, y, x + width - 1, y + height - 1});
  }
  return result;
}

ZPoint FitEditorSize(ZPoint reference, ZPoint proposed) {
  if (reference.x <= 0 || reference.y <= 0) return proposed;
  if (reference.x < reference.y) return {reference.x * proposed.y / reference.y, proposed.y};
  return {proposed.x, proposed.x * reference.y / reference.x};
}
