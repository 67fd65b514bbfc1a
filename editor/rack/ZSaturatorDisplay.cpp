#include "editor/rack/ZSaturatorDisplay.h"

#include "modules/dynamics/ZSaturator.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kSaturatorGraphSize{240, 240};

}  // namespace

ZSaturatorDisplay::ZSaturatorDisplay(ZControl& slot, const ZSaturator& saturator)
    : ZGraphDisplay(slot, "Saturation", kSaturatorGraphSize),
      saturator_(saturator),
      curve_(&saturator) {
  editor_->AddLayer(curve_, true);
}

// The layer leaves the editor, which the slot tears down later.
ZSaturatorDisplay::~ZSaturatorDisplay() = default;

void ZSaturatorDisplay::Tick() {
  const int32_t type = saturator_.GetDisplayType();
  const double limit = saturator_.GetDisplayLimit();
  if (type == shownType_ && limit == shownLimit_) return;
  shownType_ = type;
  shownLimit_ = limit;
  editor_->Invalidate();
}
