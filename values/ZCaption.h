#pragma once
// ZCaption: what a control shows as its label: a plain text or a markup document, optionally
// with an image (a bitmap, a tinted alpha mask, a standard icon or a standard bitmap), in a font
// and colour chosen by index, inside borders, aligned in the control's rectangle.
//
// ZCaptionRef: the handle through which controls and values hold a caption. Copies share one
// counted block; every change through a handle first gives that handle a caption of its own
// when the block is shared (copy on change), so a change never shows through another handle.
//
// The data and the handle live here, below the drawing layers; measuring and painting take a
// ZDrawer and are defined in gui/ (ZCaptionMeasure.cpp, ZCaptionPaint.cpp), and so are reading
// markup and loading a description, which build a rich-text document (ZCaptionDescription.cpp).

#include <cstdint>
#include <functional>
#include <memory>

#include "core/ZString.h"
#include "platform/NativeRect.h"
#include "values/ZCaptionMarkup.h"

class ZAlphaMask;
class ZBitmap;
class ZCaptionRef;
class ZDrawer;
class ZRichText;
class ZStringFormatter;
class ZVariant;
class ZXMLItem;

class ZCaption {
 public:
  // Content flags.
  static constexpr uint16_t kHasText = 0x01;
  static constexpr uint16_t kHasImage = 0x02;
  static constexpr uint16_t kHasMarkup = 0x08;
  static constexpr uint16_t kBorderXSet = 0x20;
  static constexpr uint16_t kBorderYSet = 0x40;

  // Text flags: those of the text layout (horizontal in bits 0-1, bottom, vertically centred,
  // single line).
  static constexpr uint8_t kDefaultTextFlags = 8;
  static constexpr uint8_t kSingleLine = 0x10;

  // Alignment of the content box: bit 0 left, bit 1 right, bit 2 top, bit 3 bottom.
  static constexpr uint8_t kAlignLeft = 0x01;
  static constexpr uint8_t kAlignRight = 0x02;
  static constexpr uint8_t kAlignTop = 0x04;
  static constexpr uint8_t kAlignBottom = 0x08;
  static constexpr uint8_t kLeftTop = kAlignLeft | kAlignTop;

  enum ImageKind : int32_t { kBitmap = 0, kAlphaMaskImage = 1, kStdIcon = 2, kStdBitmap = 3 };
  enum ImagePosition : int32_t { kImageRight = 0, kImageLeft = 1, kImageBelow = 2, kImageAbove = 3 };

  ZCaption();
  // Copies every field; the markup document is duplicated, an owned image object shared.
  ZCaption(const ZCaption& other);
  ZCaption& operator=(const ZCaption&) = delete;
  virtual ~ZCaption();

  // Every field back to its default except the explicit colour, the borders and the alignment;
  // drops the markup document and the owned image object.
  void Clear() noexcept;

  void SetText(const ZString& text);
  void SetBitmap(ZBitmap* bitmap) noexcept;
  void SetAlphaMask(ZAlphaMask* mask, int32_t colorIndex) noexcept;
  void SetStdIcon(int32_t number) noexcept;
  void SetStdBitmap(int32_t number) noexcept;
  // Clears the caption and shows the parsed markup text (single line when the text flags were).
  void SetMarkup(const ZString& text);
  // Clears the caption and shows the content (a rich-text document), which it now owns.
  void SetContentControl(std::unique_ptr<ZRichText> content);
  // Explicit borders (their low 16 bits).
  void SetBorders(int32_t x, int32_t y) noexcept;
  // An object kept alive with the caption and its copies (typically the bitmap shown).
  void SetOwnedImage(std::shared_ptr<void> object) noexcept { ownedImage_ = std::move(object); }

  // "stml" (or "text", "icon", "bitmap"), "font", "alignment", "borderx", "bordery",
  // "spacebetweentextandbitmap"; absent attributes keep the fields.
  void LoadFromDescription(ZXMLItem& node);

  // Every " # " becomes one blank.
  static ZString PrepareText(const ZString& text);

  // Measuring and painting (gui/): the handle gives the text and resolves the image.
  int32_t GetBorderX(ZDrawer& drawer) const;
  int32_t GetBorderY(ZDrawer& drawer) const;
  static void MeasureSize(const ZCaptionRef& handle, ZDrawer& drawer, int32_t& width,
                          int32_t& height);
  static int32_t MeasureHeight(const ZCaptionRef& handle, ZDrawer& drawer, int32_t width,
                               int32_t* widthUsed);
  // MeasureHeight, plus MeasureSize's width in naturalWidth where one layout gives both (a
  // single-line text without image, markup or line break); -1 there otherwise.
  static int32_t MeasureHeightAndWidth(const ZCaptionRef& handle, ZDrawer& drawer,
                                       int32_t width, int32_t& naturalWidth);
  static int32_t MeasureWidth(const ZCaptionRef& handle, ZDrawer& drawer, int32_t height);
  static int32_t GetMinimalWidth(const ZCaptionRef& handle, ZDrawer& drawer);
  static int32_t GetMinimalHeight(const ZCaptionRef& handle, ZDrawer& drawer);
  static bool IsWordWrapped(const ZCaptionRef& handle);
  static void Paint(const ZCaptionRef& handle, ZDrawer& drawer, const platform::NativeRect& rect,
                    const uint8_t* alignment, uint8_t opacity);
  void PaintImage(ZDrawer& drawer, const platform::NativeRect& rect, void* image,
                  uint8_t imageFlags, uint8_t opacity, uint8_t mode) const;
  // The image size: scaled by the drawer for a high-resolution image, 0 x 0 without one.
  void GetImageSize(ZDrawer& drawer, const void* image, int32_t& width, int32_t& height) const;
  // The narrowest width at which the markup document's blocks fit the height.
  int32_t GetRichTextWidth(ZDrawer& drawer, int32_t height) const;
  static void PaintRichText(ZRichText& document, ZDrawer& drawer,
                            const platform::NativeRect& rect, int32_t fontIndex,
                            uint32_t color);

  uint16_t ContentFlags = 0;
  ZString Text;
  // Asked for the text instead of Text when set (a caption that follows a name).
  std::function<ZString()> TextCallback;
  uint8_t TextFlags = kDefaultTextFlags;
  uint8_t TextOpacity = 255;
  int32_t ColorIndex = 0;                 // -1: ExplicitColor
  uint32_t ExplicitColor = 0xFFFFFFFF;
  int32_t FontIndex = -1;                 // -1: the control's font
  uint8_t ImageFlags = 0;
  uint8_t ImageOpacity = 255;
  int32_t MaskColorIndex = 1;             // -1: ExplicitColor
  int32_t Kind = kBitmap;
  void* Image = nullptr;                  // ZBitmap or ZAlphaMask, not owned
  int32_t ImageNumber = 0;                // standard icon or bitmap
  int32_t Position = kImageLeft;
  int32_t ImageSpacing = 0;
  int16_t BorderX = 0;
  int16_t BorderY = 0;
  uint8_t Alignment = kLeftTop;
  // What a list or menu shows the entry as: 0 normal, 2 inactive (a bypassed plug-in).
  int32_t State = 0;

  bool HasRichText() const noexcept { return markup_ != nullptr; }
  // The markup document (gui/), null without one.
  ZRichText* GetRichText() const noexcept;

 private:
  std::unique_ptr<ZCaptionMarkup> markup_;
  std::shared_ptr<void> ownedImage_;
};

class ZCaptionRef {
 public:
  ZCaptionRef() noexcept = default;
  ZCaptionRef(const ZCaptionRef& other) noexcept;
  ZCaptionRef& operator=(const ZCaptionRef& other) noexcept;
  ZCaptionRef(ZCaptionRef&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  ZCaptionRef& operator=(ZCaptionRef&& other) noexcept;
  virtual ~ZCaptionRef();

  static ZCaptionRef FromString(const ZString& text, int32_t textFlags);
  // The text refers to the characters, which must outlive the caption (literals).
  static ZCaptionRef FromText(const char* text, int32_t textFlags);
  // The value's text form (also an empty one) with the text flags.
  static ZCaptionRef FromText(const ZVariant& value, int32_t textFlags);
  static ZCaptionRef FromFormatter(const ZStringFormatter& formatter, int32_t textFlags);
  // An image alone, aligned by imageAlignment: the style's standard bitmap of the number, or the
  // caller's bitmap (not owned).
  static ZCaptionRef FromStdBitmap(int32_t number, uint8_t imageAlignment);
  static ZCaptionRef FromBitmap(ZBitmap* bitmap, uint8_t imageAlignment);
  // A caption that shows the content and owns it (gui/).
  static ZCaptionRef FromControl(std::unique_ptr<ZRichText> content);
  // The style's standard icon of the number alone, placed by the placement byte.
  static ZCaptionRef FromIcon(int32_t number, uint8_t placement);

  // The callback's text when the caption has one.
  ZString GetText() const;
  void SetText(const ZString& text);
  // The image shown, or null: kinds 0 and 1 the pointer, kinds 2 and 3 the drawer's standard
  // alpha mask or bitmap of the number.
  void* GetImage(ZDrawer& drawer) const;
  // Copy on change, then the description's attributes.
  void LoadFromDescription(ZXMLItem& node);

  // The caption to read; a shared default one for an empty handle.
  const ZCaption& Get() const noexcept;
  // The caption to change, this handle's own (copy on change).
  ZCaption& Modify();

  bool IsEmpty() const noexcept { return block_ == nullptr; }
  bool SameAs(const ZCaptionRef& other) const noexcept { return block_ == other.block_; }
  // Handles sharing the block; 0 for an empty handle.
  int32_t UseCount() const noexcept;

 private:
  struct Block;
  void Release() noexcept;

  Block* block_ = nullptr;
};
