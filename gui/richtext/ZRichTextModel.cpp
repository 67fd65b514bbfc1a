// Construction, copies and attribute reading of the rich-text elements.
#include <utility>

#include "core/ZException.h"
#include "gui/richtext/ZRichTextAttributes.h"
#include "values/ZRichText.h"
#include "values/ZRichTextNames.h"

namespace A = ZRichTextAttributes;

namespace {

// Calls read(node, text) for every attribute in order; later ones overwrite earlier ones.
template <class Read>
void ForEach(const ZXMLAttributeList& attributes, Read read) {
  for (const ZXMLAttributeNode* node = attributes.First(); node != nullptr; node = node->next)
    read(*node, A::Text(*node));
}

template <class T>
std::unique_ptr<ZRichTextElement> CloneOf(const T& element) {
  return std::make_unique<T>(element);
}

}  // namespace

void ZRichTextElement::ReadFillAttributes(const ZXMLAttributeList& attributes) {
  ForEach(attributes, [this](const ZXMLAttributeNode& node, const ZString& text) {
    if (A::Is(node, "invert"))
      invert = A::Decimal(text) != 0;
    else if (A::Is(node, "fillalpha"))
      fillAlpha = A::Hex8(text);
    else if (A::Is(node, "fill"))
      fill = A::Color(text);
  });
}

ZRichTextGroup::ZRichTextGroup(const ZRichTextGroup& other) : ZRichTextElement(other) {
  children.reserve(other.children.size());
  for (const auto& child : other.children)
    if (child != nullptr) children.push_back(child->Clone());
}

ZRichTextGroup::~ZRichTextGroup() = default;

std::unique_ptr<ZRichTextElement> ZRichTextGroup::Clone() const {
  return std::make_unique<ZRichTextGroup>(*this);
}

ZRichTextRun::ZRichTextRun(const ZRichTextRun& other)
    : text(other.text),
      font(other.font),
      colorKind(other.colorKind),
      explicitColor(other.explicitColor),
      alpha(other.alpha),
      inverted(other.inverted) {
  if (other.inlineElement != nullptr)
    inlineElement.reset(static_cast<ZRichTextBox*>(other.inlineElement->Clone().release()));
}

std::unique_ptr<ZRichTextElement> ZRichTextParagraph::Clone() const { return CloneOf(*this); }

void ZRichTextParagraph::ReadAttributes(const ZXMLAttributeList& attributes) {
  ForEach(attributes, [this](const ZXMLAttributeNode& node, const ZString& text) {
    if (!A::Is(node, "singleline")) return;
    if (static_cast<uint8_t>(A::Decimal(text)) != 0) {
      flags |= kSingleLine;
    } else {
      flags &= static_cast<uint8_t>(~kSingleLine);
    }
  });
  ReadFillAttributes(attributes);
}

void ZRichTextBox::ReadAttributes(const ZXMLAttributeList& attributes) {
  ForEach(attributes, [this](const ZXMLAttributeNode& node, const ZString& text) {
    if (A::Is(node, "width"))
      width.Parse(text);
    else if (A::Is(node, "height"))
      heightSize.Parse(text);
    else if (A::Is(node, "align"))
      align = A::Name(ZRichTextNames::HorizontalAlignments(), text, 1);
    else if (A::Is(node, "valign"))
      valign = A::Name(ZRichTextNames::VerticalAlignments(), text, 1);
  });
}

std::unique_ptr<ZRichTextElement> ZRichTextImage::Clone() const { return CloneOf(*this); }

void ZRichTextImage::ReadAttributes(const ZXMLAttributeList& attributes) {
  ZRichTextBox::ReadAttributes(attributes);
  ForEach(attributes, [this](const ZXMLAttributeNode& node, const ZString& text) {
    if (A::Is(node, "id")) {
      uint32_t key = 0;
      for (int32_t i = 0; i < 4 && i < text.Length(); ++i)
        key |= static_cast<uint32_t>(text[i] & 0xFF) << (8 * i);
      kind = kTableKey;
      number = key;
    } else if (A::Is(node, "number")) {
      kind = kTableKey;
      number = static_cast<uint32_t>(A::Decimal(text));
    } else if (A::Is(node, "icon")) {
      kind = kStdIcon;
      number = static_cast<uint32_t>(A::Name(ZRichTextNames::StdIcons(), text, 0));
    } else if (A::Is(node, "bitmap")) {
      kind = kStdBitmap;
      number = static_cast<uint32_t>(A::Name(ZRichTextNames::StdBitmaps(), text, 0));
    }
  });
}

std::unique_ptr<ZRichTextElement> ZRichTextLine::Clone() const { return CloneOf(*this); }

void ZRichTextLine::ReadAttributes(const ZXMLAttributeList& attributes) {
  ZRichTextBox::ReadAttributes(attributes);
  ForEach(attributes, [this](const ZXMLAttributeNode& node, const ZString& text) {
    if (A::Is(node, "size"))
      size = A::Length(text);
    else if (A::Is(node, "color"))
      colorIndex = A::Name(ZRichTextNames::Colors(), text, 1);
    else if (A::Is(node, "alpha"))
      alpha = static_cast<uint8_t>(A::Decimal(text));
    else if (A::Is(node, "hspace"))
      hspace = A::Length(text);
    else if (A::Is(node, "vspace"))
      vspace = A::Length(text);
  });
}

std::unique_ptr<ZRichTextElement> ZRichTextRectangle::Clone() const { return CloneOf(*this); }

void ZRichTextRectangle::ReadAttributes(const ZXMLAttributeList& attributes) {
  ZRichTextBox::ReadAttributes(attributes);
  ForEach(attributes, [this](const ZXMLAttributeNode& node, const ZString& text) {
    if (A::Is(node, "color"))
      fillColor = A::Color(text);
    else if (A::Is(node, "bordercolor"))
      borderColor = A::Color(text);
  });
}

std::unique_ptr<ZRichTextElement> ZRichTextIndicator::Clone() const { return CloneOf(*this); }

void ZRichTextIndicator::ReadAttributes(const ZXMLAttributeList& attributes) {
  ZRichTextRectangle::ReadAttributes(attributes);
  ForEach(attributes, [this](const ZXMLAttributeNode& node, const ZString& text) {
    if (A::Is(node, "value"))
      value = text.ToNumber();
    else if (A::Is(node, "min"))
      min = text.ToNumber();
    else if (A::Is(node, "max"))
      max = text.ToNumber();
    else if (A::Is(node, "middle"))
      middle = text.ToNumber();
  });
}

std::unique_ptr<ZRichTextElement> ZRichTextTableCell::Clone() const { return CloneOf(*this); }

void ZRichTextTableCell::ReadAttributes(const ZXMLAttributeList& attributes) {
  ForEach(attributes, [this](const ZXMLAttributeNode& node, const ZString& text) {
    if (A::Is(node, "width"))
      width.Parse(text);
    else if (A::Is(node, "valign"))
      valign = A::Name(ZRichTextNames::VerticalAlignments(), text, 1);
    else if (A::Is(node, "padding"))
      padding = static_cast<int16_t>(A::Length(text));
    else if (A::Is(node, "autosize"))
      autosize = static_cast<uint8_t>(A::Decimal(text));
    else if (A::Is(node, "border"))
      border = static_cast<int16_t>(A::Length(text));
    else if (A::Is(node, "borderalpha"))
      borderAlpha = A::Hex8(text);
  });
  ReadFillAttributes(attributes);
}

std::unique_ptr<ZRichTextElement> ZRichTextTableRow::Clone() const { return CloneOf(*this); }

void ZRichTextTableRow::ReadAttributes(const ZXMLAttributeList& attributes) {
  ForEach(attributes, [this](const ZXMLAttributeNode& node, const ZString& text) {
    if (A::Is(node, "height"))
      heightSize.Parse(text);
    else if (A::Is(node, "padding"))
      padding = static_cast<int16_t>(A::Length(text));
    else if (A::Is(node, "cellspaces"))
      cellSpaces = static_cast<int16_t>(A::Length(text));
    else if (A::Is(node, "border"))
      border = static_cast<int16_t>(A::Length(text));
    else if (A::Is(node, "borderalpha"))
      borderAlpha = A::Hex8(text);
  });
}

ZRichText::ZRichText(bool singleLine) : singleLine_(singleLine) {}

ZRichText::~ZRichText() { ClearTagSets(); }

std::unique_ptr<ZRichTextElement> ZRichText::Clone() const {
  return std::make_unique<ZRichTextGroup>(static_cast<const ZRichTextGroup&>(*this));
}

std::unique_ptr<ZRichText> ZRichText::Duplicate() const {
  auto copy = std::make_unique<ZRichText>(singleLine_);
  ZRichTextGroup clone(*this);
  copy->children = std::move(clone.children);
  copy->images_ = images_;
  return copy;
}

void ZRichText::SetImage(int32_t key, ZBitmap* bitmap, ZAlphaMask* mask) {
  const int32_t first = ImageSlotOf(key);
  int32_t free = -1;
  for (int32_t i = 0; i < 64; ++i) {
    ImageSlot& slot = images_[static_cast<size_t>((first + i) & 63)];
    if (slot.key == key) {
      slot.bitmap = bitmap;
      slot.mask = mask;
      return;
    }
    if (slot.key == -1 && free < 0) free = (first + i) & 63;
  }
  if (free < 0)
    throw ZException(ZString("ZRichText::SetImage"), ZString("The image table is full."), 0);
  images_[static_cast<size_t>(free)] = ImageSlot{key, bitmap, mask};
}

const ZRichText::ImageSlot* ZRichText::FindImage(int32_t key) const noexcept {
  const int32_t first = ImageSlotOf(key);
  for (int32_t i = 0; i < 64; ++i) {
    const ImageSlot& slot = images_[static_cast<size_t>((first + i) & 63)];
    if (slot.key == key) return &slot;
  }
  return nullptr;
}

void ZRichText::ClearTagSets() noexcept {
  tagSets_.clear();
  defining_ = nullptr;
}
