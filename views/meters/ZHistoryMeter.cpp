#include "views/meters/ZHistoryMeter.h"

#include "modulation/ZLevelHistorySource.h"
#include "views/meters/ZMeterGraphView.h"

ZHistoryMeter::ZHistoryMeter(const ZString& meterName) : ZMeter(meterName) {}

ZHistoryMeter::~ZHistoryMeter() = default;

void ZHistoryMeter::UpdateLayout() { layer_.SetVisible(active && visible); }

void ZHistoryMeter::ResetSource() {
  if (historySource != nullptr) historySource->ClearHistory();
}

void ZHistoryMeter::AttachToGraph(ZMeterGraphView& view) {
  layer_.historyRecord = &first_;
  layer_.secondRecord = &second_;
  layer_.options |= ZMeterCurveLayer::kSecondCurve;
  view.AddLayer(layer_, 2);
}

void ZHistoryMeter::RefreshHistory() {
  if (historySource == nullptr) return;
  historySource->UpdateChildren(historySource->GetOwner() != nullptr
                                    ? historySource->GetOwner()->samplesPerPixel.load()
                                    : 1);
  layer_.historyPosition = historySource->CopyHistory(0, first_);
  layer_.secondPosition = historySource->CopyHistory(1, second_);
  layer_.CopyHistory();
}
