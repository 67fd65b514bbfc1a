#include "draw/ZColorAdjustment.h"

#include <cmath>

#include "core/ZKeywordMap.h"
#include "core/ZVariant.h"
#include "draw/ZColor.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"

namespace {

constexpr double kNeutral = 1e-10;

const char* const kAlgorithmNames[] = {"Full brightness", "Linear brightness",
                                       "Brightness only saturated"};

bool Off(double value, double neutral) noexcept { return std::fabs(value - neutral) >= kNeutral; }

}  // namespace

bool ZColorAdjustment::HasOffsets() const noexcept {
  return Off(brightness, 0.0) || Off(contrast, 1.0) || Off(saturation, 0.0) || Off(hue, 0.0);
}

bool ZColorAdjustment::IsActive() const noexcept {
  return enabled && ((colorizeColor >> 24) != 0 || HasOffsets());
}

void ZColorAdjustment::GetKey(ZString& out) const {
  out = ZColor::ToHexString(colorizeColor);
  if (!enabled) return;
  if (HasOffsets()) {
    for (double value : {brightness, contrast, saturation, hue}) out.Append(ZString::FromDouble(value, 4));
  }
  if (colorizeSaturation || colorizeBrightness) {
    out.Append(ZString::FromInteger(colorizeSaturation ? 1 : 0, 10, 0, u' '));
    out.Append(ZString::FromInteger(colorizeBrightness ? 1 : 0, 10, 0, u' '));
  }
  if (colorizeAlgorithm != kFullBrightness) out.Append(ZString::FromInteger(colorizeAlgorithm, 10, 0, u' '));
}

void ZColorAdjustment::Serialize(bool storing, ZXMLItem& item) {
  static const ZXMLKey kEnable("ColorizeEnable");
  static const ZXMLKey kColor("Colorize");
  static const ZXMLKey kSaturationFlag("ColorizeSaturation");
  static const ZXMLKey kBrightnessFlag("ColorizeBrightness");
  static const ZXMLKey kBrightness("AdjustBrightness");
  static const ZXMLKey kContrast("AdjustContrast");
  static const ZXMLKey kSaturation("AdjustSaturation");
  static const ZXMLKey kHue("AdjustHue");
  static const ZXMLKey kAlgorithm("ColorizeAlgorithm");
  static const ZNameTable<3> kAlgorithms(kAlgorithmNames);
  if (storing) {
    const ZVariant one(int8_t{1});
    if (enabled) item.SetAttribute(kEnable, one);
    if (colorizeColor != kDefaultColor)
      item.SetAttribute(kColor, ZVariant(ZColor::ToHexString(colorizeColor)));
    if (colorizeSaturation) item.SetAttribute(kSaturationFlag, one);
    if (colorizeBrightness) item.SetAttribute(kBrightnessFlag, one);
    if (Off(brightness, 0.0)) item.SetAttribute(kBrightness, ZVariant(brightness));
    if (Off(contrast, 1.0)) item.SetAttribute(kContrast, ZVariant(contrast));
    if (Off(saturation, 0.0)) item.SetAttribute(kSaturation, ZVariant(saturation));
    if (Off(hue, 0.0)) item.SetAttribute(kHue, ZVariant(hue));
    if (colorizeAlgorithm > kFullBrightness && colorizeAlgorithm <= kBrightnessOnlySaturated)
      item.SetAttribute(kAlgorithm, ZVariant(ZString::FromCString(kAlgorithmNames[colorizeAlgorithm])));
    return;
  }
  const auto flag = [&](const ZXMLKey& key) {
    return item.HasAttribute(key) && item.GetAttribute().GetBool();
  };
  const auto number = [&](const ZXMLKey& key, double fallback) {
    return item.HasAttribute(key) ? item.GetAttribute().GetDouble() : fallback;
  };
  ZColorAdjustment loaded;
  loaded.enabled = flag(kEnable);
  if (item.HasAttribute(kColor)) loaded.colorizeColor = ZColor::FromHexString(item.GetAttribute().ToString());
  loaded.colorizeSaturation = flag(kSaturationFlag);
  loaded.colorizeBrightness = flag(kBrightnessFlag);
  loaded.brightness = number(kBrightness, 0.0);
  loaded.contrast = number(kContrast, 1.0);
  loaded.saturation = number(kSaturation, 0.0);
  loaded.hue = number(kHue, 0.0);
  if (item.HasAttribute(kAlgorithm)) {
    const int32_t found = kAlgorithms.Find(item.GetAttribute().ToString());
    loaded.colorizeAlgorithm = found > 0 ? found : kFullBrightness;
  }
  *this = loaded;
}
