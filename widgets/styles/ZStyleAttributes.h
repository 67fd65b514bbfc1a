#pragma once
// Readers of style description attributes: each takes the fallback when the item lacks the
// attribute, so that an attribute on an element item is the default of its state items.

#include <cmath>
#include <cstdint>

#include "io/ZXMLItem.h"
#include "widgets/styles/ZNameList.h"

namespace detail {

inline const ZXMLAttributeNode* FindStyleAttribute(const ZXMLItem& item, const char* name) {
  return item.Attributes().Find(ZXMLKey(name));
}

inline int32_t ReadStyleInt(const ZXMLItem& item, const char* name, int32_t fallback) {
  const ZXMLAttributeNode* node = FindStyleAttribute(item, name);
  return node != nullptr ? node->value.GetInt() : fallback;
}

// An integer kept in 8 bits.
inline uint8_t ReadStyleByte(const ZXMLItem& item, const char* name, int32_t fallback) {
  return static_cast<uint8_t>(ReadStyleInt(item, name, fallback));
}

// A number; NaN reads as the fallback.
inline double ReadStyleDouble(const ZXMLItem& item, const char* name, double fallback) {
  const ZXMLAttributeNode* node = FindStyleAttribute(item, name);
  if (node == nullptr) return fallback;
  const double value = node->value.GetDouble();
  return std::isnan(value) ? fallback : value;
}

// An enumerated attribute: missing keeps the fallback; empty keeps it too unless emptyValue is
// given (>= 0); a name not in the list gives unknownValue.
inline int32_t ReadStyleEnum(const ZXMLItem& item, const char* name, const ZNameList& names,
                             int32_t fallback, int32_t unknownValue, int32_t emptyValue = -1) {
  const ZXMLAttributeNode* node = FindStyleAttribute(item, name);
  if (node == nullptr) return fallback;
  const ZString text = node->value.ToString();
  if (text.IsEmpty()) return emptyValue >= 0 ? emptyValue : fallback;
  const int32_t index = names.IndexOf(text);
  return index >= 0 ? index : unknownValue;
}

}  // namespace detail
