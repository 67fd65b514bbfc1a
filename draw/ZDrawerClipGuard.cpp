#include "draw/ZDrawerClipGuard.h"

#include <algorithm>

#include "draw/ZDrawer.h"

ZDrawerClipGuard::ZDrawerClipGuard(ZDrawer& drawer, const ZRect& rect, bool intersect)
    : drawer_(&drawer), saved_(drawer.GetClipRect()) {
  SetClip(rect, intersect);
}

ZDrawerClipGuard::~ZDrawerClipGuard() { Restore(); }

void ZDrawerClipGuard::SetClip(const ZRect& rect, bool intersect) {
  ZRect clip = rect;
  if (intersect) {
    clip = {std::max(clip.x1, saved_.x1), std::max(clip.y1, saved_.y1),
            std::min(clip.x2, saved_.x2), std::min(clip.y2, saved_.y2)};
  }
  if (clip.IsEmpty()) {
    empty_ = 1;
    return;
  }
  empty_ = 0;
  changed_ = 1;
  drawer_->SetClipRect(clip);
}

void ZDrawerClipGuard::Restore() {
  if (changed_ == 0) return;
  changed_ = 0;
  drawer_->SetClipRect(saved_);
}
