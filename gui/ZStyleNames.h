#pragma once
// The names by which style, control and skin descriptions choose one of a style's fonts,
// standard colours and bitmaps, a control type or a caption size; the position of a name is its
// index.

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

struct ZStyleNames {
  static constexpr const char* kFonts[] = {"normal", "bold",   "italic", "small",
                                           "large1", "large2", "large3", "large4"};
  static constexpr const char* kStdColors[] = {"text", "shape", "red", "green", "blue"};
  static constexpr const char* kStdBitmaps[] = {"yes", "no", "notice", "question", "exclamation"};
  static constexpr const char* kControlTypes[] = {
      "empty",      "nobackground", "window",   "panel",    "control",
      "display",    "editor",       "static",   "button",   "captionbutton",
      "checkbox",   "tracker",      "vtracker", "rotator",  "knob",
      "hscrollbar", "vscrollbar",   "edit",     "switcher", "value",
      "selector",   "progressbar",  "tabset",   "menu",     "menubar"};
  static constexpr const char* kCaptionTypes[] = {"none", "small", "normal", "large"};
};

// The names of lists, one after the other, as views (what the description reader looks up).
template <size_t... N>
constexpr std::array<std::string_view, (N + ...)> ZNameViews(const char* const (&... lists)[N]) {
  std::array<std::string_view, (N + ...)> views{};
  auto at = views.begin();
  ((at = std::copy(std::begin(lists), std::end(lists), at)), ...);
  return views;
}

// What a control's "font" attribute names: a font, or after the fonts a standard colour.
inline constexpr auto kStyleFontAndColorNames =
    ZNameViews(ZStyleNames::kFonts, ZStyleNames::kStdColors);
