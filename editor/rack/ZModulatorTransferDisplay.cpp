#include "editor/rack/ZModulatorTransferDisplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/ZDrawer.h"
#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLayout.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kTransferGraphSize{240, 120};
constexpr int32_t kTransferCurveColor = 2;

// The input axis in whole decibels.
void FormatTransferInputLevel(ZString& out, ZGraphEditor&, double position) {
  const auto decibels = static_cast<int64_t>(std::lround(ZLevelMarkerLayer::LevelOfPosition(position)));
  out = ZString::FromInteger(decibels, 10, 0, u' ');
  out.Append(ZString(" dB"));
}

}  // namespace

// The transfer curve over the plot: 0 up to the rise marker, 1 from the full marker on.
class ZModulatorTransferDisplay::Curve : public ZGraphLayer {
 public:
  explicit Curve(const ZModulatorTransferDisplay& owner) : owner_(owner) {}
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override {
    const ZRect& plot = editor.PlotRect;
    if (plot.x2 <= plot.x1 || plot.y2 <= plot.y1) return;
    const double width = plot.x2 - plot.x1;
    const double height = plot.y2 - plot.y1;
    std::vector<ZDoublePoint> points;
    points.reserve(static_cast<size_t>(width) + 1);
    for (int32_t x = plot.x1; x <= plot.x2; ++x) {
      const double out = owner_.OutputAt((x - plot.x1) / width);
      points.push_back({static_cast<double>(x), plot.y2 - out * height});
    }
    uint32_t color = 0;
    drawer.GetColor(color, kTransferCurveColor);
    drawer.PolyLineF(points, ZPen{color, drawer.ScaleX(2), ZBlendModes::AlphaBlend}, ZPoint{});
  }

 private:
  const ZModulatorTransferDisplay& owner_;
};

ZModulatorTransferDisplay::ZModulatorTransferDisplay(ZControl& slot, const ZString& title,
                                                     const ZLevelMarkerLayer& rise,
                                                     const ZLevelMarkerLayer& full,
                                                     const ZLevelMarkerLayer* other)
    : markers_{&rise, &full, other}, curve_(std::make_unique<Curve>(*this)) {
  editor_ = new ZGraphEditor(&slot, ZString("Transfer"));
  editor_->titleText = title;
  editor_->SetFlag(ZControlFlag::Visible, true);
  editor_->minClientSize = kTransferGraphSize;
  editor_->FullRange.minX = 0.0;
  editor_->FullRange.maxX = 1.0;
  editor_->FullRange.minY = 0.0;
  editor_->FullRange.maxY = 1.0;
  editor_->SetFormatX(&FormatTransferInputLevel);
  editor_->SetFormatY(&ZModuleDisplay::FormatWholePercent);
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*editor_);
  editor_->AddLayer(*curve_, false);
  for (size_t i = 0; i < kMarkers; ++i) {
    if (markers_[i] == nullptr) continue;
    positions_[i] = markers_[i]->GetPosition();
    lines_[i].Binding = &positions_[i];
    lines_[i].MarkerCount = 1;
    editor_->AddLayer(lines_[i], false);
  }
}

// The editor (a child of the slot) may go first; the layers it holds are members here.
ZModulatorTransferDisplay::~ZModulatorTransferDisplay() = default;

ZControl& ZModulatorTransferDisplay::View() const { return *editor_; }

double ZModulatorTransferDisplay::OutputAt(double position) const {
  const double rise = positions_[0];
  const double full = positions_[1];
  if (position >= full) return 1.0;
  if (position <= rise || full <= rise) return 0.0;
  return (position - rise) / (full - rise);
}

void ZModulatorTransferDisplay::Tick() {
  bool moved = false;
  for (size_t i = 0; i < kMarkers; ++i) {
    if (markers_[i] == nullptr) continue;
    const double position = markers_[i]->GetPosition();
    if (position != positions_[i]) {
      positions_[i] = position;
      moved = true;
    }
  }
  if (moved) editor_->Invalidate();
}
