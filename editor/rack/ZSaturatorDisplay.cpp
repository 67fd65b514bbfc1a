#include "editor/rack/ZSaturatorDisplay.h"

#include "modules/dynamics/ZSaturator.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kSaturatorGraphSize{240, 240};
constexpr uint32_t kSaturatorLevelColor = 0x80FFFFFFu;

}  // namespace

ZSaturatorDisplay::ZSaturatorDisplay(ZControl& slot, ZSaturator& saturator)
    : ZGraphDisplay(slot, "Saturation", kSaturatorGraphSize),
      saturator_(saturator),
      curve_(&saturator) {
  editor_->AddLayer(curve_, true);
  levelShown_ = saturator_.GetContext().levelDisplay;
  if (!levelShown_) return;
  level_.Name = ZString("Level");
  level_.Color = kSaturatorLevelColor;
  level_.Opacity = 1.0f;
  level_.Flags &= static_cast<uint8_t>(~(ZGraphLayer::kInteractive | ZGraphLayer::kShowName));
  levelValue_ = saturator_.GetSmoothedInputLevel();
  level_.Value = &levelValue_;
  editor_->AddLayer(level_, false);
  saturator_.SetLevelShown(true);
}

// The layers leave the editor, which the slot tears down later.
ZSaturatorDisplay::~ZSaturatorDisplay() {
  if (levelShown_) saturator_.SetLevelShown(false);
}

void ZSaturatorDisplay::Tick() {
  bool moved = false;
  if (levelShown_) {
    const double level = saturator_.GetSmoothedInputLevel();
    moved = level != levelValue_;
    levelValue_ = level;
  }
  const int32_t type = saturator_.GetDisplayType();
  const double limit = saturator_.GetDisplayLimit();
  if (type == shownType_ && limit == shownLimit_ && !moved) return;
  shownType_ = type;
  shownLimit_ = limit;
  editor_->Invalidate();
}
