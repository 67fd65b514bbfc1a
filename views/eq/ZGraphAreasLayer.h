#pragma once
// ZGraphAreasLayer: paints an equaliser graph's named frequency areas (ZGraphAreas) as boxes in
// rows over the plot, from the bottom edge up or from the top edge down, optionally with the row
// order turned over and the rows in use stretched to the plot's height; each box is filled in
// its colour, outlined and labelled with its name.
//
// Threads: [GUI thread] paints, holding the areas' lock, which their store holds too.

#include <cstdint>
#include <vector>

#include "views/graph/ZGraphLayer.h"

class ZGraphAreas;

class ZGraphAreasLayer : public ZGraphLayer {
 public:
  explicit ZGraphAreasLayer(ZGraphAreas& areas) noexcept : Areas(areas) {}

  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

  ZGraphAreas& Areas;

 private:
  // Each area's row as this paint places it.
  std::vector<int32_t> paintRows_;
};
