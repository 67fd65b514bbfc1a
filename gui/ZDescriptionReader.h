#pragma once

// Reads the attributes of a GUI-description element by kind. Keys match without regard to case;
// an absent attribute leaves the target unchanged. A truth value is the lowest bit of the
// attribute's integer, so 2 and the text "true" both read as false, as the descriptions are
// defined; the project's own descriptions write 0 and 1.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/ZString.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"

class ZDescriptionReader {
 public:
  explicit ZDescriptionReader(ZXMLItem& node) noexcept : node_(node) {}

  // The attribute's value, or null when absent.
  const ZVariant* Find(const char* key) {
    return node_.HasAttribute(ZXMLKey(key)) ? &node_.GetAttribute() : nullptr;
  }
  bool Int(const char* key, int32_t& target) {
    const ZVariant* v = Find(key);
    if (v != nullptr) target = v->GetInt();
    return v != nullptr;
  }
  // A length, position or weight of the layout: held to +-kMaxExtent, so that a hostile
  // description cannot overflow the layout's sums.
  static constexpr int32_t kMaxExtent = 65535;
  bool Extent(const char* key, int32_t& target) {
    if (!Int(key, target)) return false;
    target = std::clamp(target, -kMaxExtent, kMaxExtent);
    return true;
  }
  // A size or count that a control multiplies or allocates by: a value outside 0..max throws
  // ZException naming the attribute, and the target is left unchanged.
  bool Count(const char* key, int32_t& target, int32_t max);
  // The lowest bit of the value; false when absent (and `present` tells).
  bool Truth(const char* key, bool& present) {
    const ZVariant* v = Find(key);
    present = v != nullptr;
    return present && (v->GetInt() & 1) != 0;
  }
  bool Text(const char* key, ZString& target) {
    const ZVariant* v = Find(key);
    if (v != nullptr) target = v->ToString();
    return v != nullptr;
  }
  // The index of the text in names (compared without regard to case), `unknown` for an empty
  // or unknown text; false when absent.
  bool Name(const char* key, std::span<const std::string_view> names, int32_t unknown,
            int32_t& target) {
    const ZVariant* v = Find(key);
    if (v == nullptr) return false;
    target = IndexOfName(v->ToString(), names, unknown);
    return true;
  }

  static int32_t IndexOfName(const ZString& text, std::span<const std::string_view> names,
                             int32_t unknown);

 private:
  ZXMLItem& node_;
};
