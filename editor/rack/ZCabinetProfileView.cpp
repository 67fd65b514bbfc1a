#include "editor/rack/ZCabinetProfileView.h"

#include <algorithm>
#include <mutex>

#include "draw/ZDrawerClipGuard.h"
#include "modules/cabinet/ZCabinet.h"
#include "views/graph/ZGraphEditor.h"

namespace {

// The largest of floor and value(i) for i < n; NaNs are passed over. Four running maxima, so
// that each comparison waits on the one four values back, not on the one before. Of equal
// values it may keep another than a single scan would: +0 for -0 or back, which moves no point.
template <class Value>
float CabinetProfileLargest(size_t n, float floor, const Value& value) {
  float largest[4] = {floor, floor, floor, floor};
  size_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (size_t k = 0; k < 4; ++k) largest[k] = std::max(largest[k], value(i + k));
  for (; i < n; ++i) largest[0] = std::max(largest[0], value(i));
  return std::max(std::max(largest[0], largest[1]), std::max(largest[2], largest[3]));
}

}  // namespace

ZCabinetProfileView::ZCabinetProfileView(ZCabinet& cabinet) : cabinet_(cabinet) {
  Flags &= static_cast<uint8_t>(~kInteractive);
}

void ZCabinetProfileView::SetupAxes(ZGraphEditor& editor) {
  double minX = kLn20;
  double maxX = kLn20 + kLn1000;
  if (HasFlags(kFollowZoomX)) {
    minX = kLn20 + editor.ViewMinX.Get() * kLn1000;
    maxX = kLn20 + editor.ViewMaxX.Get() * kLn1000;
  }
  double minY = -80.0;
  double maxY = 0.0;
  if (HasFlags(kFollowZoomY)) {
    minY = -80.0 + 80.0 * editor.ViewMinY.Get();
    maxY = -80.0 + 80.0 * editor.ViewMaxY.Get();
  }
  const ZRect& plot = editor.PlotRect;
  OffsetX = -minX;
  ScaleX = maxX > minX ? (plot.x2 - plot.x1) / (maxX - minX) : 0.0;
  InvScaleX = ScaleX != 0.0 ? 1.0 / ScaleX : 0.0;
  OriginX = plot.x1;
  OffsetY = -minY;
  ScaleY = maxY > minY ? (plot.y1 - plot.y2) / (maxY - minY) : 0.0;
  InvScaleY = ScaleY != 0.0 ? 1.0 / ScaleY : 0.0;
  OriginY = plot.y2;
}

void ZCabinetProfileView::CopyWorkProfile() {
  const ZCabinetSettings settings = cabinet_.ReadCabinetSettings();
  const std::lock_guard<std::mutex> lock(cabinet_.Processor.GetProfileLock());
  const ZCabinetProfile& profile = cabinet_.Processor.MixProfiles(true, settings);
  magnitude_ = profile.Tables[2];
  deviation_ = profile.Tables[3];
}

const double* ZCabinetProfileView::Columns(size_t n) {
  const ZAxisMapping x = MappingX();
  if (columns_.size() != n || x.offset != columnsMapping_.offset ||
      x.scale != columnsMapping_.scale || x.origin != columnsMapping_.origin) {
    columns_.resize(n);
    for (size_t i = 0; i < n; ++i)
      columns_[i] = x.ToPixel(kLn20 + static_cast<double>(i) * kLogStep);
    columnsMapping_ = x;
  }
  return columns_.data();
}

void ZCabinetProfileView::PaintCurve(ZDrawer& drawer, const std::vector<float>& curve, float shift,
                                     float scale, const ZPen& pen) {
  const ZAxisMapping y = MappingY();
  const size_t n = curve.size();
  line_.resize(n);
  // Read through locals: the point stores could otherwise reach the vectors' own fields.
  const double* columns = Columns(n);
  const float* values = curve.data();
  ZDoublePoint* points = line_.data();
  for (size_t i = 0; i < n; ++i)
    points[i] = {columns[i], y.ToPixel(static_cast<double>(values[i] * scale + shift))};
  if (n > 0) drawer.PaintHorizontalPolyLine(line_, pen, {0, 0});
}

void ZCabinetProfileView::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  ZDrawerClipGuard clip(drawer, editor.PlotRect, true);
  if (clip.IsEmpty()) return;
  CopyWorkProfile();
  const size_t n = std::min(magnitude_.size(), deviation_.size());
  const float* magnitude = magnitude_.data();
  const float* deviation = deviation_.data();
  const float top = CabinetProfileLargest(
      n, -1e30f, [&](size_t i) { return magnitude[i] + deviation[i]; });

  upper_.SetCount(static_cast<int32_t>(n));
  lower_.resize(n);
  const ZAxisMapping mapY = MappingY();
  const double* columns = Columns(n);
  ZDoublePoint* upper = upper_.Data();
  ZDoublePoint* lower = lower_.data();
  for (size_t i = 0; i < n; ++i) {
    const float level = magnitude[i] - top;
    upper[i] = {columns[i], static_cast<float>(mapY.ToPixel(level + deviation[i]))};
    lower[i] = {columns[i], static_cast<float>(mapY.ToPixel(level - deviation[i]))};
  }
  uint32_t color = 0;
  drawer.GetColor(color, 1);
  const uint32_t band = (color & 0x00FFFFFFu) | ((((color >> 24) * 100 + 100) / 256) << 24);
  if (n > 0) {
    drawer.PaintHorizontalIntervalGraph(upper_, lower_, band, ZBlendModes::AlphaBlend, {0, 0});
    PaintCurve(drawer, magnitude_, -top, 1.0f, ZPen{color, drawer.ScaleY(3)});
  }

  const bool widened = cabinet_.Processor.CopyDisplayCurves(response_, phase_);
  // The build leaves curves for its first one or two channels only.
  const size_t channels = response_[1].empty() ? (response_[0].empty() ? 0 : 1) : 2;
  float lift = -300.0f;
  for (size_t c = 0; c < channels; ++c) {
    const float* response = response_[c].data();
    lift = CabinetProfileLargest(response_[c].size(), lift,
                                 [&](size_t i) { return response[i] - top; });
  }
  const float shift = lift > 0.0f ? -top - lift : -top;
  for (size_t c = 0; c < channels && widened; ++c) {
    if (phase_[c].size() == response_[c].size())
      PaintCurve(drawer, phase_[c], -80.0f, 80.0f, ZPen{kPhaseColors[c], 1});
  }
  for (size_t c = 0; c < channels; ++c)
    PaintCurve(drawer, response_[c], shift, 1.0f, ZPen{kResponseColors[c], drawer.ScaleY(3)});
}

bool ZCabinetProfileView::Store(ZXMLItem& node) { return cabinet_.Processor.StorePreset(node); }

bool ZCabinetProfileView::LoadState(ZXMLItem& node) {
  const bool loaded = cabinet_.Processor.LoadPreset(node);
  if (loaded) cabinet_.OnParameterChanged(nullptr);
  return loaded;
}
