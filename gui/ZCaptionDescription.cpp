// The caption's markup document and its description loading: both handle rich text, whose code
// stands on the drawer, so they live here with the caption's measuring and painting.
#include <memory>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZCaption.h"
#include "values/ZCaptionNames.h"
#include "values/ZNumericValue.h"
#include "values/ZRichText.h"

void ZCaption::SetContentControl(std::unique_ptr<ZRichText> content) {
  Clear();
  markup_ = std::move(content);
  ContentFlags |= kHasMarkup;
}

ZCaptionRef ZCaptionRef::FromControl(std::unique_ptr<ZRichText> content) {
  ZCaptionRef made;
  made.Modify().SetContentControl(std::move(content));
  return made;
}

ZRichText* ZCaption::GetRichText() const noexcept { return static_cast<ZRichText*>(markup_.get()); }

void ZCaption::SetMarkup(const ZString& text) {
  SetContentControl(ZRichText::FromMarkup(text, (TextFlags & kSingleLine) != 0));
}

namespace {

// The attribute's text form, or false when the node lacks it.
bool ReadAttribute(ZXMLItem& node, const char* name, ZString& text) {
  if (!node.HasAttribute(ZXMLKey(name))) return false;
  text = node.GetAttribute().ToString();
  return true;
}

}  // namespace

void ZCaption::LoadFromDescription(ZXMLItem& node) {
  ZString text;
  if (ReadAttribute(node, "stml", text)) {
    SetMarkup(text);
  } else {
    if (ReadAttribute(node, "text", text)) SetText(text);
    if (ReadAttribute(node, "icon", text)) {
      SetStdIcon(ZCaptionNames::Find(ZCaptionNames::StdIcons(), text));
    } else if (ReadAttribute(node, "bitmap", text)) {
      SetStdBitmap(ZCaptionNames::Find(ZCaptionNames::StdBitmaps(), text));
    }
  }
  if (ReadAttribute(node, "font", text))
    FontIndex = ZCaptionNames::Find(ZCaptionNames::StdFonts(), text);
  if (ReadAttribute(node, "alignment", text))
    Alignment = static_cast<uint8_t>(ZCaptionNames::Find(ZCaptionNames::Alignments(), text));
  if (ReadAttribute(node, "borderx", text)) {
    BorderX = static_cast<int16_t>(detail::ReadLeadingInteger(text));
    ContentFlags |= kBorderXSet;
  }
  if (ReadAttribute(node, "bordery", text)) {
    BorderY = static_cast<int16_t>(detail::ReadLeadingInteger(text));
    ContentFlags |= kBorderYSet;
  }
  if (ReadAttribute(node, "spacebetweentextandbitmap", text))
    ImageSpacing = static_cast<int32_t>(detail::ReadLeadingInteger(text));
}

void ZCaptionRef::LoadFromDescription(ZXMLItem& node) { Modify().LoadFromDescription(node); }
