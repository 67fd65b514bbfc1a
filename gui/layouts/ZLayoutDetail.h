#pragma once

// What every layout kind asks of its controls.

#include <algorithm>
#include <cstdint>

#include "gui/ZControl.h"
#include "gui/ZStyleServices.h"

namespace layout_detail {

inline bool Shown(const ZControl* c) { return c != nullptr && c->HasFlag(ZControlFlag::Visible); }
inline bool IsPlastic(const ZControl& c) { return c.HasFlag(ZControlFlag::Plastic); }

inline int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
// Integer division toward zero; 0 for a zero divisor.
inline int32_t Div(int64_t a, int64_t b) { return b == 0 ? 0 : Clamp32(a / b); }
// Rounded up, for positive b.
inline int32_t CeilDiv(int64_t a, int64_t b) { return Clamp32((a + b - 1) / b); }

// A plastic control's outer width for an outer height, and its height for a width.
inline int32_t PlasticWidth(ZControl& c, int32_t height) {
  const int32_t client = ZStyleServices::ClientFromOuter(c, ZStyleServices::kVertical, height);
  return ZStyleServices::OuterFromClient(c, ZStyleServices::kHorizontal, c.ComputePlasticSize(1, client));
}
inline int32_t PlasticHeight(ZControl& c, int32_t width) {
  const int32_t client = ZStyleServices::ClientFromOuter(c, ZStyleServices::kHorizontal, width);
  return ZStyleServices::OuterFromClient(c, ZStyleServices::kVertical, c.ComputePlasticSize(0, client));
}

}  // namespace layout_detail
