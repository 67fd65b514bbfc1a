// The plain-text blocks of ZRichText: each line of the text in the document's font.

#include "draw/ZDrawer.h"
#include "draw/ZTextLayout.h"
#include "values/ZRichText.h"

namespace {

constexpr uint8_t kLayoutFlags = 0;

}  // namespace

int32_t ZRichText::GetBlockHeight(ZDrawer& drawer, int32_t block, int32_t width,
                                  int32_t* widthUsed) const {
  ZStringTextSource source(blocks_[static_cast<size_t>(block)], drawer.GetFont(fontIndex_));
  const uint8_t flags = singleLine_ ? ZTextLayout::kSingleLine : kLayoutFlags;
  return ZTextLayout::GetWrappedHeight(source, singleLine_ ? kUnlimited : width, widthUsed, flags);
}

int32_t ZRichText::GetBlockMinimalWidth(ZDrawer& drawer, int32_t block) const {
  ZStringTextSource source(blocks_[static_cast<size_t>(block)], drawer.GetFont(fontIndex_));
  return ZTextLayout::GetMinimalWidth(source, singleLine_ ? ZTextLayout::kSingleLine : kLayoutFlags);
}

// Plain text has no background of its own.
void ZRichText::PaintBackground(ZDrawer&, const platform::NativeRect&) const {}

void ZRichText::PaintBlock(ZDrawer& drawer, int32_t block, const platform::NativeRect& band) const {
  ZRect rect = band;
  drawer.AlignedTextOut(drawer.GetFont(fontIndex_), rect, blocks_[static_cast<size_t>(block)],
                        singleLine_ ? ZTextLayout::kSingleLine : kLayoutFlags, color_, 1);
}
