#include "tools/lowdrift-artwork/ZArtworkGallery.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/ZMemoryStream.h"
#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZButtonBase.h"
#include "gui/ZControl.h"
#include "gui/ZControlDrawer.h"
#include "values/ZCaption.h"
#include "values/ZNumericValue.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZTracker.h"
#include "widgets/styles/ZTexturedStyle.h"

namespace {

constexpr int32_t kWidth = 720;      // unzoomed
constexpr int32_t kCell = 72;
constexpr int32_t kHeading = 22;
constexpr int32_t kIconPitch = 30;
constexpr int32_t kImageCell = 48;
constexpr int32_t kCaptionFlags = 0x19;  // single line, centred

// The standard images as the style reads them, pointing into the outputs.
ZStdImageData StdImages(const ZArtworkOutputs& art) {
  ZStdImageData data;
  for (size_t i = 0; i < art.smallIcons.size(); ++i) {
    data.smallMasks[i] = art.smallIcons[i];
    data.largeMasks[i] = art.largeIcons[i];
  }
  for (size_t i = 0; i < art.cursors.size(); ++i)
    data.cursors[i] = {art.cursors[i].hotX, art.cursors[i].hotY, art.cursors[i].image};
  return data;
}

class Gallery {
 public:
  Gallery(const ZArtworkOutputs& art, double scale) : window_(nullptr, ZString("gallery")) {
    auto library = std::make_unique<ZResourceLibrary>();
    ZMemoryStream bytes;
    bytes.Write(art.styleLibrary.data(), int64_t(art.styleLibrary.size()));
    bytes.Seek(0, 0);
    library->Load(bytes);
    style_.SetResources(std::move(library));
    ZXMLItem settings(ZString("StyleConfiguration"));
    settings.SetAttribute(ZXMLKey("Resize"), ZVariant(scale));
    style_.ZStyle::ApplySettings(settings);
    style_.Initialize(nullptr);
  }

  int32_t S(int32_t length) { return style_.ScaleX(length); }

  // As a layout would place it: the client rectangle inside the frame borders of its type.
  void Place(ZControl* control, int32_t x, int32_t y, int32_t w, int32_t h) {
    control->windowPosition = {S(x), S(y)};
    control->size = {S(w), S(h)};
    const ZStyleTypeRecord& type = style_.Description().typeRecords[size_t(control->controlType)];
    control->clientRect = {type.frameBorderX + type.contentOffsetX, type.frameBorderY + type.contentOffsetY,
                           control->size.x - 1 - type.frameBorderX, control->size.y - 1 - type.frameBorderY};
    controls_.push_back(control);
  }

  ZNormalizedValue* Value(int32_t v) { return new ZIntValue(ZValueRef<int32_t>::Own(v), 0, 100); }

  // One row of every control type the style paints.
  int32_t AddControls(int32_t top) {
    const int32_t values[] = {0, 35, 70, 100};
    for (int32_t i = 0; i < 4; ++i) {
      Place(new ZKnob(&window_, ZString("knob"), Value(values[i]), true), 8 + i * kCell, top, 56, 64);
      Place(new ZTracker(&window_, ZString("tracker"), Value(values[i]), true),
            8 + 4 * kCell + (i % 2) * 2 * kCell, top + (i / 2) * 32, 2 * kCell - 16, 24);
    }
    const char* const checks[] = {"Off", "On", "Mixed"};
    for (int32_t i = 0; i < 3; ++i)
      Place(new ZCheckBox(&window_, ZString("check"), ZString::FromCString(checks[i]), ZString(), ZCheckStateRef::Of(i)),
            8 + i * 100, top + 80, 92, 20);
    Place(new ZButton(&window_, ZString("button"), ZCaptionRef::FromText("Button", kCaptionFlags), {}), 316, top + 78, 90, 24);
    const int32_t types[] = {ZControl::kPanel, ZControl::kControl, ZControl::kDisplay, ZControl::kEdit,
                             ZControl::kValue, ZControl::kSelector, ZControl::kEditor};
    for (int32_t i = 0; i < 7; ++i) {
      auto* plain = new ZControl(&window_, ZString("plain"));
      plain->controlType = types[i];
      Place(plain, 8 + i * 100, top + 112, 92, 28);
    }
    return top + 148;
  }

  void Heading(ZDrawer& drawer, int32_t top, const char* text) {
    ZRect rect{S(8), S(top), S(kWidth - 8), S(top + kHeading) - 1};
    drawer.AlignedTextOut(*style_.GetFont(1, nullptr, 0), rect, ZString::FromCString(text), 0x18,
                          0xFF2DE2E6u, ZBlendModes::AlphaBlend);
  }

  int32_t PaintIcons(ZDrawer& drawer, int32_t top) {
    const int32_t perRow = (kWidth - 16) / kIconPitch;
    for (int32_t i = 0; i < ZStyle::kStdAlphaMaskCount; ++i) {
      const ZAlphaMask* mask = style_.GetStdAlphaMask(i, nullptr, 0);
      if (mask == nullptr || mask->Width() == 0) continue;
      const int32_t x = S(8 + (i % perRow) * kIconPitch), y = S(top + (i / perRow) * kIconPitch);
      const ZRect target{x, y, x + mask->Width() - 1, y + mask->Height() - 1};
      drawer.AlphaMask(target, *mask, ZPoint{}, 0xFFE8F0F8u, ZBlendModes::AlphaBlend);
    }
    return top + ((ZStyle::kStdAlphaMaskCount + perRow - 1) / perRow) * kIconPitch;
  }

  int32_t PaintImages(ZDrawer& drawer, const ZArtworkOutputs& art, int32_t top) {
    const int32_t perRow = (kWidth - 16) / kImageCell;
    for (size_t i = 0; i < art.productImages.size(); ++i) {
      const ZArtworkProductImage& image = art.productImages[i];
      ZMemoryStream bytes;
      bytes.Write(image.zimg.data(), int64_t(image.zimg.size()));
      bytes.Seek(0, 0);
      ZBitmap bitmap;
      bitmap.ReadZIMG(bytes);
      const int32_t frameHeight = bitmap.Height() / image.frames;
      const double fit = std::min({1.0, double(kImageCell - 4) / bitmap.Width(), double(kImageCell - 4) / frameHeight});
      const int32_t w = std::max(1, S(int32_t(bitmap.Width() * fit))), h = std::max(1, S(int32_t(frameHeight * fit)));
      const int32_t x = S(8 + int32_t(i % perRow) * kImageCell), y = S(top + int32_t(i / perRow) * kImageCell);
      drawer.StretchBlt(ZRect{x, y, x + w - 1, y + h - 1}, bitmap, ZRect{0, 0, bitmap.Width() - 1, frameHeight - 1},
                        255, ZBlendModes::AlphaBlend);
    }
    return top + int32_t((art.productImages.size() + perRow - 1) / perRow) * kImageCell;
  }

  ZBitmap Paint(const ZArtworkOutputs& art) {
    const int32_t controlsTop = kHeading + 8;
    const int32_t iconsTop = AddControls(controlsTop) + kHeading;
    // Sized by a first pass of the sheets' arithmetic.
    const int32_t perIconRow = (kWidth - 16) / kIconPitch, perImageRow = (kWidth - 16) / kImageCell;
    const int32_t imagesTop = iconsTop + ((ZStyle::kStdAlphaMaskCount + perIconRow - 1) / perIconRow) * kIconPitch + kHeading;
    const int32_t height = imagesTop + int32_t((art.productImages.size() + perImageRow - 1) / perImageRow) * kImageCell + 8;
    window_.controlType = ZControl::kWindow;
    window_.size = {S(kWidth), S(height)};
    window_.clientRect = {0, 0, window_.size.x - 1, window_.size.y - 1};
    ZBitmap target(ZSize{window_.size.x, window_.size.y});
    target.Fill(0xFF12151Cu);
    ZDrawerToZBitmap drawer(&target, &style_);
    PaintControl(drawer, window_);
    for (ZControl* c : controls_) PaintControl(drawer, *c);
    Heading(drawer, 4, "Controls");
    Heading(drawer, iconsTop - kHeading, "Standard icons");
    PaintIcons(drawer, iconsTop);
    Heading(drawer, imagesTop - kHeading, "Editor images");
    PaintImages(drawer, art, imagesTop);
    return target;
  }

 private:
  void PaintControl(ZDrawer& target, ZControl& control) {
    const ZPoint s = control.OccupiedSize();
    ZControlDrawer drawer(target, &style_, &control, uint8_t(control.GetPaintState()), control.windowPosition, s.x, s.y, 0);
    if (style_.PaintControl(control, drawer)) control.Paint(drawer);
  }

  ZTexturedStyle style_;
  ZControl window_;
  std::vector<ZControl*> controls_;  // owned by the window
};

}  // namespace

ZBitmap PaintArtworkGallery(const ZArtworkOutputs& art, double scale) {
  const ZStdImageData data = StdImages(art);
  const ZStdImageData* previous = ZStyle::StdImageData();
  ZStyle::SetStdImageData(&data);
  ZBitmap picture;
  {
    Gallery gallery(art, scale);
    picture = gallery.Paint(art);
  }
  ZStyle::SetStdImageData(previous);
  return picture;
}
