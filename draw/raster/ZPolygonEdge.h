#pragma once

#include <cstdint>

#include "draw/ZGeometry.h"

// One non-horizontal edge of a polygon fill. currentX: x on the row being filled, 16.16; on
// entry topX << 16. direction: +1 when the outline runs down along the edge, -1 when it runs up.
struct ZPolygonEdge {
  int32_t currentX;
  int32_t topX;
  int32_t topY;
  int32_t bottomX;
  int32_t bottomY;
  int32_t direction;

  // The edge from -> to in the outline's direction; from.y != to.y.
  static ZPolygonEdge Between(ZPoint from, ZPoint to) noexcept {
    const bool down = from.y < to.y;
    const ZPoint& top = down ? from : to;
    const ZPoint& bottom = down ? to : from;
    return ZPolygonEdge{static_cast<int32_t>(static_cast<uint32_t>(top.x) << 16), top.x, top.y,
                        bottom.x, bottom.y, down ? 1 : -1};
  }

  bool operator==(const ZPolygonEdge&) const = default;
};
