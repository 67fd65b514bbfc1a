#pragma once
// The store contexts through which the settings tests write and read documents.

#include "core/ZString.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

inline ZStoreContext Storing(ZXMLItem& item) { return {ZStoreContext::kStoring, &item}; }
inline ZStoreContext Loading(ZXMLItem& item) { return {ZStoreContext::kHashKeys, &item}; }
// A load that leaves the key hashing to the document's own mark.
inline ZStoreContext LoadingPlain(ZXMLItem& item) { return {0, &item}; }

// Whether the item has the attribute; when it does, it becomes the item's current attribute.
inline bool Has(ZXMLItem& item, const char* key) {
  return item.HasAttribute(ZXMLKey(ZString::FromCString(key)));
}
