#pragma once
// The stored pieces of an analyser's settings that other owners reuse: the look of one curve
// kind (ZAnalyzerCurveDisplay), a 1024-point curve kept as an item's binary value, and the list
// of five level colours. Colours are 0xAARRGGBB; an alpha byte of 0 keeps the layer's automatic
// colour.

#include <array>
#include <cstdint>

struct ZStoreContext;

struct ZAnalyzerCurveDisplay {
  ZAnalyzerCurveDisplay() = default;
  ZAnalyzerCurveDisplay(uint32_t color0, uint32_t color1)
      : Color0(color0), Color1(color1), DefaultColor0(color0), DefaultColor1(color1) {}

  // Keys written only when they differ from the load defaults (fill and line 1, width 1, the
  // truths off, the colours their defaults); a stored value now at its default is removed.
  void Store(const ZStoreContext& context);

  float Fill = 1.0f;
  float Line = 1.0f;
  int32_t LineWidth = 1;
  bool Peaks = false;
  bool ShowColorValues = false;
  bool ShowColorValuesFill = false;
  uint32_t Color0 = 0;
  uint32_t Color1 = 0;
  uint32_t DefaultColor0 = 0;
  uint32_t DefaultColor1 = 0;
};

inline constexpr int32_t kSpectrumCurvePoints = 1024;

// Storing makes the item's value a zlib-compressed buffer of the 1024 curve values as
// little-endian 32-bit floats. Loading reads compressed and plain buffers alike: 4096 bytes give
// the values; another length of at least 4 bytes gives length/4 values resampled to 1024 points;
// under 4 bytes (or no value) leaves the curve as it was. A value of more than 4096 bytes, or
// one holding a value that is not a finite number, is refused with ZException and the curve
// stays as it was.
void StoreSpectrumCurve(float* curve, const ZStoreContext& context);
// The count values of source as 1024 points in destination (linear, both ends kept); source and
// destination may be the same array, which then holds max(count, 1024) values. A count of 1
// gives 1024 copies; source is changed when count is above 1024.
void ResampleSpectrumCurve(float* source, int32_t count, float* destination);

using ZLevelColorList = std::array<uint32_t, 5>;
inline constexpr ZLevelColorList kDefaultLevelColors = {0x00000000u, 0xFF143C78u, 0xFFBE6E00u,
                                                        0xFFFFBE00u, 0xFFFFFFFFu};
// "Color0".."Color4": storing writes all five; loading keeps a colour whose key is missing.
void StoreColorList(ZLevelColorList& colors, const ZStoreContext& context);
