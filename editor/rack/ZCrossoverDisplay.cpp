#include "editor/rack/ZCrossoverDisplay.h"

#include <algorithm>
#include <cmath>

#include "editor/rack/ZAnalyzerCurves.h"
#include "gui/ZControlFlags.h"
#include "gui/ZInputEvent.h"
#include "gui/layouts/ZLayout.h"
#include "plugin/containers/ZBandLimitParameter.h"
#include "views/graph/ZGraphEditor.h"
#include "widgets/dialogs/ZValueTextDialog.h"

namespace {

constexpr ZPoint kCrossoverGraphSize{480, 160};

double LimitLow(const ZBandLimitParameter& limit) { return limit.GetValue().GetMin(); }
double LimitHigh(const ZBandLimitParameter& limit) { return limit.GetValue().GetMax(); }

}  // namespace

ZCrossoverDisplay::Marker::Marker(ZBandLimitParameter& limit) : Limit(limit) {
  Store = limit.GetValue().Get();
  Value = &Store;
}

double ZCrossoverDisplay::Marker::ValueToAxis(double value) {
  return (value - LimitLow(Limit)) / (LimitHigh(Limit) - LimitLow(Limit));
}

double ZCrossoverDisplay::Marker::AxisToValue(double position) {
  return LimitLow(Limit) + position * (LimitHigh(Limit) - LimitLow(Limit));
}

ZString ZCrossoverDisplay::Marker::FormatValue(double value) {
  return Limit.NormalizedToText(Limit.GetValue().ValueToNormalized(value));
}

int32_t ZCrossoverDisplay::Marker::OnEvent(ZGraphEditor& editor, ZInputEvent& event) {
  if (event.type == ZInputEvent::kLeftDoubleClick && ToolRequested) {
    const ZPoint p{event.point.x - editor.windowPosition.x,
                   event.point.y - editor.windowPosition.y};
    if (GetCursorAt(editor, p, 0) >= 0) {
      ToolRequested(*this);
      return 1;
    }
  }
  return ZGraphMarkerX::OnEvent(editor, event);
}

ZCrossoverDisplay::ZCrossoverDisplay(
    ZControl& slot, const std::vector<std::unique_ptr<ZBandLimitParameter>>& limits,
    ZSpectrumAnalyzer* analyzer) {
  editor_ = new ZGraphEditor(&slot, ZString("Crossover"));  // a child: the slot owns it
  editor_->SetFlag(ZControlFlag::Visible, true);
  editor_->minClientSize = kCrossoverGraphSize;
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*editor_);
  // First, so that the spectrum lies under the markers.
  if (analyzer != nullptr) curves_ = std::make_unique<ZAnalyzerCurves>(*editor_, *analyzer);
  for (const auto& limit : limits) {
    auto& marker = *markers_.emplace_back(std::make_unique<Marker>(*limit));
    marker.OnChange.AddListener(this, &ZCrossoverDisplay::OnMarkerMoved);
    marker.ToolRequested = [this](Marker& m) { OpenToolWindow(m); };
    editor_->AddLayer(marker, markers_.size() == 1);
  }
  // The markers span log10 20 Hz .. 20 kHz: a frequency axis, unless a presentation shows the
  // limits in other terms. The vertical axis means nothing here.
  const bool frequencies = std::all_of(limits.begin(), limits.end(), [](const auto& limit) {
    return limit->GetPresentation() == nullptr;
  });
  if (frequencies) editor_->AxisScaleX = &frequencyScale_;
  editor_->Options &= ~ZGraphEditor::kLeftLabels;
}

ZCrossoverDisplay::~ZCrossoverDisplay() {
  toolWindow_.reset();
  editor_->AxisScaleX = nullptr;
}

bool ZCrossoverDisplay::IsAttached() const { return curves_ != nullptr && curves_->IsAttached(); }

ZControl& ZCrossoverDisplay::View() const { return *editor_; }

void ZCrossoverDisplay::Tick() {
  if (curves_ != nullptr) curves_->Tick();
  bool moved = false;
  for (const auto& marker : markers_) {
    const double value = marker->Limit.GetValue().Get();
    if (marker->DragPointer < 0 && value != marker->Store) {
      marker->Store = value;
      moved = true;
    }
  }
  if (moved) editor_->Invalidate();
}

void ZCrossoverDisplay::OpenToolWindow(Marker& marker) {
  ZBandLimitParameter& limit = marker.Limit;
  ZNormalizedValue* value = limit.GetValueObject();
  if (value == nullptr) return;
  ZValueTextRequest request;
  request.name = ZString("ValueByText");
  request.prompt = ZString("Enter new value : ");
  request.prompt.Append(limit.GetName(false));
  // In the limit's own terms: a presentation's while the crossover does not split by frequency.
  request.initialText = limit.NormalizedToText(limit.GetValue().GetNormalized());
  request.value = value;
  request.entered = [&limit](const ZString& text) {
    double normalized = 0.0;
    if (limit.ReadNormalizedText(text, normalized) && limit.GetValue().SetNormalized(normalized))
      limit.NotifyChanged(true, false, true);
  };
  toolWindow_.reset();
  toolWindow_ = ZValueTextDialog::Open(*editor_, request);
}

void ZCrossoverDisplay::OnMarkerMoved(ZGraphLayerPayload* payload) {
  for (const auto& marker : markers_) {
    if (payload == nullptr || payload->layer != marker.get()) continue;
    marker->Limit.GetValue().Set(marker->Store);
    marker->Limit.NotifyChanged(true, false, true);
  }
}
