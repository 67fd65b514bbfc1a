#include "widgets/styles/ZStyleControlElements.h"

#include <algorithm>

#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "widgets/styles/ZStyleAttributes.h"

using detail::ReadStyleInt;

namespace {

ZXMLItem& Sub(ZXMLItem& item, const char* name) { return *item.GetOrAddSubItem(ZString::FromCString(name)); }

}  // namespace

void ZStyleButtonElement::Load(ZXMLItem& item, ZStyle& style) {
  image.Load(Sub(item, "image"), style, 0);
  contentMoveX = ReadStyleInt(item, "contentmovex", 0);
  contentMoveY = ReadStyleInt(item, "contentmovey", 0);
}

void ZStyleCheckBoxElement::Reset() noexcept {
  for (ZStyleElement* e : {&box, &on, &off, &grayed}) e->Reset();
}

void ZStyleCheckBoxElement::Load(ZXMLItem& item, ZStyle& style) {
  box.Load(Sub(item, "image"), style, 0);
  on.Load(Sub(item, "on"), style, 1);
  off.Load(Sub(item, "off"), style, 1);
  grayed.Load(Sub(item, "grayed"), style, 1);
  contentSpace = ReadStyleInt(item, "contentspace", 2);
}

void ZStyleScrollBarElement::Reset() noexcept {
  for (ZStyleElement* e : {&image, &locator, &imageDark, &locatorDark}) e->Reset();
}

void ZStyleScrollBarElement::Load(ZXMLItem& item, ZStyle& style) {
  image.Load(Sub(item, "image"), style, 1);
  locator.Load(Sub(item, "locator"), style, 1);
  const auto loadDark = [&](ZStyleElement& dark, const char* name, const ZStyleElement& normal) {
    if (const ZXMLItem* sub = item.FindSubItem(ZString::FromCString(name)))
      dark.Load(*sub, style, 1);
    else
      dark.CopyFrom(normal);
  };
  loadDark(imageDark, "imagedark", image);
  loadDark(locatorDark, "locatordark", locator);
  const int32_t arrow = ReadStyleInt(item, "arrowsize", 16);
  arrowSize = {style.ScaleX(arrow), style.ScaleY(arrow)};
  const ZStyleStateImages& normal = locator.states[ZStyleElement::kNormal];
  const ZSize first = normal.HasImages() ? normal.images[0]->bitmap.Size() : ZSize{0, 0};
  locatorMinSize = {style.ScaleX(std::max(first.width, kMinimumLocator)),
                    style.ScaleY(std::max(first.height, kMinimumLocator))};
  scrollBarSize = style.ScaleX(ReadStyleInt(item, "scrollbarsize", 12));
}

void ZStyleItemElement::Reset() noexcept {
  for (ZStyleElement* e : {&image, &item, &selectedItem}) e->Reset();
}

void ZStyleItemElement::Load(ZXMLItem& section, ZStyle& style) {
  image.Load(Sub(section, "image"), style, 0);
  item.Load(Sub(section, "item"), style, 0);
  selectedItem.Load(Sub(section, "selecteditem"), style, 0);
}
