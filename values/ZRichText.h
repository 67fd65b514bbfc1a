#pragma once
// ZRichText: a markup document as captions need it: parsed from a markup text, laid out in
// blocks stacked from the top, each with a natural height, a minimal width and a height at a
// width, painted over its own background one block per band.
//
// Until the markup engine is built this is its plain-text form: every line of the text is a
// block of plain text in the caption's font; the engine takes this class's place. The layout and
// painting members take a ZDrawer and are defined in gui/ZRichTextBlocks.cpp, so they are not
// virtual: a library below gui links without them.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "platform/NativeRect.h"

class ZDrawer;

class ZRichText {
 public:
  // Widths at or above this are unlimited: the natural layout.
  static constexpr int32_t kUnlimited = 2147483647;

  explicit ZRichText(bool singleLine) noexcept : singleLine_(singleLine) {}
  ZRichText(const ZRichText&) = default;
  ZRichText& operator=(const ZRichText&) = delete;
  ~ZRichText();

  // A deep copy of the document and its blocks.
  std::unique_ptr<ZRichText> Clone() const;
  // Parses the markup text into blocks.
  void SetText(const ZString& text);
  bool IsSingleLine() const noexcept { return singleLine_; }
  bool IsWordWrapped() const { return !singleLine_; }

  // The font (by the drawer's index) and colour the blocks are laid out and painted with.
  void SetStyle(int32_t fontIndex, uint32_t color) noexcept {
    fontIndex_ = fontIndex;
    color_ = color;
  }

  int32_t GetBlockCount() const noexcept { return static_cast<int32_t>(blocks_.size()); }
  // The block's height laid out at width (kUnlimited: its natural height); its widest line to
  // widthUsed when given.
  int32_t GetBlockHeight(ZDrawer& drawer, int32_t block, int32_t width,
                                 int32_t* widthUsed) const;
  int32_t GetBlockMinimalWidth(ZDrawer& drawer, int32_t block) const;
  void PaintBackground(ZDrawer& drawer, const platform::NativeRect& rect) const;
  void PaintBlock(ZDrawer& drawer, int32_t block, const platform::NativeRect& band) const;

 private:
  std::vector<ZString> blocks_;
  bool singleLine_;
  int32_t fontIndex_ = 0;
  uint32_t color_ = 0;
};
