#include "widgets/skin/ZSkinOrderControl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "core/ZStringArray.h"
#include "draw/ZColor.h"
#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "io/ZXMLItem.h"
#include "widgets/skin/ZSkinAttributes.h"

namespace {

// About a third: a switched-off item.
uint32_t FadedAlpha(uint32_t alpha) noexcept { return (alpha * 80 + 80) >> 8; }

constexpr int32_t kSkinItemCaptionFlags = 24;

struct NamedItem {
  ZString name;
  uint32_t color = 0;
};

[[noreturn]] void Refuse(const char* message) {
  throw ZException(ZString(), ZString::FromCString(message), ZException::kGeneral);
}

// The text form's items: names split at ";", colours from "itemcolors" or by index.
std::vector<NamedItem> ReadNamedItems(const ZXMLItem& node) {
  const ZXMLAttributeNode* names = ZSkinAttributes::Find(node, "items");
  ZString text = names != nullptr ? names->value.ToString() : ZString();
  if (ZSkinAttributes::ReadInt(node, "spaceisnewline", 0) != 0)
    ZSkinTextStyle::ReplaceCharacters(text, ZString(" "), ZString("\n"));
  ZSkinTextStyle::ReplaceCharacters(text, ZString("^"), ZString("\n"));
  ZStringArray parts;
  text.Split(u';', parts, ZString());
  const int32_t n = parts.Count();
  if (n < ZSkinOrderControl::kMinItems || n > ZOrderControl::kMaxItems)
    Refuse(ZSkinOrderControl::kItemCountMessage);
  const ZXMLAttributeNode* colors = ZSkinAttributes::Find(node, "itemcolors");
  ZStringArray colorTexts;
  if (colors != nullptr) colors->value.ToString().Split(u';', colorTexts, ZString());
  if (colorTexts.Count() > 0 && colorTexts.Count() != n) Refuse(ZSkinOrderControl::kItemColorsMessage);
  std::vector<NamedItem> items(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    items[size_t(i)].name = parts[i];
    items[size_t(i)].color = colorTexts.Count() > 0 ? ZColor::FromHexString(colorTexts[i])
                                                    : ZColor::FromIndex(i, 128, 128);
  }
  return items;
}

}  // namespace

ZSkinOrderControl::ZSkinOrderControl(ZControl* parent, const ZString& id, ZParameter* orderValue)
    : ZOrderControl(parent, id, orderValue) {
  controlType = kNoBackground;
}

void ZSkinOrderControl::LoadSkin(ZXMLItem& node, const ZSkinImages& images) {
  const ZXMLAttributeNode* verticalKey = ZSkinAttributes::Find(node, "vertical");
  const ZString vertical = verticalKey != nullptr ? verticalKey->value.ToString() : ZString();
  node.GetRequiredAttribute(ZXMLKey("size"));
  const ZPoint size = ZSkinAttributes::ReadPair(node, "size", {});
  const uint8_t alpha = ZSkinTextStyle::LoadDisabledAlpha(node);
  const auto normal = static_cast<uint8_t>(ZSkinAttributes::ReadInt(node, "bgalpha", 160));
  const auto selected = static_cast<uint8_t>(ZSkinAttributes::ReadInt(node, "bgalphaselected", 160));
  std::array<ZImageVariants, kSlotCount> slots;
  const ZColorAdjustment none;
  ZSkinPictures::Load(slots[kImage], node, "image", images, none);
  ZSkinPictures::Load(slots[kImageDisabled], node, "imagedisabled", images, none);
  const bool imageForm = slots[kImage].Count() > 0;

  // The items are read and checked before anything of the control changes.
  const bool fill = Items().empty();
  std::vector<NamedItem> named;
  int32_t frames = 0;
  if (fill && !imageForm) named = ReadNamedItems(node);
  if (fill && imageForm) {
    frames = node.GetRequiredAttribute(ZXMLKey("count")).GetInt();
    // The item order holds at most 12 items.
    if (frames < kMinItems || frames > kMaxItems) Refuse(kItemCountMessage);
  }

  flags = !vertical.IsEmpty() && vertical[0] != u'0' ? static_cast<uint8_t>(flags | kVertical)
                                                     : static_cast<uint8_t>(flags & ~kVertical);
  disabledAlpha = alpha;
  backgroundAlpha = normal;
  currentBackgroundAlpha = selected;
  slots_ = std::move(slots);
  if (imageForm) {
    spacing = 0;
  } else {
    textStyle_.Load(node);
    round = ZSkinAttributes::ReadInt(node, "round", 0);
  }
  SetSize(std::max(size.x, 0), std::max(size.y, 0));
  if (!fill) return;
  for (const NamedItem& item : named)
    AddItem(ZCaptionRef::FromString(item.name, kSkinItemCaptionFlags), item.color);
  for (int32_t i = 0; i < frames; ++i)
    AddItem(ZCaptionRef::FromString(ZString::FromInteger(i, 10, 0, u' '), kSkinItemCaptionFlags), 0);
  Order().SetCount(static_cast<int32_t>(Items().size()));
  ReadValue();
}

bool ZSkinOrderControl::PaintStyleBackground(ZDrawer&) {
  if (!IsImageForm()) textStyle_.ApplyScale(scale.x, scale.y);
  return true;
}

void ZSkinOrderControl::PaintItem(ZDrawer& drawer, int32_t position, int32_t item,
                                  const ZRect& box, bool current) {
  if (IsImageForm()) {
    PaintFrame(drawer, position, item, box);
    return;
  }
  // Only the item's switch fades the text form, not the control's own state.
  const bool on = IsItemEnabled(position);
  const Item& entry = Items()[size_t(item)];
  const uint32_t c = entry.color;
  const uint32_t a = on ? c >> 24 : FadedAlpha(c >> 24);
  const uint32_t f = current ? currentBackgroundAlpha : backgroundAlpha;
  drawer.FillRoundRectangle(box, round, ZColorBytes::WithAlpha(c, ((a + 1) * f) >> 8), ZBlendModes::AlphaBlend);
  const ZString text = textStyle_.TransformText(entry.caption.GetText());
  const ZRect moved{box.x1 + ZSkinPictures::Round(textStyle_.fontShift.x * scale.x),
                    box.y1 + ZSkinPictures::Round(textStyle_.fontShift.y * scale.y),
                    box.x2 + ZSkinPictures::Round(textStyle_.fontShift.x * scale.x),
                    box.y2 + ZSkinPictures::Round(textStyle_.fontShift.y * scale.y)};
  const uint32_t ta = textStyle_.color >> 24;
  if (textStyle_.Font().HasLoadedFace())
    textStyle_.TextOut(drawer, moved, text,
                       ZColorBytes::WithAlpha(textStyle_.color, on ? ta : FadedAlpha(ta)));
}

void ZSkinOrderControl::PaintFrame(ZDrawer& drawer, int32_t position, int32_t item, const ZRect& box) {
  const bool on = IsEnabledInTree() && IsItemEnabled(position);
  const ZSkinPicture picture = ZSkinPictures::Choose(slots_[kImage], slots_[kImageDisabled], on, disabledAlpha);
  const ZSize nominal = ZSkinPictures::NominalSize(slots_[kImage]);
  const ZBitmap* bitmap =
      ZImageCache::SelectSizeVariant(*picture.slot, ZSkinPictures::Round(nominal.width * scale.x), true);
  if (bitmap == nullptr) return;
  const int32_t n = static_cast<int32_t>(Items().size());
  const int32_t fh = bitmap->Height() / (n < 2 ? 1 : n);
  drawer.StretchBlt(box, *bitmap, {0, item * fh, bitmap->Width() - 1, (item + 1) * fh - 1}, picture.factor,
                    ZBlendModes::AlphaBlend);
}
