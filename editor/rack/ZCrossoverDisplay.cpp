#include "editor/rack/ZCrossoverDisplay.h"

#include <algorithm>
#include <cmath>

#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLayout.h"
#include "plugin/containers/ZBandLimitParameter.h"
#include "views/graph/ZGraphEditor.h"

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

ZCrossoverDisplay::ZCrossoverDisplay(
    ZControl& slot, const std::vector<std::unique_ptr<ZBandLimitParameter>>& limits) {
  editor_ = new ZGraphEditor(&slot, ZString("Crossover"));  // a child: the slot owns it
  editor_->SetFlag(ZControlFlag::Visible, true);
  editor_->minClientSize = kCrossoverGraphSize;
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*editor_);
  for (const auto& limit : limits) {
    auto& marker = *markers_.emplace_back(std::make_unique<Marker>(*limit));
    marker.OnChange.AddListener(this, &ZCrossoverDisplay::OnMarkerMoved);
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

ZCrossoverDisplay::~ZCrossoverDisplay() { editor_->AxisScaleX = nullptr; }

ZControl& ZCrossoverDisplay::View() const { return *editor_; }

void ZCrossoverDisplay::Tick() {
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

void ZCrossoverDisplay::OnMarkerMoved(ZGraphLayerPayload* payload) {
  for (const auto& marker : markers_) {
    if (payload == nullptr || payload->layer != marker.get()) continue;
    marker->Limit.GetValue().Set(marker->Store);
    marker->Limit.NotifyChanged(true, false, true);
  }
}
