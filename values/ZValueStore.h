#pragma once
// How values meet documents: the attribute helpers that the store routines of values, settings
// and parameters share.

#include <cstdint>

#include "core/ZString.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

class ZVariant;

namespace detail {

void SetAttribute(const ZStoreContext& context, const ZString& key, const ZVariant& value);
// The attribute's value, or null when the item has none under the key.
const ZVariant* FindAttribute(const ZStoreContext& context, const ZString& key);
const ZVariant* FindAttribute(const ZStoreContext& context, const ZXMLKey& key);

// A plain setting of its owner under key: storing writes it only when it differs from the default
// (truth values as an 8-bit 1 or 0, reals by 1e-10 or more), loading reads it back or takes the
// default when the attribute is missing.
void StoreFlag(const ZStoreContext& context, const ZString& key, bool& value, bool fallback);
void StoreReal(const ZStoreContext& context, const ZString& key, double& value, double fallback);
void StoreInteger(const ZStoreContext& context, const ZString& key, int32_t& value,
                  int32_t fallback);

}  // namespace detail
