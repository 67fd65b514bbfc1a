#include "tools/lowdrift-artwork/ZArtworkGallery.h"

#include <algorithm>
#include <memory>

#include "core/ZMemoryStream.h"
#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZButtonBase.h"
#include "gui/ZControlDrawer.h"
#include "values/ZCaption.h"
#include "values/ZNumericValue.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZProgressBar.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/controls/ZSwitcher.h"
#include "widgets/controls/ZTracker.h"
#include "widgets/controls/ZValueButton.h"

namespace {

constexpr int32_t kWidth = 720;  // unzoomed, as every length here
constexpr int32_t kCell = 72;
constexpr int32_t kHeading = 22;
constexpr int32_t kIconPitch = 30;
constexpr int32_t kImageCell = 48;
constexpr int32_t kIconsPerRow = (kWidth - 16) / kIconPitch;
constexpr int32_t kImagesPerRow = (kWidth - 16) / kImageCell;
constexpr int32_t kCaptionFlags = 0x19;  // single line, centred
constexpr uint32_t kBackground = 0xFF12151Cu;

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

ZBitmap FirstFrame(const ZArtworkProductImage& image) {
  ZMemoryStream bytes;
  bytes.Write(image.zimg.data(), int64_t(image.zimg.size()));
  bytes.Seek(0, 0);
  ZBitmap strip;
  strip.ReadZIMG(bytes);
  const int32_t height = strip.Height() / std::max(1, image.frames);
  ZBitmap frame(ZSize{strip.Width(), height});
  std::copy_n(strip.Pixels(), int64_t{strip.Width()} * height, frame.Pixels());
  return frame;
}

ZNormalizedValue* Percent(int32_t v) { return new ZIntValue(ZValueRef<int32_t>::Own(v), 0, 100); }

// A bare control of a type that paints in one fixed state.
class ZStateSample : public ZControl {
 public:
  ZStateSample(ZControl* parent, int32_t type, uint32_t state) : ZControl(parent, ZString("sample")), state_(state) {
    controlType = type;
  }
  uint32_t GetPaintState() override { return state_; }

 private:
  uint32_t state_;
};

// The rows of the paint-state sheet: disabled, normal, focused, highlighted, pressed.
constexpr uint32_t kSampleStates[] = {0, ZStyle::kEnabled, ZStyle::kEnabled | ZStyle::kFocused,
                                      ZStyle::kEnabled | ZStyle::kHighlighted,
                                      ZStyle::kEnabled | ZStyle::kFocused | ZStyle::kPressed};
constexpr int32_t kSampleCount = 5;
constexpr int32_t kTypesPerBand = 13;
constexpr int32_t kSamplePitchX = 54;
constexpr int32_t kSamplePitchY = 40;

}  // namespace

ZArtworkGallery::ZArtworkGallery(const ZArtworkOutputs& art, double scale)
    : art_(art),
      images_(StdImages(art)),
      previousImages_(ZStyle::StdImageData()),
      window_(nullptr, ZString("gallery")) {
  ZStyle::SetStdImageData(&images_);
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
  for (const ZArtworkProductImage& image : art.productImages)
    firstFrames_.push_back(FirstFrame(image));

  statesTop_ = AddControls(kHeading + 8) + kHeading;
  iconsTop_ = AddStateSamples(statesTop_) + kHeading;
  imagesTop_ = iconsTop_ +
               (ZStyle::kStdAlphaMaskCount + kIconsPerRow - 1) / kIconsPerRow * kIconPitch +
               kHeading;
  const int32_t rows = (int32_t(art.productImages.size()) + kImagesPerRow - 1) / kImagesPerRow;
  window_.controlType = ZControl::kWindow;
  window_.size = {S(kWidth), S(imagesTop_ + rows * kImageCell + 8)};
  window_.clientRect = {0, 0, window_.size.x - 1, window_.size.y - 1};
  picture_.SetSize(ZSize{window_.size.x, window_.size.y});
}

ZArtworkGallery::~ZArtworkGallery() { ZStyle::SetStdImageData(previousImages_); }

// As a layout would place it: the client rectangle that the style gives the control.
void ZArtworkGallery::Place(ZControl* control, int32_t x, int32_t y, int32_t w, int32_t h) {
  control->windowPosition = {S(x), S(y)};
  control->size = {S(w), S(h)};
  ZRect active;
  style_.GetClientRects(*control, active, control->clientRect);
  controls_.push_back(control);
}

// Knobs and trackers at four values, the three check states, a button, the plain frames of the
// window-like and value types, then a rotator, the vertical slider, both scroll bars, a
// progress bar, a value button and a switcher.
int32_t ZArtworkGallery::AddControls(int32_t top) {
  const int32_t values[] = {0, 35, 70, 100};
  for (int32_t i = 0; i < 4; ++i) {
    // Wide enough for the value beside the image.
    Place(new ZKnob(&window_, ZString("knob"), Percent(values[i]), true), 8 + i * kCell, top, 68,
          64);
    Place(new ZTracker(&window_, ZString("tracker"), Percent(values[i]), true),
          8 + 4 * kCell + (i % 2) * 2 * kCell, top + (i / 2) * 32, 2 * kCell - 16, 24);
  }
  const char* const checks[] = {"Off", "On", "Mixed"};
  for (int32_t i = 0; i < 3; ++i)
    Place(new ZCheckBox(&window_, ZString("check"), ZString::FromCString(checks[i]), ZString(),
                        ZCheckStateRef::Of(i)),
          8 + i * 100, top + 80, 92, 20);
  Place(
      new ZButton(&window_, ZString("button"), ZCaptionRef::FromText("Button", kCaptionFlags), {}),
      316, top + 78, 90, 24);
  const int32_t types[] = {ZControl::kPanel, ZControl::kControl, ZControl::kDisplay,
                           ZControl::kEdit,  ZControl::kValue,   ZControl::kSelector,
                           ZControl::kEditor};
  for (int32_t i = 0; i < 7; ++i) {
    auto* plain = new ZControl(&window_, ZString("plain"));
    plain->controlType = types[i];
    Place(plain, 8 + i * 100, top + 112, 92, 28);
  }
  const int32_t third = top + 148;
  auto* rotator = new ZKnob(&window_, ZString("rotator"), Percent(50), true);
  rotator->MakeRotator();
  Place(rotator, 8, third, 56, 64);
  Place(new ZVerticalTracker(&window_, ZString("vtracker"), Percent(60), true), 72, third, 24, 96);
  Place(new ZScrollBar(&window_, ZString("vscroll"), 0, 0, 100, 30, 20), 104, third, 14, 96);
  Place(new ZScrollBar(&window_, ZString("hscroll"), 1, 0, 100, 30, 20), 128, third, 180, 14);
  auto* progress = new ZProgressBar(&window_, ZString("progress"));
  progress->value = 60;
  Place(progress, 128, third + 24, 180, 16);
  Place(new ZValueButton(&window_, ZString("valuebutton"), Percent(40), true), 320, third, 120, 22);
  Place(new ZSwitcher(&window_, ZString("switcher"), Percent(1), true, false), 320, third + 30, 120,
        22);
  return top + 252;
}

// Every control type (columns, in two bands) in every paint state (rows), as bare controls of
// that type.
int32_t ZArtworkGallery::AddStateSamples(int32_t top) {
  for (int32_t type = 0; type < ZStyle::kControlTypeCount; ++type) {
    const int32_t band = type / kTypesPerBand, column = type % kTypesPerBand;
    for (int32_t row = 0; row < kSampleCount; ++row) {
      Place(new ZStateSample(&window_, type, kSampleStates[row]), 8 + column * kSamplePitchX,
            top + (band * kSampleCount + row) * kSamplePitchY, kSamplePitchX - 6, kSamplePitchY - 6);
    }
  }
  return top + 2 * kSampleCount * kSamplePitchY + 8;
}

void ZArtworkGallery::Heading(ZDrawer& drawer, int32_t top, const char* text) {
  ZRect rect{S(8), S(top), S(kWidth - 8), S(top + kHeading) - 1};
  drawer.AlignedTextOut(*style_.GetFont(1, nullptr, 0), rect, ZString::FromCString(text), 0x18,
                        0xFF2DE2E6u, ZBlendModes::AlphaBlend);
}

void ZArtworkGallery::PaintIcons(ZDrawer& drawer, int32_t top) {
  for (int32_t i = 0; i < ZStyle::kStdAlphaMaskCount; ++i) {
    const ZAlphaMask* mask = style_.GetStdAlphaMask(i, nullptr, 0);
    if (mask == nullptr || mask->Width() == 0) continue;
    const int32_t x = S(8 + (i % kIconsPerRow) * kIconPitch),
                  y = S(top + (i / kIconsPerRow) * kIconPitch);
    drawer.AlphaMask(ZRect{x, y, x + mask->Width() - 1, y + mask->Height() - 1}, *mask, ZPoint{},
                     0xFFE8F0F8u, ZBlendModes::AlphaBlend);
  }
}

// Each first frame shrunk into its cell when it is larger.
void ZArtworkGallery::PaintImages(ZDrawer& drawer, int32_t top) {
  for (size_t i = 0; i < firstFrames_.size(); ++i) {
    const ZBitmap& frame = firstFrames_[i];
    const double fit = std::min(
        {1.0, double(kImageCell - 4) / frame.Width(), double(kImageCell - 4) / frame.Height()});
    const int32_t w = std::max(1, S(int32_t(frame.Width() * fit))),
                  h = std::max(1, S(int32_t(frame.Height() * fit)));
    const int32_t x = S(8 + int32_t(i % kImagesPerRow) * kImageCell),
                  y = S(top + int32_t(i / kImagesPerRow) * kImageCell);
    drawer.StretchBlt(ZRect{x, y, x + w - 1, y + h - 1}, frame,
                      ZRect{0, 0, frame.Width() - 1, frame.Height() - 1}, 255,
                      ZBlendModes::AlphaBlend);
  }
}

void ZArtworkGallery::PaintControl(ZDrawer& target, ZControl& control) {
  const ZPoint s = control.OccupiedSize();
  ZControlDrawer drawer(target, &style_, &control, uint8_t(control.GetPaintState()),
                        control.windowPosition, s.x, s.y, 0);
  if (style_.PaintControl(control, drawer)) control.Paint(drawer);
}

const ZBitmap& ZArtworkGallery::Paint() {
  picture_.Fill(kBackground);
  ZDrawerToZBitmap drawer(&picture_, &style_);
  PaintControl(drawer, window_);
  for (ZControl* c : controls_) PaintControl(drawer, *c);
  Heading(drawer, 4, "Controls");
  Heading(drawer, statesTop_ - kHeading, "Paint states");
  Heading(drawer, iconsTop_ - kHeading, "Standard icons");
  PaintIcons(drawer, iconsTop_);
  Heading(drawer, imagesTop_ - kHeading, "Editor images");
  PaintImages(drawer, imagesTop_);
  return picture_;
}
