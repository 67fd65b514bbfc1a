// Sizing of groups, paragraphs and boxes, and the document's cached layout.
#include <algorithm>
#include <climits>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawer.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "gui/richtext/ZRichTextArithmetic.h"
#include "gui/richtext/ZRichTextSource.h"
#include "values/ZRichText.h"

namespace M = ZRichTextArithmetic;

namespace {

constexpr int32_t kUnboundedHeight = 2147483646;

int32_t LineHeightOf(const ZFont* font) noexcept {
  return font != nullptr && font->GetFace() != nullptr ? font->GetFace()->GetLineHeight() : 0;
}

ZRichTextExtent ImageSize(ZDrawer& drawer, const ZImageBase* image) {
  if (image == nullptr) return {};
  ZRichTextExtent size{image->Width(), image->Height()};
  if (image->Scale() > 1) {
    size.width = drawer.ScaleX(size.width) / image->Scale();
    size.height = drawer.ScaleY(size.height) / image->Scale();
  }
  return size;
}

}  // namespace

int32_t ZRichTextElement::Layout(ZRichTextPaintContext&, int32_t, int32_t) { return 0; }
int32_t ZRichTextElement::MeasureHeight(ZRichTextPaintContext&, int32_t, int32_t& used) {
  used = 0;
  return 0;
}
int32_t ZRichTextElement::GetMinWidth(ZRichTextPaintContext&) { return 0; }
int32_t ZRichTextElement::GetMinHeight(ZRichTextPaintContext&) { return 0; }
void ZRichTextElement::Paint(ZRichTextPaintContext&, const platform::NativeRect&, bool) {}
bool ZRichTextElement::IsWrapping() const { return false; }

int32_t ZRichTextSize::Resolve(ZDrawer& drawer, int32_t avail, bool vertical) const {
  switch (mode) {
    case kPixels:
      return std::min(avail, vertical ? drawer.ScaleY(value) : drawer.ScaleX(value));
    case kPercent:
      return M::Percent(avail, value);
    default:
      return std::min(avail, drawer.GetMetric(metric));
  }
}

// Groups.

int32_t ZRichTextGroup::Layout(ZRichTextPaintContext& context, int32_t width, int32_t available) {
  int32_t used = 0;
  for (const auto& child : children)
    if (child != nullptr)
      used = M::Add(used, child->Layout(context, width, M::Sub(available, used)));
  height = std::min(available, used);
  return height;
}

int32_t ZRichTextGroup::MeasureHeight(ZRichTextPaintContext& context, int32_t width,
                                      int32_t& used) {
  int32_t total = 0;
  used = 0;
  for (const auto& child : children) {
    if (child == nullptr) continue;
    int32_t childUsed = 0;
    total = M::Add(total, child->MeasureHeight(context, width, childUsed));
    used = std::max(used, childUsed);
  }
  return total;
}

int32_t ZRichTextGroup::GetMinWidth(ZRichTextPaintContext& context) {
  int32_t widest = 0;
  for (const auto& child : children)
    if (child != nullptr) widest = std::max(widest, child->GetMinWidth(context));
  return widest;
}

int32_t ZRichTextGroup::GetMinHeight(ZRichTextPaintContext& context) {
  int32_t total = 0;
  for (const auto& child : children)
    if (child != nullptr) total = M::Add(total, child->GetMinHeight(context));
  return total;
}

bool ZRichTextGroup::IsWrapping() const {
  return std::any_of(children.begin(), children.end(),
                     [](const auto& child) { return child != nullptr && child->IsWrapping(); });
}

// Paragraphs.

int32_t ZRichTextParagraph::EmptyHeight(ZRichTextPaintContext& context) const {
  return LineHeightOf(context.drawer->GetFont(runs.front().font));
}

int32_t ZRichTextParagraph::Layout(ZRichTextPaintContext& context, int32_t width,
                                   int32_t available) {
  ZRichTextSource source(context, *this, false);
  const ZTextLayout layout(ZRect{0, 0, M::TextRight(0, M::Sub(width, 1)), M::Sub(available, 1)},
                           source, flags);
  height = layout.GetTotalHeight();
  if (height == 0) height = EmptyHeight(context);
  return height;
}

int32_t ZRichTextParagraph::MeasureHeight(ZRichTextPaintContext& context, int32_t width,
                                          int32_t& used) {
  ZRichTextSource source(context, *this, false);
  const ZTextLayout layout(ZRect{0, 0, M::TextRight(0, M::Sub(width, 1)), kUnboundedHeight}, source,
                           flags);
  used = layout.GetWidestLine();
  const int32_t total = layout.GetTotalHeight();
  return total != 0 ? total : EmptyHeight(context);
}

int32_t ZRichTextParagraph::GetMinWidth(ZRichTextPaintContext& context) {
  ZRichTextSource source(context, *this, false);
  return ZTextLayout::GetMinimalWidth(source, flags);
}

int32_t ZRichTextParagraph::GetMinHeight(ZRichTextPaintContext& context) {
  int32_t tallest = 0;
  for (const ZRichTextRun& run : runs) {
    if (run.inlineElement != nullptr) continue;
    tallest = std::max(
        tallest,
        LineHeightOf(context.drawer->GetFont(run.font == -1 ? context.defaultFont : run.font)));
  }
  return tallest != 0 ? tallest : EmptyHeight(context);
}

// Boxes.

int32_t ZRichTextBox::Layout(ZRichTextPaintContext& context, int32_t, int32_t) {
  height = GetNaturalSize(context).height;
  if (heightSize.mode == ZRichTextSize::kPixels) {
    height = std::max(height, context.drawer->ScaleY(heightSize.value));
  } else if (heightSize.mode == ZRichTextSize::kMetric) {
    height = std::max(height, context.drawer->GetMetric(heightSize.metric));
  }
  return height;
}

int32_t ZRichTextBox::MeasureHeight(ZRichTextPaintContext& context, int32_t, int32_t& used) {
  const ZRichTextExtent size = GetNaturalSize(context);
  used = size.width;
  return size.height;
}

int32_t ZRichTextBox::GetMinWidth(ZRichTextPaintContext& context) {
  return GetNaturalSize(context).width;
}
int32_t ZRichTextBox::GetMinHeight(ZRichTextPaintContext& context) {
  return GetNaturalSize(context).height;
}

ZRichTextExtent ZRichTextImage::GetNaturalSize(ZRichTextPaintContext& context) {
  ZDrawer& drawer = *context.drawer;
  const auto index = static_cast<int32_t>(number);
  switch (kind) {
    case kStdBitmap:
      return ImageSize(drawer, drawer.GetStdBitmap(index));
    case kStdIcon:
      return ImageSize(drawer, drawer.GetStdAlphaMask(index));
    default: {
      const ZRichText::ImageSlot* slot =
          context.document != nullptr ? context.document->FindImage(index) : nullptr;
      if (slot == nullptr) return {};
      if (slot->bitmap != nullptr) return ImageSize(drawer, slot->bitmap);
      return ImageSize(drawer, slot->mask);
    }
  }
}

ZRichTextExtent ZRichTextLine::GetNaturalSize(ZRichTextPaintContext&) {
  return {M::Add(2 * hspace, 1), M::Add(2 * vspace, size)};
}

ZRichTextExtent ZRichTextRectangle::GetNaturalSize(ZRichTextPaintContext&) { return {1, 1}; }

// The document.

ZRichTextPaintContext ZRichText::MakeContext(ZDrawer& drawer, int32_t fontIndex, uint32_t color) {
  if ((color >> 24) == 0) drawer.GetColor(color, 0);
  return ZRichTextPaintContext{this, &drawer, fontIndex == -1 ? 0 : fontIndex, color};
}

ZRichText::LayoutKey ZRichText::KeyFor(ZDrawer& drawer, int32_t fontIndex, int32_t width,
                                       int32_t available) const {
  constexpr int32_t kZoomProbe = 1 << 16;
  LayoutKey key{width,     available, drawer.ScaleX(kZoomProbe), drawer.ScaleY(kZoomProbe),
                fontIndex, 0};
  // The fonts a document can ask for, by object, face and line height: a style that changes
  // fonts gives a new key.
  uint64_t hash = 1469598103934665603ull;
  const auto mix = [&hash](uint64_t value) { hash = (hash ^ value) * 1099511628211ull; };
  for (int32_t i = -1; i < 8; ++i) {
    const ZFont* font = drawer.GetFont(i);
    mix(reinterpret_cast<uintptr_t>(font));
    if (font != nullptr) {
      mix(reinterpret_cast<uintptr_t>(font->GetFace()));
      mix(static_cast<uint64_t>(LineHeightOf(font)));
    }
  }
  key.fonts = hash;
  return key;
}

void ZRichText::InvalidateLayout() noexcept {
  laidOut_ = LayoutKey{};
  measured_ = Measure{};
  minWidthKey_ = LayoutKey{};
}

int32_t ZRichText::MeasureDocumentHeight(ZDrawer& drawer, int32_t fontIndex, int32_t width,
                                         int32_t* widthUsed) {
  ZRichTextPaintContext context = MakeContext(drawer, fontIndex, 0xFF000000u);
  const LayoutKey key = KeyFor(drawer, context.defaultFont, width, 0);
  if (!(measured_.key == key)) {
    measured_.height = MeasureHeight(context, width, measured_.used);
    measured_.key = key;
  }
  if (widthUsed != nullptr) *widthUsed = measured_.used;
  return measured_.height;
}

int32_t ZRichText::MeasureMinWidth(ZDrawer& drawer, int32_t fontIndex) {
  ZRichTextPaintContext context = MakeContext(drawer, fontIndex, 0xFF000000u);
  const LayoutKey key = KeyFor(drawer, context.defaultFont, 0, 0);
  if (!(minWidthKey_ == key)) {
    minWidth_ = GetMinWidth(context);
    minWidthKey_ = key;
  }
  return minWidth_;
}

void ZRichText::PaintInRect(ZDrawer& drawer, const platform::NativeRect& rect, int32_t fontIndex,
                            uint32_t color, bool inverted) {
  ZRichTextPaintContext context = MakeContext(drawer, fontIndex, color);
  const LayoutKey key = KeyFor(drawer, context.defaultFont, rect.Width(), rect.Height());
  if (!(laidOut_ == key)) {
    Layout(context, rect.Width(), rect.Height());
    laidOut_ = key;
  }
  ZRichTextGroup::Paint(context, rect, inverted);
}
