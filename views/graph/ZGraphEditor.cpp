#include "views/graph/ZGraphEditor.h"

#include <algorithm>

#include "core/ZValueTexts.h"
#include "draw/ZFont.h"
#include "gui/ZBoolRef.h"
#include "gui/ZHelpExportContext.h"
#include "gui/ZStyle.h"
#include "gui/ZStyleServices.h"
#include "gui/ZWindows.h"
#include "gui/layouts/ZCornerLayout.h"
#include "io/ZXMLItem.h"
#include "views/graph/ZGraphLayer.h"
#include "views/graph/ZGraphLayerOverlay.h"
#include "values/ZViewRange.h"
#include "widgets/controls/ZZoomer.h"

namespace {

constexpr int32_t kZoomerButtons = ZZoomer::kZoomInButton | ZZoomer::kZoomOutButton |
                                   ZZoomer::kZoomDefaultButton | ZZoomer::kZoomLockButton;
constexpr int32_t kMarginGap = 5;
constexpr int32_t kClipGrowth = 2;
constexpr int32_t kMinimalPlotHeight = 30;
constexpr double kSnapTolerance = 1e-10;

// Overlays are for the software drawer only: with GPU drawing the whole window repaints anyway.
bool GpuDrawingOn() {
  const ZWindows* windows = ZWindows::Instance();
  return windows != nullptr && windows->settings.enable.load(std::memory_order_relaxed) != 0;
}

ZString LayerNodeName(size_t index) {
  ZString name("graph");
  name.Append(ZString::FromInteger(static_cast<int64_t>(index), 10, 0, u'0'));
  return name;
}

}  // namespace

void FormatPercentValue(ZString& out, ZGraphEditor&, double value) { out = FormatPercent(value); }

void FormatTimeValue(ZString& out, ZGraphEditor&, double value) { out = FormatTimeMs(value); }

void FormatPointDefault(ZString& out, ZGraphEditor& editor, const double* point) {
  ZString y;
  editor.FormatX(out, point[0]);
  editor.FormatY(y, point[1]);
  out.Append(u'\n');
  out.Append(y);
}

void ZGraphEditorBase::ResetToDefaults() {
  ZControl::ResetToDefaults();
  ZControlEventPayload payload{nullptr, this, nullptr};
  OnReset.ExecuteImmediately(&payload);
}

void ZGraphEditorBase::ExportHelp(ZHelpExportContext& exporter) {
  ZHelpExportPayload payload{nullptr, this, nullptr, &exporter};
  OnHelpExport.ExecuteImmediately(&payload);
}

ZGraphEditor::ZGraphEditor(ZControl* parent, const ZString& name)
    : ZGraphEditorBase(parent, name),
      formatX_(&FormatPercentValue),
      formatY_(&FormatPercentValue),
      formatRightY_(&FormatPercentValue),
      formatPoint_(&FormatPointDefault) {
  controlType = kDisplay;
  corner_ = new ZCornerLayout(*this);  // in layouts
  zoomerX_ = new ZZoomer(this, ZString("ZoomerX"), 1, 0.0, 1.0, kZoomerButtons, kMinimumPage);
  zoomerY_ = new ZZoomer(this, ZString("ZoomerY"), 0, 0.0, 1.0, kZoomerButtons, kMinimumPage);
  for (ZZoomer* zoomer : {zoomerX_, zoomerY_})
    zoomer->changeEvents[0].AddListener(this, &ZGraphEditor::SyncViewFromZoomers);
  corner_->BottomRow().Attach(*zoomerX_);
  corner_->RightColumn().Attach(*zoomerY_);
}

ZGraphEditor::~ZGraphEditor() {
  // The overlays are children and go with them.
  for (ZGraphLayer* layer : layers_) {
    if (layer->Editor != this) continue;
    layer->Editor = nullptr;
    layer->Overlay = nullptr;
  }
  layers_.clear();
  Invalidate();
}

void ZGraphEditor::AddLayer(ZGraphLayer& layer, bool setRange) {
  // A layer lives in one editor: listed twice, it would leave a dangling entry behind.
  if (layer.Editor != nullptr) layer.Editor->ForgetLayer(layer);
  layers_.push_back(&layer);
  layer.Editor = this;
  if (setRange && layers_.size() == 1)
    layer.GetRange(FullRange.minX, FullRange.maxX, FullRange.minY, FullRange.maxY);
  if ((layer.Flags & ZGraphLayer::kWantsOverlay) != 0 && !GpuDrawingOn()) {
    auto* overlay = new ZGraphLayerOverlay(*this, layer);  // a child: the editor owns it
    layer.Overlay = overlay;
    overlay->position = {LayerArea.x1, LayerArea.y1};
    overlay->SetSize(LayerArea.Width(), LayerArea.Height());
  }
  layer.UpdateMapping(*this);
  Invalidate();
}

void ZGraphEditor::ForgetLayer(ZGraphLayer& layer) noexcept {
  const auto it = std::find(layers_.begin(), layers_.end(), &layer);
  if (it == layers_.end()) return;
  layer.Editor = nullptr;
  delete layer.Overlay;  // leaves the children
  layer.Overlay = nullptr;
  layers_.erase(it);
  Invalidate();
}

void ZGraphEditor::InvalidateLayer(ZGraphLayer& layer) {
  if (layer.Overlay != nullptr)
    layer.Overlay->Invalidate();
  else
    Invalidate();
}

void ZGraphEditor::SetFormatX(ValueFormatter formatter) noexcept {
  formatX_ = formatter != nullptr ? formatter : &FormatPercentValue;
}

void ZGraphEditor::SetFormatY(ValueFormatter formatter) noexcept {
  formatY_ = formatter != nullptr ? formatter : &FormatPercentValue;
}

void ZGraphEditor::SetFormatRightY(ValueFormatter formatter) noexcept {
  formatRightY_ = formatter != nullptr ? formatter : &FormatPercentValue;
}

void ZGraphEditor::SetFormatPoint(PointFormatter formatter) noexcept {
  formatPoint_ = formatter != nullptr ? formatter : &FormatPointDefault;
}

void ZGraphEditor::SetPlainMode() {
  zoomerX_->SetVisible(false);
  zoomerY_->SetVisible(false);
  Options &= ~(kZoomerXShown | kZoomerYShown | kBottomLabels | kLeftLabels | kRightLabels |
               kAxisLines);
}

void ZGraphEditor::LinkViewRange(ZViewRange& record) {
  ViewMinX.Bind(&record.MinX);
  ViewMaxX.Bind(&record.MaxX);
  ZBoolRef lockX;
  lockX.Bind(&record.LX);
  zoomerX_->BindLock(lockX, false);
  ViewMinY.Bind(&record.MinY);
  ViewMaxY.Bind(&record.MaxY);
  ZBoolRef lockY;
  lockY.Bind(&record.LY);
  zoomerY_->BindLock(lockY, false);
  Relayout();
  Invalidate();
}

ZGraphEditor::Margins ZGraphEditor::ComputeMargins() {
  if ((Options & (kAxisLines | kBottomLabels | kLeftLabels | kRightLabels)) == 0) return {};
  const int32_t h = ZStyleServices::Scale(*this, kLabelHeight);
  const int32_t w = ZStyleServices::Scale(*this, kLabelWidth);
  Margins m{(Options & kLeftLabels) != 0 ? w + kMarginGap : kMarginGap, kMarginGap, kMarginGap,
            (Options & kBottomLabels) != 0 ? h + kMarginGap : kMarginGap};
  // The right labels start past the plot and are as wide as their text, so the margin holds the
  // widest of them: a longer text would run on under what stands beside the graph (its zoomer).
  if ((Options & kRightLabels) != 0)
    m.right = std::max(w, DefaultRightLabelWidth(clientRect.Height() - m.top - m.bottom)) +
              kMarginGap;
  return m;
}

int32_t ZGraphEditor::DefaultRightLabelWidth(int32_t plotHeight) {
  if (ScaleRightY != nullptr || SecondScaleRightY != nullptr) return 0;
  ZStyle* style = GetPaintStyle();
  ZFont* font = style != nullptr
                    ? style->GetFont(kLabelFont, this, static_cast<uint8_t>(GetPaintState()))
                    : nullptr;
  if (font == nullptr) return 0;
  const DefaultLabelsY labels = DefaultLabelValuesY(false, plotHeight);
  const int32_t n = std::max(labels.n, 1);
  int32_t widest = 0;
  ZString text;
  for (int32_t k = 0; k <= n; ++k) {
    FormatRightY(text, labels.y0 + k * (labels.y1 - labels.y0) / n);
    widest = std::max(widest, font->GetTextWidth(text));
  }
  // The text starts this far past the plot.
  return widest + kRightLabelOffset - kMarginGap;
}

ZGraphEditor::DefaultLabelsY ZGraphEditor::DefaultLabelValuesY(bool left, int32_t plotHeight) {
  const double lo = left ? FullRange.minY : RangeRightY.min;
  const double hi = left ? FullRange.maxY : RangeRightY.max;
  DefaultLabelsY labels{lo, hi, plotHeight / std::max(ZStyleServices::Scale(*this, TickSpacingY), 1)};
  if ((Options & (left ? kLeftLabelsFollowZoom : kRightLabelsFollowZoom)) != 0) {
    labels.y0 = lo + (hi - lo) * ViewMinY.Get();
    labels.y1 = lo + (hi - lo) * ViewMaxY.Get();
  }
  return labels;
}

void ZGraphEditor::FormatAxisY(ZString& out, bool left, double value) {
  if (left)
    FormatY(out, value);
  else
    FormatRightY(out, value);
}

void ZGraphEditor::Relayout() {
  const ZRect client = clientRect;
  const Margins m = ComputeMargins();
  PlotRect = {client.x1 + m.left, client.y1 + m.top, client.x2 - m.right, client.y2 - m.bottom};
  ClipRect = {PlotRect.x1 - kClipGrowth, PlotRect.y1 - kClipGrowth, PlotRect.x2 + kClipGrowth,
              PlotRect.y2 + kClipGrowth};
  LayerArea = {PlotRect.x1 - kClipGrowth, client.y1, client.x2, PlotRect.y2 + kClipGrowth};
  const bool showY = (Options & kZoomerYShown) != 0;
  const bool showX = (Options & kZoomerXShown) != 0;
  zoomerY_->SetVisible(showY);
  zoomerX_->SetVisible(showX);
  if (showX) zoomerX_->SetState(0.0, 1.0, ViewMinX.Get(), ViewMaxX.Get() - ViewMinX.Get(), false);
  if (showY)
    zoomerY_->SetState(0.0, 1.0, 1.0 - ViewMaxY.Get(), ViewMaxY.Get() - ViewMinY.Get(), false);
  for (ZGraphLayer* layer : layers_) {
    layer->UpdateMapping(*this);
    if (layer->Overlay != nullptr) {
      layer->Overlay->position = {LayerArea.x1, LayerArea.y1};
      layer->Overlay->SetSize(LayerArea.Width(), LayerArea.Height());
    }
  }
}

void ZGraphEditor::SyncViewFromZoomers(ZControlEventPayload*) { CopyViewFromZoomers(); }

void ZGraphEditor::CopyViewFromZoomers() {
  const double x = zoomerX_->GetPosition();
  const double y = zoomerY_->GetPosition();
  ViewMinX.Set(x);
  ViewMaxX.Set(x + zoomerX_->GetPage());
  ViewMinY.Set(1.0 - (y + zoomerY_->GetPage()));
  ViewMaxY.Set(1.0 - y);
  // The relayout maps every layer afresh.
  InvalidateArea(visibleRect);
}

void ZGraphEditor::ClearSnapLists() noexcept {
  SnapListX.clear();
  SnapListY.clear();
  snapPreparedX_ = false;
  snapPreparedY_ = false;
}

double ZGraphEditor::Snap(std::vector<double>& list, bool& prepared, double value) {
  if (list.empty()) return value;
  if (!prepared) {
    list.push_back(0.0);
    list.push_back(1.0);
    std::sort(list.begin(), list.end());
    prepared = true;
  }
  // The last position at or below the value (within the tolerance), kept inside the pairs so
  // that values beyond either end use the first or the last pair.
  const auto above = std::upper_bound(list.begin(), list.end(), value + kSnapTolerance);
  const ptrdiff_t last = static_cast<ptrdiff_t>(list.size()) - 2;
  const ptrdiff_t i = std::clamp<ptrdiff_t>((above - list.begin()) - 1, 0, last);
  const double lower = list[static_cast<size_t>(i)];
  const double upper = list[static_cast<size_t>(i) + 1];
  return value - lower < upper - value ? lower : upper;
}

ZPoint ZGraphEditor::GetMinimalClientSize() {
  ZPoint largest{0, 0};
  for (ZGraphLayer* layer : layers_) {
    const ZPoint size = layer->GetMinimalSize(*this);
    largest = {std::max(largest.x, size.x), std::max(largest.y, size.y)};
  }
  const Margins m = ComputeMargins();
  return {std::max(MinimalClientSize.x, m.left + m.right + std::max(largest.x, TickSpacingX)),
          std::max(MinimalClientSize.y,
                   m.top + m.bottom + std::max(largest.y, kMinimalPlotHeight))};
}

void ZGraphEditor::ApplyStyle() {
  ZControl::ApplyStyle();
  Relayout();
}

void ZGraphEditor::InvalidateArea(const ZRect& area) {
  ZControl::InvalidateArea(area);
  Relayout();
}

void ZGraphEditor::ResetToDefaults() {
  ZGraphEditorBase::ResetToDefaults();
  for (ZGraphLayer* layer : layers_) layer->ResetToDefaults(*this);
}

void ZGraphEditor::ExportHelp(ZHelpExportContext& exporter) {
  // Mode 2 leaves the layers' own help out.
  if (HelpExportMode != 2) {
    const ZHelpLevelScope deeper(exporter);
    for (ZGraphLayer* layer : layers_) layer->ExportHelpExtras(*this, exporter);
  }
  ZGraphEditorBase::ExportHelp(exporter);
}

bool ZGraphEditor::StoreControlState(ZXMLItem& node) {
  bool stored = ZControl::StoreControlState(node);
  for (size_t i = 0; i < layers_.size(); ++i) {
    ZXMLItem& sub = *node.GetOrAddSubItem(LayerNodeName(i));
    if (layers_[i]->StoreState(sub))
      stored = true;
    else if (sub.Attributes().Count() == 0 && sub.SubItemCount() == 0)
      node.RemoveSubItem(&sub, false);
  }
  return stored;
}

void ZGraphEditor::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  for (size_t i = 0; i < layers_.size(); ++i) {
    if (ZXMLItem* sub = node.FindSubItem(LayerNodeName(i)); sub != nullptr)
      layers_[i]->LoadState(*sub);
  }
  CopyViewFromZoomers();
}
