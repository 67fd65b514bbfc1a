#include "editor/rack/ZSurgePressDisplay.h"

#include <algorithm>
#include <cmath>

#include "modules/dynamics/ZSurgePress.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kSurgePressGraphSize{320, 320};

}  // namespace

ZSurgePressDisplay::ZSurgePressDisplay(ZControl& slot, ZSurgePress& press)
    : ZGraphDisplay(slot, "Transfer", kSurgePressGraphSize), press_(press) {
  curve_ = std::make_unique<ZEnvelopeGraph>();
  curve_->CreateOwnEnvelope();
  curve_->Name = ZString("Transfer curve");
  curve_->Flags &= static_cast<uint8_t>(~ZGraphLayer::kInteractive);
  editor_->AddLayer(*curve_, false);
  FollowCurve();
  for (int32_t k = 0; k < kThresholds; ++k) {
    auto& line = thresholds_[static_cast<size_t>(k)];
    line = std::make_unique<ZSurgePressThresholdLayer>(press.Processors[k].Threshold);
    line->Name = ZString::FromInteger(k + 1, 10, 0, u' ');
    editor_->AddLayer(*line, k == 0);
  }
  level_ = std::make_unique<ZSurgePressLevelLayer>(press);
  level_->Flags &= static_cast<uint8_t>(~ZGraphLayer::kInteractive);
  editor_->AddLayer(*level_, false);
  editor_->AxisScaleX = &inputScale_;
  editor_->AxisScaleY = &outputScale_;
}

ZSurgePressDisplay::~ZSurgePressDisplay() {
  // Each layer leaves the editor as it goes; the lines drop their change listeners first.
  for (auto& line : thresholds_) line.reset();
  level_.reset();
  curve_.reset();
  editor_->AxisScaleX = editor_->AxisScaleY = nullptr;  // the editor outlives the scales
}

void ZSurgePressDisplay::FollowCurve() {
  const ZPublishedEnvelope& published = press_.PublishedTransferCurve();
  if (published.Revision() == curveRevision_) return;
  ZEnvelope& shown = *curve_->GetEnvelope();
  curveRevision_ = published.Read(shown);
  for (int32_t i = 0; i < shown.GetPointCount(); ++i) {
    ZControlPoint& point = shown.GetPoint(i);
    point.x = std::sqrt(std::max(point.x, 0.0));
    point.y = std::sqrt(std::max(point.y, 0.0));
  }
}

void ZSurgePressDisplay::Tick() {
  FollowCurve();
  for (const auto& line : thresholds_) line->Follow();
  // The level marks move with the audio, so the graph repaints at every tick.
  editor_->Invalidate();
}
