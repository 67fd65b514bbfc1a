#include "io/ZPresetTarget.h"

#include "io/ZXMLItem.h"

bool ZPresetTarget::GetPresetCaption(ZXMLItem& node, ZString& caption) const {
  static const ZXMLKey kName("name");
  if (!node.HasAttribute(kName)) return false;
  caption = node.GetAttributeText(kName, ZString());
  if (caption.Length() == 0) caption = ZString("Unnamed preset");
  return true;
}
