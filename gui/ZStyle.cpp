#include "gui/ZStyle.h"

#include <cmath>

#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"

namespace {

const ZXMLKey kStyleResizeKey("Resize");
const ZXMLKey kStyleNameKey("Style");
const ZXMLKey kStyleDefaultColorsKey("SetDefaultColors");

// What the style reads itself rather than keeping in its document.
bool IsStyleOwnKey(const ZXMLKey& key) noexcept {
  return key == kStyleResizeKey || key == kStyleNameKey || key == kStyleDefaultColorsKey;
}

// Scales that close are one scale: a window's scale comes from a division.
bool IsSameScale(double a, double b) noexcept { return std::fabs(a - b) < 1e-9; }

// A scale factor read from a document: 1.0 for a missing, non-finite or non-positive value.
double ReadStyleScale(const ZXMLItem& settings) {
  const ZXMLAttributeNode* node = settings.Attributes().Find(kStyleResizeKey);
  if (node == nullptr) return 1.0;
  const double scale = node->value.GetDouble();
  return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

ZString ReadStyleName(const ZXMLItem& settings) {
  const ZXMLAttributeNode* node = settings.Attributes().Find(kStyleNameKey);
  return node != nullptr ? node->value.ToString() : ZString();
}

int32_t RoundToPixels(double value) noexcept { return static_cast<int32_t>(std::lround(value)); }

// Pixels of the base style's metrics at zoom 1; numbers without a metric give 0.
int32_t BaseStyleMetric(int32_t index) noexcept {
  switch (index) {
    case ZStyle::kDefaultListBoxItemHeight: return 18;
    case ZStyle::kDefaultTreeItemHeight: return 14;
    case ZStyle::kListBoxItemCheckBoxSize:
    case ZStyle::kTreeItemCheckBoxSize: return 8;
    case ZStyle::kMenuBarLeftSize:
    case ZStyle::kMenuBarRightSize: return 8;
    case ZStyle::kMenuBarOverlapSize: return 2;
    default: return 0;
  }
}

}  // namespace

ZStyle::ZStyle() {
  // The images are loaded on first use, which gives them their thresholds.
  for (ZCursorImage& image : cursorImages) image.alphaThreshold = 0;
}

ZStyle::~ZStyle() = default;

uint32_t ZStyle::DefaultColor(int32_t index) noexcept {
  // Background, text, frame, highlight, disabled text, selection, edit background, edit text;
  // the rest take the background.
  static constexpr uint32_t kDefaults[] = {0xFF303030u, 0xFFE0E0E0u, 0xFF505050u, 0xFF4080C0u,
                                           0xFF808080u, 0xFF2A5A8Au, 0xFF202020u, 0xFFF0F0F0u};
  constexpr int32_t count = int32_t(sizeof(kDefaults) / sizeof(kDefaults[0]));
  return index >= 0 && index < count ? kDefaults[index] : kDefaults[0];
}

ZStyle& ZStyle::ForWindow(const ZControl& window) {
  const ZNativeWindow* record = window.NativeRecord();
  const double scale = record != nullptr ? record->scaleFactor : 1.0;
  if (IsSameScale(scale, windowScale_)) return *this;
  if (scaledForm_ == nullptr || !IsSameScale(scaledForm_->windowScale_, scale)) {
    scaledForm_ = Clone();
    scaledForm_->windowScale_ = scale;
    scaledForm_->attachedModule = attachedModule;
  }
  return *scaledForm_;
}

void ZStyle::ApplySettings(const ZXMLItem& settings) {
  auto kept = std::make_unique<ZXMLItem>(ZString("StyleConfiguration"));
  for (const ZXMLAttributeNode* a = settings.Attributes().First(); a != nullptr; a = a->next) {
    if (!IsStyleOwnKey(a->key)) kept->SetAttribute(a->key, a->value);
  }
  scale_ = ReadStyleScale(settings);
  name = ReadStyleName(settings);
  document = std::move(kept);
  scaledForm_.reset();
}

void ZStyle::StoreSettings(ZXMLItem& settings) const {
  if (document != nullptr) {
    for (const ZXMLAttributeNode* a = document->Attributes().First(); a != nullptr; a = a->next) {
      settings.SetAttribute(a->key, a->value);
    }
  }
  settings.SetAttribute(kStyleResizeKey, ZVariant(scale_));
  settings.SetAttribute(kStyleNameKey, ZVariant(name));
}

bool ZStyle::SettingsEqual(const ZXMLItem& settings) const {
  if (!IsSameScale(ReadStyleScale(settings), scale_) || ReadStyleName(settings) != name) return false;
  // The kept attributes, both ways: the same keys with the same texts.
  int32_t theirs = 0;
  for (const ZXMLAttributeNode* a = settings.Attributes().First(); a != nullptr; a = a->next) {
    if (IsStyleOwnKey(a->key)) continue;
    ++theirs;
    const ZXMLAttributeNode* mine =
        document != nullptr ? document->Attributes().Find(a->key) : nullptr;
    if (mine == nullptr || mine->value.ToString() != a->value.ToString()) return false;
  }
  const int32_t kept = document != nullptr ? document->Attributes().Count() : 0;
  return theirs == kept;
}

std::unique_ptr<ZStyle> ZStyle::Clone() const {
  auto clone = std::make_unique<ZStyle>();
  ZXMLItem settings{ZString("StyleConfiguration")};
  StoreSettings(settings);
  clone->ApplySettings(settings);
  clone->windowScale_ = windowScale_;
  return clone;
}

void ZStyle::Attach(ZModule& module) {
  attachedModule = &module;
  scaledForm_.reset();
}

ZPoint ZStyle::GetMinimalBorder(const ZControl&) {
  return {ScaleX(kMinimalBorder), ScaleY(kMinimalBorder)};
}

ZCursorImage& ZStyle::GetCursor(int32_t kind, const ZControl*, uint8_t) {
  return cursorImages[kind >= 0 && kind < kCursorCount ? size_t(kind) : 0];
}

void ZStyle::PrepareControl(ZControl& control) {
  control.SetFlag(ZControlFlag::StyleElement, false);
}

bool ZStyle::PaintBackground(ZControl&, ZDrawer&) { return true; }

int32_t ZStyle::OnControlEvent(ZControl&, ZInputEvent&) { return 0; }

ZAlphaMask* ZStyle::GetStdAlphaMask(int32_t index, const ZControl*, uint8_t) {
  return index >= 0 && index < kStdAlphaMaskCount ? &stdAlphaMasks[size_t(index)] : nullptr;
}

ZBitmap* ZStyle::GetStdBitmap(int32_t index, const ZControl*, uint8_t) {
  return index >= 0 && index < kStdBitmapCount ? &stdBitmaps[size_t(index)] : nullptr;
}

ZFont* ZStyle::GetFont(int32_t index, const ZControl*, uint8_t) {
  return index >= 0 && index < kFontCount ? fonts[size_t(index)].Get() : nullptr;
}

uint32_t ZStyle::GetColor(int32_t index, const ZControl*, uint8_t) {
  return DefaultColor(index);
}

uint32_t ZStyle::AdjustColor(uint32_t color, const ZControl*, uint8_t) {
  const uint32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
  // Rec. 601 luma, in integers.
  const uint32_t luma = (299 * r + 587 * g + 114 * b) / 1000;
  return (color & 0xFF000000u) | (luma >= 128 ? 0x000000u : 0xFFFFFFu);
}

int32_t ZStyle::GetMetric(int32_t index) {
  const bool vertical = index == kDefaultListBoxItemHeight || index == kDefaultTreeItemHeight;
  return vertical ? ScaleY(BaseStyleMetric(index)) : ScaleX(BaseStyleMetric(index));
}

int32_t ZStyle::ScaleX(int32_t length) { return RoundToPixels(length * ZoomX()); }

int32_t ZStyle::ScaleY(int32_t length) { return RoundToPixels(length * ZoomY()); }

int32_t ZStyle::GetControlFontIndex(const ZControl& control) {
  return control.fontIndex >= 0 && control.fontIndex < kFontCount ? control.fontIndex : 0;
}
