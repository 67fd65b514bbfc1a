#pragma once
// Saturating arithmetic of rich-text layout: heights and widths are summed and shared out over
// trees that markup shapes, so no step may overflow.

#include <algorithm>
#include <climits>
#include <cstdint>

namespace ZRichTextArithmetic {

inline int32_t Clamp(int64_t value) noexcept {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}
inline int32_t Add(int32_t a, int32_t b) noexcept { return Clamp(int64_t{a} + b); }
inline int32_t Sub(int32_t a, int32_t b) noexcept { return Clamp(int64_t{a} - b); }
// a x percent / 100, truncating toward zero.
inline int32_t Percent(int32_t a, int32_t percent) noexcept {
  return Clamp(int64_t{a} * percent / 100);
}
// The count of coordinates from low to high: high - low + 1.
inline int32_t Span(int32_t low, int32_t high) noexcept { return Clamp(int64_t{high} - low + 1); }
// ceil(a x 100 / percent), percent > 0.
inline int32_t NeededFor(int32_t a, int32_t percent) noexcept {
  return Clamp((int64_t{a} * 100 + percent - 1) / percent);
}
// The right edge of text laid out from x1 to x2. Text squeezed below nothing lays out as in no
// width: lines placed against a width saturated at the limit would overflow.
inline int32_t TextRight(int32_t x1, int32_t x2) noexcept { return std::max(x2, Sub(x1, 1)); }

}  // namespace ZRichTextArithmetic
