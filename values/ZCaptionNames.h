#pragma once
// The name lists of caption descriptions: standard icons, standard bitmaps, standard fonts and
// alignments, each looked up without regard to ASCII case. An empty or unknown name is 0.

#include <cstdint>
#include <span>
#include <string_view>

#include "core/ZString.h"

namespace detail {

// The style's standard icons by number: "left" 0 to "stepsequencer" 137. Any other number is
// no icon.
struct ZStdIconNames {
  static constexpr int32_t kCount = 138;
  static const char* const kNames[kCount];
};

}  // namespace detail

namespace ZCaptionNames {

std::span<const std::string_view> StdIcons() noexcept;
std::span<const std::string_view> StdBitmaps() noexcept;
std::span<const std::string_view> StdFonts() noexcept;
// Values 0 .. 10; 3 and 7 have names of their own that no other value shares.
std::span<const std::string_view> Alignments() noexcept;

// The index of the name in the list, 0 when it is not there.
int32_t Find(std::span<const std::string_view> names, const ZString& name);
// The index of the name in the list, -1 when it is empty or not there.
int32_t IndexOf(std::span<const std::string_view> names, const ZString& name);

}  // namespace ZCaptionNames
