#pragma once
// Reading an attribute a description or a saved state may leave out: the target keeps its value
// when the attribute is absent.

#include <cstdint>

#include "io/ZXMLItem.h"

inline void ReadOptionalInt(ZXMLItem& node, const ZXMLKey& key, int32_t& target) {
  if (node.HasAttribute(key)) target = node.GetAttribute().GetInt();
}

inline void ReadOptionalDouble(ZXMLItem& node, const ZXMLKey& key, double& target) {
  if (node.HasAttribute(key)) target = node.GetAttribute().GetDouble();
}
