// The style's initialisation from its resource root: metrics, standard masks and bitmaps, fonts,
// colours and the per-type content rendering; and the loaders of style images.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZStringFormatter.h"
#include "draw/ZZIMGFormat.h"
#include "gui/ZStyle.h"
#include "gui/ZStyleNames.h"

namespace {

enum class MetricScale : uint8_t { kNone, kX, kY };

struct MetricEntry {
  const char* name;
  int32_t defaultValue;
  MetricScale scale;
};

constexpr MetricScale N = MetricScale::kNone, X = MetricScale::kX, Y = MetricScale::kY;

// By index; each read from the root attribute of its name, then scaled by its kind.
constexpr MetricEntry kMetrics[ZStyle::kMetricCount] = {
    {"XSpaceInZContent", 4, X},          {"YSpaceInZContent", 2, N},
    {"XBorderInZContent", 2, X},         {"YBorderInZContent", 0, N},
    {"DefLayoutSpace", 1, N},            {"DefGridLayoutSpace", 8, X},
    {"ScrollerLayoutSpace", 1, X},       {"LabelSpace", 0, X},
    {"DefaultListBoxItemHeight", 14, N}, {"ListBoxItemCheckBoxSize", 8, N},
    {"DefaultTreeItemHeight", 14, N},    {"TreeItemCheckBoxSize", 8, N},
    {"TabSetLeftSize", 12, N},           {"TabSetRightSize", 12, N},
    {"TabSetOverlapSize", 0, N},         {"MenuBarLeftSize", 4, N},
    {"MenuBarRightSize", 4, N},          {"MenuBarOverlapSize", 0, N},
    {"MaxStdIconSizeX", 16, X},          {"MaxStdIconSizeY", 16, Y},
    {"MaxStdBitmapSizeX", 48, X},        {"MaxStdBitmapSizeY", 48, Y},
    {"HSplitterSize", 6, Y},             {"VSplitterSize", 6, X},
    {"WindowBorderSizeX", 3, X},         {"WindowBorderSizeY", 3, X},
    {"NoColor2ForTextAndShapes", 255, N}, {"AutoColorInvertLimit", 128, N},
    {"AutoColorInvertPhysical", 255, N}, {"BarMeterLineSize", 0, N},
    {"BarMeterAlpha", 0, N},             {"BarMeterBackgroundAlpha", 0, N},
    {"BarMeterColorize", 0, N},          {"BarMeterMinLightness", 32, N},
    {"SelectorGradient", 40, N},         {"SelectorAlpha", 200, N},
    {"ValueButtonAlpha", 50, N},         {"ValueButtonColorize", 0, N},
    {"GraphGridAlpha", 70, N},           {"GraphGridSmallAlpha", 35, N},
    {"GraphUnitsAlpha", 140, N},         {"PointGraphAlpha", 230, N},
    {"PointGraphAxisAlpha", 25, N},      {"UnitAlphaValueButton", 255, N},
    {"UnitAlphaSwitcher", 255, N},       {"UnitAlphaTracker", 255, N},
    {"UnitAlphaProgressBar", 255, N},    {"UnitColorizeValueButton", 0, N},
    {"UnitColorizeSwitcher", 0, N},      {"UnitColorizeTracker", 0, N},
};

constexpr int32_t kMaxMetric = 65536;
// A description cannot ask for a font larger than a screenful of pixels.
constexpr double kMaxFontPixels = 4096.0;

constexpr const auto& kFontNames = ZStyleNames::kFonts;
static_assert(std::size(kFontNames) == ZStyle::kFontCount);
constexpr const auto& kStdBitmapNames = ZStyleNames::kStdBitmaps;
static_assert(std::size(kStdBitmapNames) == ZStyle::kStdBitmapCount);
constexpr const auto& kControlTypeNames = ZStyleNames::kControlTypes;
static_assert(std::size(kControlTypeNames) == ZStyle::kControlTypeCount);

ZXMLKey Key(const char* name) { return ZXMLKey(ZString::FromCString(name)); }

const ZXMLAttributeNode* FindStyleAttribute(const ZXMLItem& item, const char* name) {
  return item.Attributes().Find(Key(name));
}

int32_t ReadStyleInt(const ZXMLItem& item, const char* name, int32_t fallback) {
  const ZXMLAttributeNode* node = FindStyleAttribute(item, name);
  return node != nullptr ? node->value.GetInt() : fallback;
}

// A font's size: from the item's "height" (and "width", else the height) times the factor,
// scaled; without "height" the size stays as it is.
void ReadFontSize(ZStyle& style, const ZXMLItem& item, double factor, double& width,
                  double& height) {
  const ZXMLAttributeNode* h = FindStyleAttribute(item, "height");
  if (h == nullptr) return;
  const auto bounded = [](double value) {
    return std::isfinite(value) ? std::clamp(value, -kMaxFontPixels, kMaxFontPixels) : 0.0;
  };
  height = bounded(h->value.GetDouble() * factor);
  const ZXMLAttributeNode* w = FindStyleAttribute(item, "width");
  width = w != nullptr ? bounded(w->value.GetDouble() * factor) : 0.0;
  if (width < 1.0) width = height;
  width = style.ScaleX(static_cast<int32_t>(std::trunc(width)));
  height = style.ScaleY(static_cast<int32_t>(std::trunc(height)));
}

constexpr uint8_t kPNG[4] = {0x89, 'P', 'N', 'G'};

uint32_t BE16(const uint8_t* p) noexcept { return uint32_t{p[0]} << 8 | p[1]; }
uint32_t BE32(const uint8_t* p) noexcept { return BE16(p) << 16 | BE16(p + 2); }

// The pixel count an image file declares, read from its header before anything is decoded;
// 0 when the header does not say (the decoder then refuses the file).
int64_t DeclaredPixels(ZMemoryStream& bytes) {
  const uint8_t* data = bytes.GetData();
  const int64_t size = bytes.GetSize();
  const auto count = [](uint32_t w, uint32_t h) {
    return static_cast<int64_t>(std::min<uint64_t>(uint64_t{w} * h, INT64_MAX));
  };
  if (size >= 24 && std::memcmp(data, kPNG, 4) == 0) return count(BE32(data + 16), BE32(data + 20));
  if (size >= 4 && std::memcmp(data, ZZIMGHeader::kMagic, 4) == 0) {
    try {
      const ZSize declared = ZBitmap::ReadZIMGHeader(bytes);
      bytes.Seek(0, 0);
      return count(uint32_t(std::max(declared.width, 0)), uint32_t(std::max(declared.height, 0)));
    } catch (const ZException&) {
      bytes.Seek(0, 0);
      return 0;
    }
  }
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
    // The first start-of-frame segment holds the height and width.
    for (int64_t i = 2; i + 9 <= size && data[i] == 0xFF;) {
      const uint8_t marker = data[i + 1];
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
        return count(BE16(data + i + 7), BE16(data + i + 5));
      if (marker == 0xDA) break;
      i += 2 + BE16(data + i + 2);
    }
    return 0;
  }
  if (size >= 18) return count(uint32_t{data[12]} | uint32_t{data[13]} << 8, uint32_t{data[14]} | uint32_t{data[15]} << 8);
  return 0;
}

// An image file by its content: PNG, ZIMG, JPEG, else TGA.
void ReadImageByContent(ZBitmap& bitmap, ZMemoryStream& bytes) {
  const uint8_t* data = bytes.GetData();
  const int64_t size = bytes.GetSize();
  if (size >= 4 && std::memcmp(data, kPNG, 4) == 0) {
    bitmap.ReadPNG(bytes);
  } else if (size >= 4 && std::memcmp(data, ZZIMGHeader::kMagic, 4) == 0) {
    bitmap.ReadZIMG(bytes);
  } else if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
    bitmap.ReadJPEG(bytes);
  } else {
    bitmap.ReadTGA(bytes);
  }
}

}  // namespace

void ZStyle::Initialize(ZModule* guiContext) {
  attachedModule = guiContext;
  if (resources_ == nullptr) LoadDefaultResources();
  ZXMLItem& root = GetResources();
  ReadColorSettings(root);
  for (int32_t type = 0; type <= 2; ++type) defaultLayoutBorders_[size_t(type)] = {0, 0};

  for (int32_t i = 0; i < kMetricCount; ++i) {
    const MetricEntry& m = kMetrics[i];
    // Lengths and alphas of a description stay far inside the range the geometry adds up in.
    const int32_t value = std::clamp(ReadStyleInt(root, m.name, m.defaultValue), -kMaxMetric, kMaxMetric);
    metrics_[size_t(i)] = m.scale == MetricScale::kX   ? ScaleX(value)
                          : m.scale == MetricScale::kY ? ScaleY(value)
                                                       : value;
  }
  metrics_[kDefLayoutSpace] += ScaleX(2) - 2;
  if (metrics_[kAutoColorInvertLimit] == 0) metrics_[kAutoColorInvertLimit] = 128;

  const int32_t maskSide = ScaleY(13);
  const ZStdImageData* images = StdImageData();
  activeMaskSet_ = images == nullptr ? nullptr
                   : maskSide >= 18  ? &images->largeMasks
                                     : &images->smallMasks;
  maskSize_ = {maskSide, maskSide};
  for (ZAlphaMask& mask : stdAlphaMasks) mask.Release();

  InitializeStdBitmaps(root);
  InitializeFonts(root);
  BuildColors(root);

  ZXMLItem& rendering = *root.GetOrAddSubItem(ZString("contentrendering"));
  for (int32_t type = 0; type < kControlTypeCount; ++type) {
    const ZXMLItem& entry = *rendering.GetOrAddSubItem(ZString::FromCString(kControlTypeNames[type]));
    textShadowAlphas_[size_t(type)] = static_cast<uint8_t>(ReadStyleInt(entry, "textshadowalpha", 0));
  }
  initialized_ = true;
  scaledForm_.reset();
}

void ZStyle::InitializeStdBitmaps(ZXMLItem& root) {
  const bool invert = ReadStyleInt(root, "invertbitmaps", 0) != 0;
  for (int32_t i = 0; i < kStdBitmapCount; ++i) {
    ZBitmap& bitmap = stdBitmaps[size_t(i)];
    ZString resourceName("bitmap");
    resourceName.Append(ZString::FromCString(kStdBitmapNames[i]));
    LoadResourceBitmap(bitmap, resourceName, true);
    if (invert) bitmap.InvertColors();
  }
}

void ZStyle::InitializeFonts(ZXMLItem& root) {
  const ZXMLItem& list = *root.GetRequiredSubItem(ZString("fonts"));
  for (int32_t i = 0; i < kFontCount; ++i) {
    ZFont& font = fonts[size_t(i)];
    double factor = 1.0;
    const ZXMLItem* item = list.FindSubItem(ZString::FromCString(kFontNames[i]));
    if (i < 7 || item == nullptr) {
      // large4 is large3 at three times its size when the description has none.
      if (i == 7) factor = 3.0;
      item = list.GetRequiredSubItem(ZString::FromCString(kFontNames[i == 7 ? 6 : i]));
    }
    double width = 0.0, height = 12.0;
    ReadFontSize(*this, *item, factor, width, height);

    const ZXMLItem* firstFace = nullptr;
    bool loaded = false;
    for (const ZXMLItem* face = item->FirstSubItem(); face != nullptr && !loaded;
         face = face->NextSibling()) {
      if (!(face->GetName() == ZString("face"))) continue;
      const ZString faceName = face->GetAttributeText(Key("name"), ZString());
      if (faceName.IsEmpty()) continue;
      if (firstFace == nullptr) firstFace = face;
      double w = width, h = height;
      ReadFontSize(*this, *face, factor, w, h);
      try {
        font.SetDescription(ZFontRequest{faceName, ReadStyleInt(*face, "bold", 0) != 0,
                                         ReadStyleInt(*face, "italic", 0) != 0, true, h, w});
        loaded = true;
      } catch (const ZException&) {
        // Not installed: the next face.
      }
    }
    if (!loaded && FindStyleAttribute(*item, "id") != nullptr) {
      try {
        ZResourceLibrary& library = GetResources();
        ZStream& stream =
            *library.GetResourceStream(library.Find(item->GetAttributeText(Key("id"), ZString())));
        font.LoadFromStream(stream, ReadStyleInt(*item, "bold", 0) != 0,
                            ReadStyleInt(*item, "italic", 0) != 0, height, width);
        loaded = true;
      } catch (const ZException&) {
        // The bundled face stands in.
      }
    }
    if (!loaded) {
      double w = width, h = height;
      bool bold = false, italic = false;
      if (firstFace != nullptr) {
        ReadFontSize(*this, *firstFace, factor, w, h);
        bold = ReadStyleInt(*firstFace, "bold", 0) != 0;
        italic = ReadStyleInt(*firstFace, "italic", 0) != 0;
      }
      font.SetBundledFace(ZFontRequest{ZString(ZFont::kBundledFaceName), bold, italic, true, h, w});
    }
    const ZXMLAttributeNode* spacing = FindStyleAttribute(*item, "spacebetweenchars");
    const double spacing64 = spacing != nullptr ? spacing->value.GetDouble() * 64 : 0.0;
    font.SetLetterSpacing(std::isfinite(spacing64)
                              ? static_cast<int32_t>(std::rint(std::clamp(spacing64, -1e6, 1e6)))
                              : 0);
    font.SetVerticalShift(ReadStyleInt(*item, "verticalshift", 0));
    font.SetExtraLineSpace(ReadStyleInt(*item, "verticalspace", 0));
  }
}

void ZStyle::LoadResourceBitmap(ZBitmap& bitmap, const ZString& resourceName, bool scale) {
  ZResourceLibrary& library = GetResources();
  if (library.Has(resourceName)) {
    ZMemoryStream bytes;
    library.GetResourceStream(library.Find(resourceName))->CopyTo(bytes, kMaxStyleImageBytes);
    // Refused before its pixels are allocated: a small file may declare a huge image.
    bytes.Seek(0, 0);
    if (DeclaredPixels(bytes) > kMaxStyleImagePixels)
      throw ZException::FromFormatter(
          ZString(), ZStringFormatter("Style image \"{0}\" is too large.").AppendString(resourceName),
          ZException::kInvalidStreamContent);
    try {
      bytes.Seek(0, 0);
      ReadImageByContent(bitmap, bytes);
    } catch (const ZException&) {
      bytes.Seek(0, 0);
      bitmap.ReadJPEG(bytes);
    }
  } else {
    bitmap.SetSize(ZSize{1, 1});
    bitmap.Fill(0);
  }
  const bool keepsSize = 0.9999999999 <= zoom_ && zoom_ + 1e-10 < 1.5;
  if (scale && !keepsSize && bitmap.Width() > 0 && bitmap.Height() > 0) {
    bitmap.Resample(ZSize{std::max(1, ScaleX(bitmap.Width())), std::max(1, ScaleY(bitmap.Height()))},
                    1);
  }
}

void ZStyle::LoadResourceAlphaMask(ZAlphaMask& mask, const ZString& resourceName, bool scale) {
  ZResourceLibrary& library = GetResources();
  if (!library.Has(resourceName)) {
    mask.Release();
    return;
  }
  try {
    mask.Load(*library.GetResourceStream(library.Find(resourceName)));
  } catch (const ZException&) {
    // Whatever was read stays.
  }
  if (scale && mask.Width() > 0 && mask.Height() > 0)
    mask.Resize(ZSize{std::max(1, ScaleX(mask.Width())), std::max(1, ScaleY(mask.Height()))}, 1);
}
