#include "editor/rack/ZLiveMeterBar.h"

#include <algorithm>

#include "gui/ZControlFlags.h"

namespace {

// Long enough to read, short enough for a row beside its label.
constexpr ZPoint kLiveMeterSize{160, 12};

}  // namespace

ZLiveMeterBar::ZLiveMeterBar(ZControl* parent, const ZString& id, bool downward)
    : ZMeterBar(parent, id, false, false, -1, 0, 0), downward_(downward) {
  minClientSize = kLiveMeterSize;
  orientation = kHorizontal;
  // A meter only shows: the mouse goes to what lies under it.
  SetFlag(ZControlFlag::HitTestable, false);
  segment_.BindStart(&lower_);
  segment_.BindEnd(&upper_);
  segments.push_back(&segment_);
}

ZLiveMeterBar::~ZLiveMeterBar() = default;

bool ZLiveMeterBar::Show(double position) {
  const double p = position >= 0.0 ? std::min(position, 1.0) : 0.0;
  lower_.store(downward_ ? 1.0 - p : 0.0, std::memory_order_relaxed);
  upper_.store(downward_ ? 1.0 : p, std::memory_order_relaxed);
  if (p == shown_) return false;
  shown_ = p;
  Invalidate();
  return true;
}
