#pragma once
// The record that the drawer's line operations take: colour, width and blend mode. The software
// drawer draws every line one pixel wide and never reads the width.

#include <cstdint>

#include "draw/blend/ZBlendMode.h"

struct ZPen {
  uint32_t color = 0xFF000000u;
  int32_t width = 1;
  ZBlendMode mode = ZBlendModes::AlphaBlend;
};
