#pragma once
// The clip rectangle of a skin control's paint: narrowed for a part, restored on every way out.

#include <algorithm>

#include "draw/ZDrawer.h"

class ZSkinClip {
 public:
  explicit ZSkinClip(ZDrawer& drawer) : drawer_(drawer), saved_(drawer.GetClipRect()) {}
  ZSkinClip(const ZSkinClip&) = delete;
  ZSkinClip& operator=(const ZSkinClip&) = delete;
  ~ZSkinClip() { drawer_.SetClipRect(saved_); }

  // Clips to the part of the saved rectangle inside rect; false (nothing set) when that is empty.
  bool Narrow(const ZRect& rect) {
    const ZRect clipped{std::max(saved_.x1, rect.x1), std::max(saved_.y1, rect.y1),
                        std::min(saved_.x2, rect.x2), std::min(saved_.y2, rect.y2)};
    if (clipped.IsEmpty()) return false;
    drawer_.SetClipRect(clipped);
    return true;
  }

 private:
  ZDrawer& drawer_;
  ZRect saved_;
};
