#include "editor/rack/ZSurgePressDisplay.h"

#include "modules/dynamics/ZSurgePress.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kSurgePressGraphSize{320, 320};

}  // namespace

ZSurgePressDisplay::ZSurgePressDisplay(ZControl& slot, ZSurgePress& press)
    : ZGraphDisplay(slot, "Transfer", kSurgePressGraphSize) {
  for (int32_t k = 0; k < kThresholds; ++k) {
    auto& line = thresholds_[static_cast<size_t>(k)];
    line = std::make_unique<ZSurgePressThresholdLayer>(press.Processors[k].Threshold);
    line->Name = ZString::FromInteger(k + 1, 10, 0, u' ');
    editor_->AddLayer(*line, k == 0);
  }
  level_ = std::make_unique<ZSurgePressLevelLayer>(press);
  level_->Flags &= static_cast<uint8_t>(~ZGraphLayer::kInteractive);
  editor_->AddLayer(*level_, false);
}

ZSurgePressDisplay::~ZSurgePressDisplay() {
  // Each layer leaves the editor as it goes; the lines drop their change listeners first.
  for (auto& line : thresholds_) line.reset();
  level_.reset();
}

void ZSurgePressDisplay::Tick() {
  for (const auto& line : thresholds_) line->Follow();
  // The level marks move with the audio, so the graph repaints at every tick.
  editor_->Invalidate();
}
