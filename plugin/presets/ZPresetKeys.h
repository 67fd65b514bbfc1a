#pragma once

// The element and attribute names of the preset database, and its name match.

#include <climits>

#include "core/ZString.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"

namespace detail {

inline const ZString kPresetElement("preset");
inline const ZString kFolderElement("Directory");
// Attribute keys ignore case: "Name" also finds a folder's "name" and the other way round.
inline const ZXMLKey kPresetName("name");
inline const ZXMLKey kFolderName("Name");
inline const ZXMLKey kPresetInfo("info");
inline const ZXMLKey kFavourite("Favourite");
inline const ZXMLKey kExchangeIndex("ExchangeIndex");
inline const ZXMLKey kCompressed("compressed");

// Folder and preset names match as text with accented letters folded; case counts.
inline bool SameName(const ZString& a, const ZString& b) {
  return a.CompareNoAccent(0, b, 0, INT_MAX) == 0;
}

inline bool IsFolder(const ZXMLItem& item) { return SameName(item.GetName(), kFolderElement); }
inline bool IsPreset(const ZXMLItem& item) { return SameName(item.GetName(), kPresetElement); }

}  // namespace detail
