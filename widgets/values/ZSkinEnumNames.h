#pragma once
// The fixed name lists of the enumerated values that GUI descriptions declare: standard icons,
// bitmaps, cursors, fonts and colours, object alignments, languages, countries, control types,
// caption sizes, modal results and check-box states. The position of a name is its item.

#include <cstdint>

#include "gui/ZStyleNames.h"
#include "values/ZCaptionNames.h"  // the standard icon names

namespace detail {

struct ZStdBitmapNames {
  static constexpr const auto& kNames = ZStyleNames::kStdBitmaps;
};
// Cursor items 14 and 15 are cursor kinds without a name.
struct ZStdCursorNames {
  static constexpr int32_t kItemCount = 16;
  static const char* const kNames[14];
};
struct ZStdFontNames {
  static constexpr const auto& kNames = ZStyleNames::kFonts;
};
struct ZStdColorNames {
  static constexpr int32_t kFallback = 1;
  static constexpr const auto& kNames = ZStyleNames::kStdColors;
};
struct ZHorizontalLayoutNames {
  static constexpr int32_t kFallback = 1;
  static const char* const kNames[3];
};
struct ZVerticalLayoutNames {
  static constexpr int32_t kFallback = 1;
  static const char* const kNames[3];
};
struct ZLanguageNames {
  static constexpr int32_t kFallback = 31;
  static const char* const kNames[142];
};
struct ZCountryNames {
  static const char* const kNames[241];
};
struct ZControlTypeNames {
  static constexpr int32_t kFallback = 2;
  static constexpr const auto& kNames = ZStyleNames::kControlTypes;
};
struct ZCaptionTypeNames {
  static constexpr const auto& kNames = ZStyleNames::kCaptionTypes;
};
struct ZModalValueNames {
  static const char* const kNames[5];
};
struct ZCheckBoxStateNames {
  static const char* const kNames[3];
};

}  // namespace detail
