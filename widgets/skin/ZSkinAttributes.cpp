#include "widgets/skin/ZSkinAttributes.h"

#include <limits>

#include "core/ZStringArray.h"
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

ZPoint ZSkinAttributes::ReadRequiredPair(const ZXMLItem& node, const char* key) {
  node.GetRequiredAttribute(ZXMLKey(key));
  return ReadPair(node, key, {});
}

int32_t ZSkinAttributes::ParseInteger(const ZString& text) noexcept {
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text[0] == u'-';
  if (negative) i = 1;
  int64_t value = 0;
  for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > std::numeric_limits<int32_t>::max()) {
      value = std::numeric_limits<int32_t>::max();
      break;
    }
  }
  return static_cast<int32_t>(negative ? -value : value);
}

void ZSkinAttributes::ReadIntegerList(const ZXMLItem& node, const char* key,
                                      std::vector<int32_t>& out) {
  const ZXMLAttributeNode* attribute = node.Attributes().Find(ZXMLKey(key));
  if (attribute == nullptr) return;
  ZStringArray entries;
  attribute->value.ToString().Split(u',', entries, ZString());
  for (int32_t i = 0; i < entries.Count(); ++i) out.push_back(ParseInteger(entries[i]));
}

const ZXMLAttributeNode* ZSkinAttributes::Find(const ZXMLItem& node, const char* key) {
  return node.Attributes().Find(ZXMLKey(key));
}

int32_t ZSkinAttributes::ReadInt(const ZXMLItem& node, const char* key, int32_t fallback) {
  const ZXMLAttributeNode* found = Find(node, key);
  return found != nullptr ? found->value.GetInt() : fallback;
}

double ZSkinAttributes::ReadDouble(const ZXMLItem& node, const char* key, double fallback) {
  const ZXMLAttributeNode* found = Find(node, key);
  return found != nullptr ? found->value.GetDouble() : fallback;
}
