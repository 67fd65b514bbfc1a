#pragma once

// ZViewRange: the zoom of a graph display kept by the display's owner, so that it outlives the
// editor and is saved with the owner's settings. Each field is the visible fraction 0..1 of the
// full range on one axis (y grows upwards); LX and LY hold the zoomers' locks.

#include <cstdint>

#include "core/ZString.h"

struct ZStoreContext;

struct ZViewRange {
  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
  bool LX = false;
  bool LY = false;

  // Stores or loads the sub-node `name` of the context's item ("Zoom" for every owner). Only
  // what differs from the defaults is written, and a sub-node left empty is removed. A load
  // keeps every fraction inside 0..1 with each maximum above its minimum.
  void Store(const ZStoreContext& context, const ZString& name);
};
