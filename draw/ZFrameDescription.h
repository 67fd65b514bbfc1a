#pragma once
// A skin frame: a filled area (plain or a two-colour gradient) inside an outline of a line
// width, with its corners shaped by a corner type. Painted by ZDrawer::PaintFrame.

#include <array>
#include <cstdint>

#include "draw/ZGeometry.h"
#include "draw/ZGradientType.h"
#include "draw/blend/ZBlendMode.h"

using ZFrameCornerType = int32_t;

namespace ZFrameCornerTypes {
inline constexpr ZFrameCornerType Normal = 0;
inline constexpr ZFrameCornerType Round = 1;
inline constexpr ZFrameCornerType RoundExterior = 2;
inline constexpr ZFrameCornerType RoundLeftLine = 3;
inline constexpr ZFrameCornerType RoundRightLine = 4;
inline constexpr ZFrameCornerType RoundLeftRightLine = 5;
inline constexpr ZFrameCornerType RoundTopLine = 6;
inline constexpr ZFrameCornerType RoundBottomLine = 7;
inline constexpr ZFrameCornerType RoundTopBottomLine = 8;
inline constexpr ZFrameCornerType Triangle = 9;
inline constexpr ZFrameCornerType TriangleExterior = 10;
}  // namespace ZFrameCornerTypes

// The texts under the key "cornertype" of style descriptions, in value order and closed by a
// null entry.
extern const std::array<const char*, 12> ZFrameCornerTypeNames;

struct ZFrameDescription {
  ZRect rect;  // the frame's outer bounds, inclusive
  ZBlendMode outlineMode = ZBlendModes::None;
  ZBlendMode fillMode = ZBlendModes::None;
  int32_t lineWidth = 0;   // b: the outline's thickness in pixels
  int32_t cornerSize = 0;  // d: the radius of "Round", the cut of "Triangle"
  // A colour of alpha 0 leaves its part out; the second fill colour's alpha is not looked at.
  uint32_t outlineColor = 0;
  uint32_t fillColor = 0;
  // Equal to the fill colour for a plain fill, else the gradient's second colour.
  uint32_t secondFillColor = 0;
  ZGradientType gradientType = ZGradientTypes::Vertical;
  ZFrameCornerType cornerType = ZFrameCornerTypes::Normal;
};
