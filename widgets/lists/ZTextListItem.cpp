#include "widgets/lists/ZTextListItem.h"

#include "draw/ZDrawer.h"
#include "gui/ZDescriptionReader.h"
#include "io/ZXMLItem.h"

int32_t ZWrappedListItem::Measure(ZControl& control, ZDrawer& drawer, int32_t width,
                                  bool selected) {
  if (width < 1) return ZListItem::Measure(control, drawer, width, selected);
  const ZCaptionRef shown = GetCaption();
  if (shown.IsEmpty()) return 0;
  int32_t natural = -1;
  const int32_t height = ZCaption::MeasureHeightAndWidth(shown, drawer, width, natural);
  if (natural >= 0) NoteCaptionWidth(control, natural);
  return height;
}

ZTextListItem::ZTextListItem(const ZString& text)
    : caption(ZCaptionRef::FromString(text, ZCaption::kDefaultTextFlags)) {}

void ZTextListItem::LoadFromDescription(ZXMLItem& node) {
  caption.LoadFromDescription(node);
  ZDescriptionReader in(node);
  int32_t check = 0;
  if (in.Int("check", check)) SetCheck(check);
  bool present = false;
  const bool hasCheckBox = in.Truth("hascheckbox", present);
  if (present) SetHasCheckBox(hasCheckBox);
  const bool enabled = in.Truth("enabled", present);
  if (present) SetEnabled(enabled);
  const bool selected = in.Truth("selected", present);
  if (present) SetMarked(selected);
}

int32_t ZTextListItem::Compare(const ZListItem& other) const { return CompareText(other.GetText()); }

int32_t ZTextListItem::CompareText(const ZString& text) const {
  return ZString::CompareNoCase(GetText().Ref(), text.Ref());
}

ZFileListItem::ZFileListItem(const ZString& entryName)
    : name(entryName), caption(ZCaptionRef::FromString(entryName, ZCaption::kDefaultTextFlags)) {}

int32_t ZFileListItem::Compare(const ZListItem& other) const { return CompareText(other.GetText()); }

int32_t ZFileListItem::CompareText(const ZString& text) const {
  return ZString::CompareNaturalStrings(name, text);
}
