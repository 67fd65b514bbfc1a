// Reading state image sets: layout and rectangle records, image entries with their load-time
// adjustments, and the step that finishes a state.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/ZException.h"
#include "core/ZZlibStream.h"
#include "draw/ZColor.h"
#include "draw/ZColorAdjustment.h"
#include "draw/ZColorBytes.h"
#include "gui/ZStyle.h"
#include "io/ZResourceLibrary.h"
#include "widgets/styles/ZStyleAttributes.h"
#include "widgets/styles/ZStyleStateImages.h"

using detail::ReadStyleDouble;
using detail::ReadStyleEnum;
using detail::ReadStyleInt;

namespace {

uint32_t ReadColor(const ZXMLItem& item, const char* name, const ZStyle& style, uint32_t fallback) {
  const ZXMLAttributeNode* node = detail::FindStyleAttribute(item, name);
  if (node == nullptr) return fallback;
  const uint32_t color = ZColor::FromHexString(node->value.ToString());
  return style.InvertColors() ? ZColorBytes::InvertValue(color) : color;
}

// trunc(x) for a factor from a description, bounded so that integer arithmetic on it stays
// exact; NaN is 0.
int64_t TruncSteps(double x) noexcept {
  constexpr double kLimit = 1e12;
  return std::isnan(x) ? 0 : static_cast<int64_t>(std::trunc(std::clamp(x, -kLimit, kLimit)));
}

// c' = clamp(trunc((c - 127) L / 255) + M, 0, 255) on R, G and B inside the clip rectangle,
// L = trunc(contrast x 255), M = trunc(brightness x 255) + 127.
void ChangeContrast(ZBitmap& bitmap, double contrast, double brightness) {
  const int64_t l = TruncSteps(contrast * 255.0);
  const int64_t m = TruncSteps(brightness * 255.0) + 127;
  const auto map = [l, m](uint32_t c) {
    return static_cast<uint32_t>(std::clamp<int64_t>((int64_t{c} - 127) * l / 255 + m, 0, 255));
  };
  const ZRect clip = bitmap.Clip();
  uint32_t* pixels = bitmap.Pixels();
  for (int32_t y = clip.y1; y <= clip.y2; ++y) {
    uint32_t* row = pixels + int64_t{y} * bitmap.Width();
    for (int32_t x = clip.x1; x <= clip.x2; ++x) {
      const uint32_t p = row[x];
      row[x] = (p & 0xFF000000u) | map((p >> 16) & 0xFF) << 16 | map((p >> 8) & 0xFF) << 8 |
               map(p & 0xFF);
    }
  }
  bitmap.SetChanged();
}

// Tints the bitmap with tint (alpha the weight) as ZBitmap::Colorize does.
void Colorize(ZBitmap& bitmap, uint32_t tint, bool saturation, bool brightness, int32_t algorithm) {
  ZColorAdjustment adjustment;
  adjustment.enabled = true;
  adjustment.colorizeColor = tint;
  adjustment.colorizeSaturation = saturation;
  adjustment.colorizeBrightness = brightness;
  adjustment.colorizeAlgorithm = algorithm;
  bitmap.ApplyColorAdjustment(adjustment);
}

// The bitmap resampled to size; an empty size empties it.
void ResampleTo(ZBitmap& bitmap, ZSize size) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return;
  if (size.width < 1 || size.height < 1) {
    bitmap.ReleaseSystemObjects();
    return;
  }
  bitmap.Resample(size, 1);
}

}  // namespace

void ZStyleImageLayout::Load(const ZXMLItem& item, const ZStyleImageLayout& defaults) {
  minw = ReadStyleInt(item, "minw", defaults.minw);
  minh = ReadStyleInt(item, "minh", defaults.minh);
  hcorner = ReadStyleInt(item, "hcorner", defaults.hcorner);
  vcorner = ReadStyleInt(item, "vcorner", defaults.vcorner);
  // A factor below 1 would divide by zero or turn sizes negative.
  oversampling = std::max(1, ReadStyleInt(item, "Oversampling", defaults.oversampling));
  const ZNameList& layouts = ZNameList::BitmapLayouts();
  hfill = static_cast<ZBitmapLayout>(ReadStyleEnum(item, "hfill", layouts, defaults.hfill, 0));
  vfill = static_cast<ZBitmapLayout>(ReadStyleEnum(item, "vfill", layouts, defaults.vfill, 0));
  fill = static_cast<ZBitmapLayout>(ReadStyleEnum(item, "fill", layouts, defaults.fill, 0));
  colorization.Load(item, ZString(), defaults.colorization);
}

void ZStyleRectangle::Load(const ZXMLItem& item, const ZStyle& style,
                           const ZStyleRectangle& defaults) {
  width = ReadStyleInt(item, "width", defaults.width);
  height = ReadStyleInt(item, "height", defaults.height);
  minimalSizeByCorners = static_cast<uint8_t>(
      ReadStyleInt(item, "minimalsizebycorners", defaults.minimalSizeByCorners));
  cornerSize = ReadStyleInt(item, "cornersize", defaults.cornerSize);
  lineWidth = ReadStyleInt(item, "linewidth", defaults.lineWidth);
  op = ReadStyleEnum(item, "op", ZNameList::BlendModes(), defaults.op, 1);
  alpha = static_cast<uint8_t>(ReadStyleInt(item, "alpha", defaults.alpha));
  color = ReadColor(item, "color", style, defaults.color);
  rectangleColor = ReadColor(item, "rectanglecolor", style, defaults.rectangleColor);
  rectangleBorderX = ReadStyleInt(item, "rectangleborderx", defaults.rectangleBorderX);
  rectangleBorderY = ReadStyleInt(item, "rectanglebordery", defaults.rectangleBorderY);
  rectangleOfsX = ReadStyleInt(item, "rectangleofsx", defaults.rectangleOfsX);
  rectangleOfsY = ReadStyleInt(item, "rectangleofsy", defaults.rectangleOfsY);
  gradient = ReadStyleInt(item, "gradient", defaults.gradient);
  gradientType =
      ReadStyleEnum(item, "gradienttype", ZNameList::GradientTypes(), defaults.gradientType, 2, 2);
  cornerType =
      ReadStyleEnum(item, "cornertype", ZNameList::CornerTypes(), defaults.cornerType, 1, 1);
  inversion =
      ReadStyleEnum(item, "inversion", ZNameList::InversionModes(), defaults.inversion, 3, 3);
}

ZStyleImage::ZStyleImage(const ZStyleImage& other) : layout(other.layout), bitmap(other.bitmap) {
  tintedCopies.reserve(other.tintedCopies.size());
  for (const auto& copy : other.tintedCopies)
    tintedCopies.push_back(std::make_unique<ZStyleTintedCopy>(*copy));
}

void ZStyleImage::Load(const ZXMLItem& item, ZStyle& style, const ZStyleImageLayout& stateDefaults) {
  layout.Load(item, stateDefaults);
  const auto atLeastTwoCorners = [](int32_t corner, int32_t& minimum) {
    const int64_t both = 2 * int64_t{corner};
    if (both >= minimum) minimum = static_cast<int32_t>(std::min<int64_t>(both + 1, INT32_MAX));
  };
  atLeastTwoCorners(layout.hcorner, layout.minw);
  atLeastTwoCorners(layout.vcorner, layout.minh);

  const ZString id = item.GetRequiredAttribute(ZXMLKey("id")).ToString();
  style.LoadResourceBitmap(bitmap, id, false);
  const int32_t period = bitmap.Width();
  switch (ReadStyleInt(item, "knobcompression", 0)) {
    case 1:
      bitmap.DecodeFrameDeltas(period);
      break;
    case 2: {
      ZResourceLibrary& library = style.GetResources();
      ZString alphaName(id);
      alphaName.Append(ZString("alpha"));
      ZStream* packed = library.GetResourceStream(library.Find(alphaName));
      ZZlibStream alpha;
      alpha.SetReadLimit(int64_t{bitmap.Width()} * bitmap.Height());
      alpha.Init(packed, false, 0);
      bitmap.ReadFrameDeltaAlpha(period, alpha);
      break;
    }
    default:
      break;
  }
  if (style.InvertColors()) bitmap.InvertBrightness();

  const double contrast = ReadStyleDouble(item, "changecontrast", 1.0);
  const double brightness = ReadStyleDouble(item, "changebrightness", 0.0);
  if ((std::fabs(contrast - 1.0) >= 1e-10 || std::fabs(brightness) >= 1e-10) &&
      !bitmap.IsPaletteMode() && bitmap.Pixels() != nullptr)
    ChangeContrast(bitmap, contrast, brightness);

  const double offset = ReadStyleDouble(item, "changesaturation", 0.0);
  const double factor = ReadStyleDouble(item, "multiplysaturation", 1.0);
  if (std::fabs(offset) >= 1e-10 || std::fabs(factor - 1.0) >= 1e-10)
    bitmap.ScaleSaturation(static_cast<int32_t>(std::clamp<int64_t>(TruncSteps(offset), -256, 256)),
                           static_cast<float>(factor));

  const ZStyleColorization& tint = layout.colorization;
  bool tinted = false;
  for (size_t k = 0; k < 5; ++k) {
    const uint32_t w = tint.mainWeights[k];
    if (w == 0) continue;
    const uint32_t main = style.MainColors()[k];
    const uint32_t alpha = (w * ((main >> 24) + 1)) >> 8;
    Colorize(bitmap, (main & 0x00FFFFFFu) | (alpha << 24), tint.saturation != 0,
             tint.brightness != 0, tint.algorithm);
    tinted = true;
  }
  if (tinted) bitmap.SetChanged();
}

const ZBitmap& ZStyleImage::TintedCopy(uint32_t color, int32_t weight,
                                       const ZStyleColorization& tint) {
  const auto found = std::find_if(tintedCopies.begin(), tintedCopies.end(),
                                  [color](const auto& copy) { return copy->key == color; });
  if (found != tintedCopies.end()) {
    std::rotate(tintedCopies.begin(), found, found + 1);
    return tintedCopies.front()->bitmap;
  }
  if (tintedCopies.size() >= kMaxTintedCopies) tintedCopies.pop_back();
  auto copy = std::make_unique<ZStyleTintedCopy>();
  copy->key = color;
  copy->bitmap.Recreate(bitmap);
  const uint32_t alpha = (((color >> 24) + 1) * (static_cast<uint32_t>(weight) & 0xFFu)) >> 8;
  Colorize(copy->bitmap, (color & 0x00FFFFFFu) | (alpha << 24), tint.colorizeSaturation != 0,
           tint.brightness != 0, tint.algorithm);
  tintedCopies.insert(tintedCopies.begin(), std::move(copy));
  return tintedCopies.front()->bitmap;
}

int32_t ZStyleStateImages::Load(const ZXMLItem& item, ZStyle& style,
                                const ZStyleImageLayout& layoutDefaults,
                                const ZStyleRectangle& rectangleDefaults, int32_t scaleMode) {
  rectangle.Load(item, style, rectangleDefaults);
  layout.Load(item, layoutDefaults);
  ClearImages();
  int32_t divisor = 1;
  for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (!(sub->GetName() == ZString("image"))) continue;
    images.push_back(std::make_unique<ZStyleImage>());
    ZStyleImage& image = *images.back();
    image.Load(*sub, style, layout);
    const int32_t e = image.layout.oversampling;
    if (scaleMode == 1 || (scaleMode == 0 && e >= 2)) {
      ResampleTo(image.bitmap,
                 ZSize{style.ScaleX(image.bitmap.Width() / e), style.ScaleY(image.bitmap.Height() / e)});
      image.layout.hcorner = style.ScaleX(image.layout.hcorner / e);
      image.layout.vcorner = style.ScaleY(image.layout.vcorner / e);
      divisor = e;
    }
  }
  if (scaleMode != 0 || divisor > 1) {
    ZStyleRectangle& r = rectangle;
    r.width = style.ScaleX(r.width);
    r.height = style.ScaleY(r.height);
    r.rectangleBorderX = style.ScaleX(r.rectangleBorderX);
    r.rectangleBorderY = style.ScaleY(r.rectangleBorderY);
    r.rectangleOfsX = style.ScaleX(r.rectangleOfsX);
    r.rectangleOfsY = style.ScaleY(r.rectangleOfsY);
    r.cornerSize = style.ScaleX(r.cornerSize);
    r.lineWidth = style.ScaleX(r.lineWidth);
  }
  Finish(style);
  return divisor;
}

void ZStyleStateImages::Finish(const ZStyle& style) {
  if (!images.empty()) {
    firstImageSize = images.front()->bitmap.Size();
    rectangle.width = std::max(rectangle.width, images.back()->bitmap.Width());
    rectangle.height = std::max(rectangle.height, images.back()->bitmap.Height());
  }
  loaded = 1;
  rectangle.color = layout.colorization.ApplyMainColors(rectangle.color, 0, style);
  rectangle.rectangleColor = layout.colorization.ApplyMainColors(rectangle.rectangleColor, 1, style);
  if (!images.empty() && rectangle.minimalSizeByCorners != 0) {
    rectangle.width = rectangle.height = INT32_MIN;
    for (const auto& image : images) {
      rectangle.width = std::max(rectangle.width, image->layout.minw);
      rectangle.height = std::max(rectangle.height, image->layout.minh);
    }
  }
  const double zoom = style.ZoomX();
  if (images.size() == 1 && (zoom <= 0.8 || zoom >= 1.2)) {
    ZStyleImage& image = *images.front();
    if (image.layout.fill == 0 && image.layout.hcorner == 0 && image.layout.vcorner == 0)
      image.bitmap.SetSmoothScaling();
  }
}

void ZStyleStateImages::ClearImages() noexcept {
  images.clear();
  loaded = 0;
}

void ZStyleStateImages::CopyFrom(const ZStyleStateImages& other) {
  std::vector<std::unique_ptr<ZStyleImage>> copies;
  copies.reserve(other.images.size());
  for (const auto& image : other.images) copies.push_back(std::make_unique<ZStyleImage>(*image));
  images = std::move(copies);
  layout = other.layout;
  rectangle = other.rectangle;
  loaded = other.loaded;
  firstImageSize = other.firstImageSize;
  value = other.value;
  secondValue = other.secondValue;
  arc = other.arc;
  rotate = other.rotate;
  baseAngle = other.baseAngle;
}
