#pragma once
// ZDrawerClipGuard: a stack object that changes a drawer's clip rectangle for one block and puts
// the clip it found back when the block ends, also when an exception passes.

#include <cstdint>

#include "draw/ZGeometry.h"

class ZDrawer;

class ZDrawerClipGuard {
 public:
  // Saves the drawer's clip, then applies rect as SetClip does.
  ZDrawerClipGuard(ZDrawer& drawer, const ZRect& rect, bool intersect);
  ZDrawerClipGuard(const ZDrawerClipGuard&) = delete;
  ZDrawerClipGuard& operator=(const ZDrawerClipGuard&) = delete;
  ~ZDrawerClipGuard();

  // Starts again from the saved clip: rect (intersected with the saved clip when asked) becomes
  // the drawer's clip unless it is empty; an empty result sets the empty flag and leaves the
  // clip as it is.
  void SetClip(const ZRect& rect, bool intersect);
  // Sets the saved clip back when this guard changed it.
  void Restore();

  // True when the last requested clip left nothing to draw: callers skip their drawing.
  bool IsEmpty() const noexcept { return empty_ != 0; }
  const ZRect& GetSavedClip() const noexcept { return saved_; }

 private:
  ZDrawer* drawer_;
  ZRect saved_;
  uint8_t empty_ = 0;
  uint8_t changed_ = 0;
};
