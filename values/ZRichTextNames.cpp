#include "values/ZRichTextNames.h"

#include <array>

#include "values/ZCaptionNames.h"

namespace {

constexpr std::array<std::string_view, 3> kHorizontal = {"Left", "Center", "Right"};
constexpr std::array<std::string_view, 3> kVertical = {"Top", "Center", "Bottom"};

// Captions list the eight fonts, then the five colours.
constexpr size_t kFontCount = 8;
constexpr size_t kColorCount = 5;

constexpr std::array<std::string_view, 50> kMetrics = {"XSpaceInZContent",
                                                       "YSpaceInZContent",
                                                       "XBorderInZContent",
                                                       "YBorderInZContent",
                                                       "DefLayoutSpace",
                                                       "DefGridLayoutSpace",
                                                       "ScrollerLayoutSpace",
                                                       "LabelSpace",
                                                       "DefaultListBoxItemHeight",
                                                       "ListBoxItemCheckBoxSize",
                                                       "DefaultTreeItemHeight",
                                                       "TreeItemCheckBoxSize",
                                                       "TabSetLeftSize",
                                                       "TabSetRightSize",
                                                       "TabSetOverlapSize",
                                                       "MenuBarLeftSize",
                                                       "MenuBarRightSize",
                                                       "MenuBarOverlapSize",
                                                       "MaxStdIconSizeX",
                                                       "MaxStdIconSizeY",
                                                       "MaxStdBitmapSizeX",
                                                       "MaxStdBitmapSizeY",
                                                       "HSplitterSize",
                                                       "VSplitterSize",
                                                       "WindowBorderSizeX",
                                                       "WindowBorderSizeY",
                                                       "NoColor2ForTextAndShapes",
                                                       "AutoColorInvertLimit",
                                                       "AutoColorInvertPhysical",
                                                       "BarMeterLineSize",
                                                       "BarMeterAlpha",
                                                       "BarMeterBackgroundAlpha",
                                                       "BarMeterColorize",
                                                       "BarMeterMinLightness",
                                                       "SelectorGradient",
                                                       "SelectorAlpha",
                                                       "ValueButtonAlpha",
                                                       "ValueButtonColorize",
                                                       "GraphGridAlpha",
                                                       "GraphGridSmallAlpha",
                                                       "GraphUnitsAlpha",
                                                       "PointGraphAlpha",
                                                       "PointGraphAxisAlpha",
                                                       "UnitAlphaValueButton",
                                                       "UnitAlphaSwitcher",
                                                       "UnitAlphaTracker",
                                                       "UnitAlphaProgressBar",
                                                       "UnitColorizeValueButton",
                                                       "UnitColorizeSwitcher",
                                                       "UnitColorizeTracker"};

}  // namespace

namespace ZRichTextNames {

std::span<const std::string_view> HorizontalAlignments() noexcept { return kHorizontal; }
std::span<const std::string_view> VerticalAlignments() noexcept { return kVertical; }
std::span<const std::string_view> Fonts() noexcept {
  return ZCaptionNames::StdFonts().subspan(0, kFontCount);
}
std::span<const std::string_view> Colors() noexcept {
  return ZCaptionNames::StdFonts().subspan(kFontCount, kColorCount);
}
std::span<const std::string_view> StdBitmaps() noexcept { return ZCaptionNames::StdBitmaps(); }
std::span<const std::string_view> StdIcons() noexcept { return ZCaptionNames::StdIcons(); }
std::span<const std::string_view> Metrics() noexcept { return kMetrics; }

int32_t Find(std::span<const std::string_view> names, const ZString& name) {
  return ZCaptionNames::IndexOf(names, name);
}

}  // namespace ZRichTextNames
