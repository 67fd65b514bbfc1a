#include "values/ZCaption.h"

#include <cstring>

#include "core/ZStringFormatter.h"
#include "core/ZVariant.h"

ZCaptionMarkup::~ZCaptionMarkup() = default;

ZCaption::ZCaption() { Clear(); }

ZCaption::ZCaption(const ZCaption& other)
    : ContentFlags(other.ContentFlags),
      Text(other.Text),
      TextCallback(other.TextCallback),
      TextFlags(other.TextFlags),
      TextOpacity(other.TextOpacity),
      ColorIndex(other.ColorIndex),
      ExplicitColor(other.ExplicitColor),
      FontIndex(other.FontIndex),
      ImageFlags(other.ImageFlags),
      ImageOpacity(other.ImageOpacity),
      MaskColorIndex(other.MaskColorIndex),
      Kind(other.Kind),
      Image(other.Image),
      ImageNumber(other.ImageNumber),
      Position(other.Position),
      ImageSpacing(other.ImageSpacing),
      BorderX(other.BorderX),
      BorderY(other.BorderY),
      Alignment(other.Alignment),
      State(other.State),
      markup_(other.markup_ != nullptr ? other.markup_->DuplicateMarkup() : nullptr),
      ownedImage_(other.ownedImage_) {}

ZCaption::~ZCaption() = default;

void ZCaption::Clear() noexcept {
  ContentFlags = 0;
  Text = ZString();
  TextCallback = nullptr;
  TextFlags = kDefaultTextFlags;
  TextOpacity = 255;
  ColorIndex = 0;
  FontIndex = -1;
  ImageFlags = 0;
  ImageOpacity = 255;
  MaskColorIndex = 1;
  Kind = kBitmap;
  Image = nullptr;
  ImageNumber = 0;
  Position = kImageLeft;
  ImageSpacing = 0;
  State = 0;
  markup_.reset();
  ownedImage_.reset();
}

void ZCaption::SetText(const ZString& text) {
  Text = text;
  ContentFlags |= kHasText;
}

void ZCaption::SetBitmap(ZBitmap* bitmap) noexcept {
  Kind = kBitmap;
  Image = bitmap;
  ContentFlags |= kHasImage;
}

void ZCaption::SetAlphaMask(ZAlphaMask* mask, int32_t colorIndex) noexcept {
  Kind = kAlphaMaskImage;
  Image = mask;
  MaskColorIndex = colorIndex;
  ContentFlags |= kHasImage;
}

void ZCaption::SetStdIcon(int32_t number) noexcept {
  Kind = kStdIcon;
  ImageNumber = number;
  ContentFlags |= kHasImage;
}

void ZCaption::SetStdBitmap(int32_t number) noexcept {
  Kind = kStdBitmap;
  ImageNumber = number;
  ContentFlags |= kHasImage;
}


void ZCaption::SetBorders(int32_t x, int32_t y) noexcept {
  BorderX = static_cast<int16_t>(x);
  BorderY = static_cast<int16_t>(y);
  ContentFlags |= kBorderXSet | kBorderYSet;
}

ZString ZCaption::PrepareText(const ZString& text) {
  ZString out = text;
  for (int32_t i = 0; i + 2 < out.Length();) {
    if (out[i] == u' ' && out[i + 1] == u'#' && out[i + 2] == u' ') {
      out.ReplaceAt(i, 3, ZString(" "));
      ++i;
    } else {
      ++i;
    }
  }
  return out;
}

// The counted block of a handle.
struct ZCaptionRef::Block {
  std::atomic<int32_t> count{1};
  ZCaption caption;

  Block() = default;
  explicit Block(const ZCaption& from) : caption(from) {}
};

ZCaptionRef::ZCaptionRef(const ZCaptionRef& other) noexcept : block_(other.block_) {
  if (block_ != nullptr) block_->count.fetch_add(1, std::memory_order_relaxed);
}

ZCaptionRef& ZCaptionRef::operator=(const ZCaptionRef& other) noexcept {
  Block* shared = other.block_;  // read first: other may be this handle
  if (shared != nullptr) shared->count.fetch_add(1, std::memory_order_relaxed);
  Release();
  block_ = shared;
  return *this;
}

ZCaptionRef& ZCaptionRef::operator=(ZCaptionRef&& other) noexcept {
  if (this != &other) {
    Release();
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

ZCaptionRef::~ZCaptionRef() { Release(); }

void ZCaptionRef::Release() noexcept {
  if (block_ != nullptr && block_->count.fetch_sub(1, std::memory_order_acq_rel) <= 1)
    delete block_;
  block_ = nullptr;
}

ZCaptionRef ZCaptionRef::FromString(const ZString& text, int32_t textFlags) {
  ZCaptionRef ref;
  ZCaption& caption = ref.Modify();
  caption.SetText(text);
  caption.TextFlags = static_cast<uint8_t>(textFlags);
  return ref;
}

ZCaptionRef ZCaptionRef::FromText(const char* text, int32_t textFlags) {
  return FromString(ZString::Constant(text, static_cast<int32_t>(std::strlen(text))), textFlags);
}

ZCaptionRef ZCaptionRef::FromText(const ZVariant& value, int32_t textFlags) {
  return FromString(value.ToString(), textFlags);
}

ZCaptionRef ZCaptionRef::FromFormatter(const ZStringFormatter& formatter, int32_t textFlags) {
  return FromString(formatter.GetOutput(), textFlags);
}

ZCaptionRef ZCaptionRef::FromStdBitmap(int32_t number, uint8_t imageAlignment) {
  ZCaptionRef handle;
  handle.Modify().SetStdBitmap(number);
  handle.Modify().ImageFlags = imageAlignment;
  return handle;
}

ZCaptionRef ZCaptionRef::FromBitmap(ZBitmap* bitmap, uint8_t imageAlignment) {
  ZCaptionRef handle;
  handle.Modify().SetBitmap(bitmap);
  handle.Modify().ImageFlags = imageAlignment;
  return handle;
}

ZCaptionRef ZCaptionRef::FromIcon(int32_t number, uint8_t placement) {
  ZCaptionRef handle;
  handle.Modify().SetStdIcon(number);
  handle.Modify().ImageFlags = placement;
  return handle;
}

ZString ZCaptionRef::GetText() const {
  const ZCaption& caption = Get();
  return caption.TextCallback ? caption.TextCallback() : caption.Text;
}

void ZCaptionRef::SetText(const ZString& text) { Modify().SetText(text); }


const ZCaption& ZCaptionRef::Get() const noexcept {
  static const ZCaption kEmpty;
  return block_ != nullptr ? block_->caption : kEmpty;
}

ZCaption& ZCaptionRef::Modify() {
  if (block_ == nullptr) {
    block_ = new Block();
  } else if (block_->count.load(std::memory_order_acquire) > 1) {
    auto* own = new Block(block_->caption);
    Release();
    block_ = own;
  }
  return block_->caption;
}

int32_t ZCaptionRef::UseCount() const noexcept {
  return block_ != nullptr ? block_->count.load(std::memory_order_relaxed) : 0;
}
