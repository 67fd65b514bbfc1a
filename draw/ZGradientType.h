#pragma once
// The two-colour gradients that skin frames fill with.

#include <array>
#include <cstdint>

using ZGradientType = int32_t;

namespace ZGradientTypes {
inline constexpr ZGradientType Vertical = 0;
inline constexpr ZGradientType VerticalInverted = 1;
inline constexpr ZGradientType VerticalDouble = 2;
inline constexpr ZGradientType VerticalDoubleInverted = 3;
inline constexpr ZGradientType Horizontal = 4;
inline constexpr ZGradientType HorizontalInverted = 5;
inline constexpr ZGradientType HorizontalDouble = 6;
inline constexpr ZGradientType HorizontalDoubleInverted = 7;
}  // namespace ZGradientTypes

// The texts under the key "gradienttype" of style descriptions, in value order and closed by a
// null entry.
extern const std::array<const char*, 9> ZGradientTypeNames;
