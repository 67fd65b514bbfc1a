#pragma once
// How what is painted combines with the pixels already in the target. An int32 on every
// interface: a value outside 1..26 makes a software drawing operation draw nothing.

#include <array>
#include <cstdint>

using ZBlendMode = int32_t;

namespace ZBlendModes {
inline constexpr ZBlendMode None = 0;
inline constexpr ZBlendMode AlphaBlend = 1;
inline constexpr ZBlendMode Combine = 2;
inline constexpr ZBlendMode Modulate = 3;
inline constexpr ZBlendMode Screen = 4;
inline constexpr ZBlendMode ModulateScreen = 5;
inline constexpr ZBlendMode ScreenModulate = 6;
inline constexpr ZBlendMode Color = 7;
inline constexpr ZBlendMode ColorWithSaturation = 8;
inline constexpr ZBlendMode ColorMulSaturation = 9;
inline constexpr ZBlendMode CopyS = 10;
inline constexpr ZBlendMode CopyV = 11;
inline constexpr ZBlendMode Copy = 12;
inline constexpr ZBlendMode Overlay = 13;
inline constexpr ZBlendMode Invert = 14;
inline constexpr ZBlendMode Add = 15;
inline constexpr ZBlendMode Subtract = 16;
inline constexpr ZBlendMode Average = 17;
inline constexpr ZBlendMode Min = 18;
inline constexpr ZBlendMode Max = 19;
inline constexpr ZBlendMode Lighten = 20;
inline constexpr ZBlendMode Darken = 21;
inline constexpr ZBlendMode Difference = 22;
inline constexpr ZBlendMode IncContrast = 23;
inline constexpr ZBlendMode DecContrast = 24;
inline constexpr ZBlendMode LightenByContrast = 25;
inline constexpr ZBlendMode DarkenByContrast = 26;
inline constexpr ZBlendMode Last = DarkenByContrast;

// True for the modes that draw: (mode - 1) taken as unsigned is at most 25.
constexpr bool Draws(ZBlendMode mode) noexcept {
  return static_cast<uint32_t>(mode) - 1u <= static_cast<uint32_t>(Last - 1);
}
}  // namespace ZBlendModes

// The modes' texts under the key "op" of style descriptions, in value order and closed by a null
// entry, so that a text's position is its value.
extern const std::array<const char*, 28> ZBlendModeNames;
