#pragma once
// The name tables of rich-text attributes, looked up without regard to case: alignments, the
// eight standard fonts, the five standard colours, the standard bitmaps and icons (shared with
// captions) and the fifty style metrics.

#include <cstdint>
#include <span>
#include <string_view>

#include "core/ZString.h"

namespace ZRichTextNames {

inline constexpr int32_t kBullet1 = 89;

std::span<const std::string_view> HorizontalAlignments() noexcept;  // "Left", "Center", "Right"
std::span<const std::string_view> VerticalAlignments() noexcept;    // "Top", "Center", "Bottom"
std::span<const std::string_view> Fonts() noexcept;
std::span<const std::string_view> Colors() noexcept;
std::span<const std::string_view> StdBitmaps() noexcept;
std::span<const std::string_view> StdIcons() noexcept;
std::span<const std::string_view> Metrics() noexcept;

// The index of the name, -1 when it is empty or unknown.
int32_t Find(std::span<const std::string_view> names, const ZString& name);

}  // namespace ZRichTextNames
