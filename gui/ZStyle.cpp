#include "gui/ZStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZPath.h"
#include "core/ZZlibStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawer.h"
#include "io/ZBuiltInResourceLibrary.h"
#include "io/ZFile.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZScrollBarTarget.h"

namespace {

std::atomic<const ZStdImageData*> gStdImageData{nullptr};

// Scales that close are one scale: a window's scale comes from a division.
bool IsSameScale(double a, double b) noexcept { return std::fabs(a - b) < 1e-9; }

bool HasTypeEntry(int32_t type) noexcept { return type >= 0 && type < ZStyle::kControlTypeCount; }

// A zlib stream of at most limit bytes once inflated, read by read.
template <class Read>
void ReadInflated(std::span<const uint8_t> data, int64_t limit, Read&& read) {
  ZMemoryStream packed;
  // The stream only reads: the block is never written through it.
  packed.Attach(const_cast<uint8_t*>(data.data()), static_cast<int64_t>(data.size()));
  ZZlibStream inflate;
  inflate.SetReadLimit(limit);
  inflate.Init(&packed, false, 0);
  read(static_cast<ZStream&>(inflate));
}

}  // namespace

ZStyle::ZStyle() {
  // The images are loaded on first use, which gives them their thresholds.
  for (ZCursorImage& image : cursorImages) image.alphaThreshold = 0;
}

ZStyle::~ZStyle() = default;

void ZStyle::SetStdImageData(const ZStdImageData* data) noexcept { gStdImageData.store(data); }

const ZStdImageData* ZStyle::StdImageData() noexcept { return gStdImageData.load(); }

// --- Resources ---

void ZStyle::LoadResources(ZStream& stream) {
  auto library = std::make_unique<ZResourceLibrary>();
  library->Load(stream);
  resources_ = std::move(library);
  resourcesGiven_ = false;
}

void ZStyle::SetResources(std::unique_ptr<ZResourceLibrary> library) {
  resources_ = std::move(library);
  resourcesGiven_ = true;
}

void ZStyle::SaveResources(ZStream& stream) { GetResources().Save(stream); }

ZResourceLibrary& ZStyle::GetResources() const {
  if (resources_ == nullptr)
    throw ZException({}, ZString("Style resources have not been loaded."), ZException::kGeneral);
  return *resources_;
}

void ZStyle::LoadDefaultResources() {
  try {
    ZResourceLibrary& builtIn = ZBuiltInResourceLibrary::Get().GetLibrary();
    LoadResources(*builtIn.GetResourceStream(builtIn.Find(ZString("zstyle"))));
  } catch (const ZException&) {
    // No built-in style: the next use of the resources reports that none are loaded.
  }
}

void ZStyle::ListStyleFiles(std::vector<ZString>& titles) {
  titles.clear();
  const ZString styleFolder = GetFolder();
  try {
    ZFile::DirectoryIterator files(styleFolder, false, true, nullptr);
    ZFile::DirectoryEntry entry;
    while (files.Next(entry)) {
      if (PathExtension(entry.name).CompareNoCase(0, ZString("zstyle"), 0, INT32_MAX) == 0)
        titles.push_back(GetFileTitle(entry.name));
      entry = ZFile::DirectoryEntry();
    }
  } catch (const ZException&) {
    // A folder that does not exist holds no styles.
  }
  std::sort(titles.begin(), titles.end(), [](const ZString& a, const ZString& b) {
    return a.CompareNoAccent(0, b, 0, std::numeric_limits<int32_t>::max()) < 0;
  });
}

// --- Life ---

ZStyleInterface& ZStyle::GetStyleForWindow(const ZControl& window) { return ForWindow(window); }

ZStyle& ZStyle::ForWindow(const ZControl& window) {
  const ZNativeWindow* record = window.NativeRecord();
  const double scale = record != nullptr ? record->scaleFactor : windowScale_;
  if (IsSameScale(scale, windowScale_)) return *this;
  if (scaledForm_ == nullptr || !IsSameScale(scaledForm_->windowScale_, scale)) {
    std::unique_ptr<ZStyle> form = Clone();
    form->windowScale_ = scale;
    form->windowForm_ = true;
    form->zoom_ = form->resize_ * scale;
    if (initialized_) form->Initialize(attachedModule);
    form->attachedModule = attachedModule;
    scaledForm_ = std::move(form);
  }
  return *scaledForm_;
}

std::unique_ptr<ZStyle> ZStyle::Clone() {
  auto clone = std::make_unique<ZStyle>();
  if (resources_ != nullptr) {
    ZMemoryStream bytes;
    resources_->Save(bytes);
    bytes.Seek(0, 0);
    clone->LoadResources(bytes);
    clone->resourcesGiven_ = resourcesGiven_;
    clone->ReadColorSettings(*clone->resources_);
  }
  clone->folder = folder;
  clone->name = name;
  clone->colorScheme_ = colorScheme_;
  clone->windowForm_ = windowForm_;
  clone->windowScale_ = windowScale_;
  clone->zoom_ = zoom_;
  if (initialized_) clone->Initialize(attachedModule);
  return clone;
}

void ZStyle::Attach(ZModule& module) {
  attachedModule = &module;
  scaledForm_.reset();
}

// --- Style services ---

ZAlphaMask* ZStyle::GetStdAlphaMask(int32_t index, const ZControl*, uint8_t) {
  if (index < 0 || index >= kStdAlphaMaskCount) return nullptr;
  ZAlphaMask& mask = stdAlphaMasks[size_t(index)];
  if ((mask.Width() == 0 || mask.Height() == 0) && activeMaskSet_ != nullptr &&
      !(*activeMaskSet_)[size_t(index)].empty()) {
    try {
      ReadInflated((*activeMaskSet_)[size_t(index)], kMaxStdImageBytes,
                   [&](ZStream& stream) { mask.Load(stream); });
      mask.Resize(maskSize_, 1);
    } catch (const ZException&) {
      mask.Release();  // tried again on the next request
    }
  }
  return &mask;
}

ZBitmap* ZStyle::GetStdBitmap(int32_t index, const ZControl*, uint8_t) {
  return index >= 0 && index < kStdBitmapCount ? &stdBitmaps[size_t(index)] : nullptr;
}

ZFont* ZStyle::GetFont(int32_t index, const ZControl* control, uint8_t) {
  if (index < 0 || index >= kFontCount) return nullptr;
  ZFont& font = fonts[size_t(index)];
  font.SetUpperCase(enableUpperCase_ != 0 &&
                    (control == nullptr || (control->styleBits & ZControl::kStyleUpperCase) != 0));
  return &font;
}

ZCursorImage* ZStyle::GetStdCursor(int32_t index) {
  if (index < 0 || index >= kCursorCount) return nullptr;
  ZCursorImage& record = cursorImages[size_t(index)];
  const ZStdImageData* data = gStdImageData.load();
  if (!record.pixels.empty() || data == nullptr) return &record;
  const ZStdCursorData& entry = data->cursors[size_t(index)];
  if (entry.image.empty()) return &record;
  try {
    ZBitmap image;
    ReadInflated(entry.image, kMaxStdImageBytes, [&](ZStream& stream) { image.ReadPNG(stream); });
    // Stored at twice the size they are shown at.
    ZBitmap shown;
    shown.ResampleFrom(image, ZSize{std::max(1, image.Width() / 2), std::max(1, image.Height() / 2)},
                       1);
    for (ZCursorImage::Slot& slot : record.slots) slot = ZCursorImage::Slot();
    record.width = shown.Width();
    record.height = shown.Height();
    record.pixels.assign(shown.Pixels(), shown.Pixels() + int64_t{shown.Width()} * shown.Height());
    record.hotX = static_cast<int16_t>(static_cast<uint16_t>(entry.hotX));
    record.hotY = static_cast<int16_t>(static_cast<uint16_t>(entry.hotY));
    record.alphaThreshold = 50;
  } catch (const ZException&) {
    record.pixels.clear();
  }
  return &record;
}

int32_t ZStyle::GetMetric(int32_t index) {
  return index >= 0 && index < kMetricCount ? metrics_[size_t(index)] : 0;
}

uint8_t ZStyle::GetTextShadowAlpha(const ZControl& control) {
  return HasTypeEntry(control.controlType) ? textShadowAlphas_[size_t(control.controlType)] : 0;
}

// --- Geometry ---

ZPoint ZStyle::GeometrySize(const ZControl& control) {
  if (!control.IsCollapsed()) return control.size;
  return {std::max(control.size.x, control.collapsedSize.x), control.collapsedSize.y};
}

ZPoint ZStyle::ControlBorders(const ZControl& control, int32_t selector) {
  if (control.windowFrame) return {GetMetric(kWindowBorderSizeX), GetMetric(kWindowBorderSizeY)};
  return GetFrameBorders(control.controlType, selector);
}

ZRect ZStyle::GetTrackerRect(const ZControl&) { return ZRect{0, 0, -1, -1}; }

ZRect ZStyle::GetVTrackerRect(const ZControl&) { return ZRect{0, 0, -1, -1}; }

double ZStyle::GetTrackerValueAt(const ZControl& control, int32_t x) {
  const ZRect& r = control.clientRect;
  return static_cast<double>(x - r.x1) / std::max(1, r.x2 - r.x1);
}

void ZStyle::SetCaptionTop(const ZControl& control, ZRect& rect) {
  if (control.captionType != 0)
    rect.y1 = GetCaptionHeight(control.controlType, control.captionType, control.windowFrame);
}

int32_t ZStyle::AddFrame(const ZControl& control, bool vertical, int32_t length) {
  const ZPoint b = ControlBorders(control, 0);
  return length + 2 * (vertical ? b.y : b.x);
}

int32_t ZStyle::RemoveFrame(const ZControl& control, bool vertical, int32_t length) {
  const ZPoint b = ControlBorders(control, 0);
  return length - 2 * (vertical ? b.y : b.x);
}

void ZStyle::GetClientRects(const ZControl& control, ZRect& outer, ZRect& inner) {
  const ZPoint size = GeometrySize(control);
  const auto framed = [&](ZPoint b) {
    return ZRect{b.x, b.y, size.x - b.x - 1, size.y - b.y - 1};
  };
  const ZPoint b = ControlBorders(control, 0);
  outer = framed(b);
  SetCaptionTop(control, outer);
  inner = control.windowFrame ? framed(b) : framed(GetFrameBorders(control.controlType, 1));
  SetCaptionTop(control, inner);
}

bool ZStyle::IsInCaption(const ZControl& control, ZPoint point) {
  const int32_t c = control.captionType != 0
                        ? GetCaptionHeight(control.controlType, control.captionType, false)
                        : ControlBorders(control, 1).y;
  return point.y < c;
}

ZPoint ZStyle::GetFrameOverhang(const ZControl& control) {
  if (!HasTypeEntry(control.controlType)) return {0, 0};
  const ZPoint b = ControlBorders(control, 0);
  return {std::max(-2 * b.x, 0), std::max(-2 * b.y, 0)};
}

ZPoint ZStyle::GetDefaultLayoutBorders(const ZControl& control) {
  return HasTypeEntry(control.controlType) ? defaultLayoutBorders_[size_t(control.controlType)]
                                           : ZPoint{0, 0};
}

ZPoint ZStyle::GetCollapsedSize(const ZControl& control) {
  if (control.captionType != 0)
    return {0, GetCaptionHeight(control.controlType, control.captionType, control.windowFrame)};
  return {0, 2 * ControlBorders(control, 1).y};
}

void ZStyle::ResetWindowHeights(ZControl& window) {
  window.size.y = 0;
  window.minimalSize.y = 0;
}

ZControl* ZStyle::GetCaptionSubControl(ZToolButton&) { return nullptr; }

int32_t ZStyle::ScaleX(int32_t length) {
  if (std::fabs(zoom_ - 1.0) < 0.01) return length;
  // A huge "Resize" saturates rather than overflowing.
  const double scaled = std::rint(length * zoom_);
  return static_cast<int32_t>(std::clamp(scaled, double(INT32_MIN), double(INT32_MAX)));
}

int32_t ZStyle::ScaleY(int32_t length) { return ScaleX(length); }

ZPoint ZStyle::GetWindowSize(const ZControl& control, ZPoint clientSize, int32_t selector) {
  const ZPoint b = ControlBorders(control, selector);
  const int32_t y =
      control.captionType != 0
          ? clientSize.y + b.y +
                GetCaptionHeight(control.controlType, control.captionType, control.windowFrame)
          : clientSize.y + 2 * b.y;
  return {clientSize.x + 2 * b.x, y};
}

int32_t ZStyle::AttachDecoration(ZControl&) { return 0; }

int32_t ZStyle::HitTestFrame(ZControl&, ZPoint) { return 0; }

bool ZStyle::PaintControl(ZControl&, ZDrawer&) { return true; }

void ZStyle::RemoveDecoration(ZControl&) {}

bool ZStyle::IsInverted(const ZControl& control, uint8_t) {
  return ((control.styleBits & ZControl::kStyleInverted) != 0) != control.invertFlag;
}

int32_t ZStyle::GetCaptionHeight(int32_t, int32_t, bool) { return 0; }

ZPoint ZStyle::GetFrameBorders(int32_t, int32_t) { return {0, 0}; }

// --- Toolkit services ---

ZPoint ZStyle::GetMinimalBorder(const ZControl&) {
  return {ScaleX(kMinimalBorder), ScaleY(kMinimalBorder)};
}

void ZStyle::PrepareControl(ZControl& control) {
  control.SetFlag(ZControlFlag::StyleElement, false);
}

int32_t ZStyle::OnControlEvent(ZControl&, ZInputEvent&) { return 0; }

void ZStyle::HandleScrollBarMouse(const ZControl&, ZScrollBarTarget& bar,
                                  const ZInputEvent& event) {
  bar.HandleStyleMouse(0, event);
}

int32_t ZStyle::GetScrollBarCursor(const ZControl&, const ZScrollBarTarget& bar, ZPoint point) {
  return bar.GetStyleCursor(0, point);
}

void ZStyle::PaintSplitterBar(ZControl& control, ZDrawer& drawer, const ZRect& rect, int32_t,
                              bool highlighted) {
  ZRect bar = rect;
  drawer.FillRectangle(bar, GetColor(1, &control, highlighted ? kHighlighted : kEnabled),
                       ZBlendModes::AlphaBlend);
}

void ZStyle::PaintTab(ZControl& control, ZDrawer& drawer, const ZRect& rect, bool selected) {
  ZRect frame = rect;
  const uint32_t color = GetColor(1, &control, kEnabled);
  if (selected) {
    drawer.FillRectangle(frame, color, ZBlendModes::AlphaBlend);
  } else {
    drawer.Rectangle(frame, color, ZBlendModes::AlphaBlend);
  }
}

int32_t ZStyle::GetControlFontIndex(const ZControl& control) {
  return control.fontIndex >= 0 && control.fontIndex < kFontCount ? control.fontIndex : 0;
}
