#include "widgets/skin/ZSkinAttributes.h"

#include "core/ZStringScanner.h"
#include "draw/ZColor.h"
#include "io/ZXMLItem.h"

uint32_t ZSkinAttributes::ReadColor(const ZXMLItem& node, const char* key, uint32_t fallback) {
  const ZXMLAttributeNode* attribute = node.Attributes().Find(ZXMLKey(key));
  return attribute != nullptr ? ZColor::FromHexString(attribute->value.ToString()) : fallback;
}

ZPoint ZSkinAttributes::ReadPair(const ZXMLItem& node, const char* key, ZPoint fallback) {
  const ZXMLAttributeNode* attribute = node.Attributes().Find(ZXMLKey(key));
  if (attribute == nullptr) return fallback;
  const ZString text = attribute->value.ToString();
  ZPoint pair{0, 0};
  ZStringScanner comma(ZString("{0},{1}"), text);
  if (comma.GetAvailable() >= 2) {
    comma.GetInt(pair.x).GetInt(pair.y);
    return pair;
  }
  ZStringScanner(ZString("{0};{1}"), text).GetInt(pair.x).GetInt(pair.y);
  return pair;
}
