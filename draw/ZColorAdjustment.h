#pragma once
// ZColorAdjustment: the recolouring settings that travel with a skin image (a colorize colour
// with its brightness treatment, and brightness, contrast, saturation and hue offsets), stored
// as attributes of a document item and named by a key under which the image cache keeps the
// adjusted copy. ZBitmap::ApplyColorAdjustment applies them.

#include <cstdint>

#include "core/ZString.h"

class ZXMLItem;

// How a colorize colour's value moves the pixels' (ZColor::Colorize).
enum ZColorizeAlgorithm : int32_t {
  kFullBrightness = 0,
  kLinearBrightness = 1,
  kBrightnessOnlySaturated = 2,
};

class ZColorAdjustment {
 public:
  static constexpr uint32_t kDefaultColor = 0xFF800000u;

  // Stores the settings that differ from the defaults as attributes of item, or loads every
  // setting from its attribute (the default where there is none).
  void Serialize(bool storing, ZXMLItem& item);
  // The colour as RRGGBBAA, then when enabled the numbers that differ from neutral (all four,
  // 4 decimals each), the two colorize flags and the algorithm.
  void GetKey(ZString& out) const;
  // Whether applying changes anything: enabled, and a visible colour or a number off neutral.
  bool IsActive() const noexcept;
  // Whether any of brightness, contrast, saturation and hue is off neutral.
  bool HasOffsets() const noexcept;

  bool enabled = false;
  uint32_t colorizeColor = kDefaultColor;
  double brightness = 0.0;
  double contrast = 1.0;
  double saturation = 0.0;
  double hue = 0.0;
  bool colorizeSaturation = false;
  bool colorizeBrightness = false;
  int32_t colorizeAlgorithm = kFullBrightness;
};
