#include "widgets/styles/ZStyleColorization.h"

#include <algorithm>

#include "draw/ZColor.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "widgets/styles/ZNameList.h"

namespace {

const ZXMLAttributeNode* Find(const ZXMLItem& item, const ZString& prefix, const char* name) {
  ZString key(prefix);
  key.Append(ZString::FromCString(name));
  return item.Attributes().Find(ZXMLKey(key));
}

template <class T>
T ReadInt(const ZXMLItem& item, const ZString& prefix, const char* name, T fallback) {
  const ZXMLAttributeNode* node = Find(item, prefix, name);
  return node != nullptr ? static_cast<T>(node->value.GetInt()) : fallback;
}

// The tint of a weight and a colour: the colour's R, G, B with alpha (weight x (A + 1)) >> 8.
uint32_t Tint(uint32_t color, uint32_t weight) noexcept {
  const uint32_t alpha = (weight * ((color >> 24) + 1)) >> 8;
  return (color & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace

void ZStyleColorization::Load(const ZXMLItem& item, const ZString& prefix,
                              const ZStyleColorization& defaults) {
  for (int32_t k = 0; k < 5; ++k) {
    char main[] = "changecolortomain0";
    char rect[] = "changerectcolortomain0";
    main[sizeof(main) - 2] = static_cast<char>('0' + k);
    rect[sizeof(rect) - 2] = static_cast<char>('0' + k);
    mainWeights[size_t(k)] = ReadInt<uint8_t>(item, prefix, main, defaults.mainWeights[size_t(k)]);
    rectMainWeights[size_t(k)] =
        ReadInt<uint8_t>(item, prefix, rect, defaults.rectMainWeights[size_t(k)]);
  }
  const auto controlWeight = [&](const char* name, const std::array<uint8_t, 5>& weights) {
    const int32_t read = ReadInt<int32_t>(item, prefix, name, -1);
    return read >= 0 ? read : int32_t{*std::max_element(weights.begin(), weights.begin() + 4)};
  };
  colorizeWeight = controlWeight("changecolorbycolorize", mainWeights);
  rectColorizeWeight = controlWeight("changerectcolorbycolorize", rectMainWeights);
  saturation = ReadInt<int32_t>(item, prefix, "saturation", defaults.saturation) != 0 ? 1 : 0;
  colorizeSaturation = saturation;
  if (ReadInt<int32_t>(item, prefix, "colorizewithsaturation2", 0) != 0)
    colorizeSaturation = colorizeSaturation == 0 ? 1 : 0;
  brightness = ReadInt<int32_t>(item, prefix, "brightness", defaults.brightness) != 0 ? 1 : 0;
  algorithm = defaults.algorithm;
  if (const ZXMLAttributeNode* node = Find(item, prefix, "colorizationalgorithm"))
    algorithm = std::max(ZNameList::ColorizationAlgorithms().IndexOf(node->value.ToString()), 0);
}

uint32_t ZStyleColorization::ApplyMainColors(uint32_t color, int32_t set,
                                             const ZStyle& style) const {
  const std::array<uint8_t, 5>& weights = set == 0 ? mainWeights : rectMainWeights;
  for (size_t k = 0; k < 5; ++k) {
    if (weights[k] == 0) continue;
    uint32_t tint = Tint(style.MainColors()[k], weights[k]);
    ZColor::Colorize(color, tint, saturation != 0, brightness != 0, algorithm);
  }
  return color;
}

uint32_t ZStyleColorization::ApplyControlColor(uint32_t color, uint32_t controlColor,
                                               int32_t weight) const {
  if (weight <= 0 || (controlColor >> 24) == 0) return color;
  uint32_t tint = Tint(controlColor, static_cast<uint32_t>(weight) & 0xFFu);
  ZColor::Colorize(color, tint, colorizeSaturation != 0, brightness != 0, algorithm);
  return color;
}
