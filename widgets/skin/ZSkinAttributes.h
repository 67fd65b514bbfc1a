#pragma once
// Readers of the attributes every skin control shares: colours and integer pairs.

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "draw/ZGeometry.h"

class ZXMLItem;

// Cursor shapes of the window system that skin controls ask for.
namespace ZSkinCursors {
inline constexpr int32_t kNone = -1;  // no shape of its own: the control behind decides
inline constexpr int32_t kArrow = 0;
inline constexpr int32_t kHand = 4;
}  // namespace ZSkinCursors
struct ZXMLAttributeNode;

class ZSkinAttributes {
 public:
  // The attribute's text read by ZColor::FromHexString (RRGGBBAA for exactly eight units, else
  // RRGGBB opaque); the fallback when the node lacks it.
  static uint32_t ReadColor(const ZXMLItem& node, const char* key, uint32_t fallback);
  // Two integers "x,y", else "x;y"; a value not matched stays 0. The fallback when absent.
  static ZPoint ReadPair(const ZXMLItem& node, const char* key, ZPoint fallback);
  // The same for a key the element must have: throws the document's missing-attribute error.
  static ZPoint ReadRequiredPair(const ZXMLItem& node, const char* key);
  // The node's attribute, or null.
  static const ZXMLAttributeNode* Find(const ZXMLItem& node, const char* key);
  // ZVariant::GetInt / GetDouble of the attribute; the fallback when absent.
  static int32_t ReadInt(const ZXMLItem& node, const char* key, int32_t fallback);
  static double ReadDouble(const ZXMLItem& node, const char* key, double fallback);
  // ReadInt kept to its low byte (alphas).
  static uint8_t ReadByte(const ZXMLItem& node, const char* key, int32_t fallback) {
    return static_cast<uint8_t>(ReadInt(node, key, fallback));
  }
  // A decimal integer with an optional leading '-', up to the first other unit (none: 0);
  // saturated to int32.
  static int32_t ParseInteger(const ZString& text) noexcept;
  // The attribute's text split at every ',', each entry read by ParseInteger, appended to out.
  static void ReadIntegerList(const ZXMLItem& node, const char* key, std::vector<int32_t>& out);
};
