#include "widgets/styles/ZNameList.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "draw/ZBitmapLayout.h"
#include "draw/ZFrameDescription.h"
#include "draw/ZGradientType.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZStyleNames.h"

namespace {

constexpr std::array<const char*, 4> kInversionModeNames = {"Not inverted", "Inverted",
                                                             "By the parent", "Automatic"};
constexpr std::array<const char*, 3> kColorizationAlgorithmNames = {
    "Full brightness", "Linear brightness", "Brightness only saturated"};

// The names up to the first null entry.
std::span<const char* const> Named(std::span<const char* const> names) noexcept {
  const auto end = std::find(names.begin(), names.end(), nullptr);
  return names.first(static_cast<size_t>(end - names.begin()));
}

}  // namespace

ZNameList::ZNameList(std::span<const char* const> names) noexcept : names_(Named(names)) {}

int32_t ZNameList::IndexOf(const ZString& text) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (text.CompareNoCase(0, ZString::FromCString(names_[i]), 0, INT32_MAX) == 0)
      return static_cast<int32_t>(i);
  return -1;
}

const ZNameList& ZNameList::BitmapLayouts() {
  static const ZNameList list(ZBitmapLayoutNames);
  return list;
}

const ZNameList& ZNameList::GradientTypes() {
  static const ZNameList list(ZGradientTypeNames);
  return list;
}

const ZNameList& ZNameList::CornerTypes() {
  static const ZNameList list(ZFrameCornerTypeNames);
  return list;
}

const ZNameList& ZNameList::InversionModes() {
  static const ZNameList list(kInversionModeNames);
  return list;
}

const ZNameList& ZNameList::BlendModes() {
  static const ZNameList list(ZBlendModeNames);
  return list;
}

const ZNameList& ZNameList::ColorizationAlgorithms() {
  static const ZNameList list(kColorizationAlgorithmNames);
  return list;
}

const ZNameList& ZNameList::FontNames() {
  static const ZNameList list(ZStyleNames::kFonts);
  return list;
}
