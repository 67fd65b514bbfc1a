#pragma once
// How a bitmap is laid into a rectangle (skin elements name it by the texts below).

#include <array>
#include <cstdint>

using ZBitmapLayout = uint8_t;

namespace ZBitmapLayouts {
inline constexpr ZBitmapLayout Stretch = 0;   // stretched both ways
inline constexpr ZBitmapLayout HPattern = 1;  // stretched down, repeated across
inline constexpr ZBitmapLayout VPattern = 2;  // stretched across, repeated down
inline constexpr ZBitmapLayout Pattern = 3;   // repeated both ways
inline constexpr ZBitmapLayout Disabled = 4;  // a flag: any value with it draws nothing
}  // namespace ZBitmapLayouts

// "Stretch", "HPattern", "VPattern", "Pattern", "Disabled" (values 0 to 4), closed by a null
// entry.
extern const std::array<const char*, 6> ZBitmapLayoutNames;
