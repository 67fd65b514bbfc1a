#pragma once
// The store-or-load steps shared by the DSP settings records. A field is written only when it
// differs from the value a load gives a missing key (reals by 1e-10 or more, as doubles; flags as
// 8-bit 0 or 1; choices by name), and a missing key loads that value. Choice names are read back
// through a name table that ignores case, so a document edited by hand still loads.

#include <cstdint>
#include <span>

#include "core/ZString.h"

class ZXMLKey;
struct ZStoreContext;

namespace detail {

void StoreReal(const ZStoreContext& context, const ZXMLKey& key, double& value, double missing);
void StoreSettingFlag(const ZStoreContext& context, const ZXMLKey& key, bool& value, bool missing);
// lookup(text) gives a name's index or -1; an unknown or empty name loads missing.
void StoreChoice(const ZStoreContext& context, const ZXMLKey& key, int32_t& value, int32_t missing,
                 std::span<const char* const> names, int32_t (*lookup)(const ZString& text));

}  // namespace detail
