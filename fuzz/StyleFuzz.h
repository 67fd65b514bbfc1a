#pragma once
// The style targets' shared step: a style given settings and initialised answers within its
// tables (every metric, one text in every font).

#include <cstdint>

#include "core/ZException.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"

// Applies the settings and initialises the style, then asks it for every metric and font;
// false when the settings or the style's resources were refused with a ZException.
inline bool InitialiseAndAskStyle(ZStyle& style, const ZXMLItem& settings) {
  try {
    style.ApplySettings(settings);
    style.Initialize(nullptr);
  } catch (const ZException&) {
    return false;
  }
  for (int32_t i = -1; i <= ZStyle::kMetricCount; ++i) (void)style.GetMetric(i);
  for (int32_t i = 0; i < ZStyle::kFontCount; ++i)
    (void)style.GetFont(i, nullptr, 1)->GetTextWidth(ZString("Ag"));
  return true;
}
