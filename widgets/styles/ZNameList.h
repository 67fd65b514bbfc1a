#pragma once
// ZNameList: a fixed list of names (the enumerations of style descriptions) looked up by text,
// ignoring ASCII case and Latin accents. The index of a name is its value.

#include <cstdint>
#include <span>

#include "core/ZString.h"

class ZNameList {
 public:
  // The names stay the caller's (string literals); a null entry ends the list early.
  explicit ZNameList(std::span<const char* const> names) noexcept;

  // The index of the name equal to text, or -1.
  int32_t IndexOf(const ZString& text) const;
  int32_t Count() const noexcept { return static_cast<int32_t>(names_.size()); }

  // The lists of the element attributes.
  static const ZNameList& BitmapLayouts();
  static const ZNameList& GradientTypes();
  static const ZNameList& CornerTypes();
  static const ZNameList& InversionModes();
  static const ZNameList& BlendModes();
  static const ZNameList& ColorizationAlgorithms();
  // The style's eight font names ("normal" .. "large4").
  static const ZNameList& FontNames();

 private:
  std::span<const char* const> names_;
};
