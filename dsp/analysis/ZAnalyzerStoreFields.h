#pragma once
// The plain keys of the analyser's settings. Storing writes a key only when its value differs
// from the default (floats and doubles by at least 1e-10) and removes a key left from an earlier
// store whose value is now the default, so that a reused item never keeps a stale value; loading
// reads a present key and gives the default for an absent one.

#include <cstdint>
#include <span>

class ZString;
class ZXMLKey;
struct ZStoreContext;

namespace analyzer_fields {

void StoreTruth(const ZStoreContext& context, const ZXMLKey& key, bool& value, bool missing);
void StoreInt(const ZStoreContext& context, const ZXMLKey& key, int32_t& value, int32_t missing);
void StoreFloat(const ZStoreContext& context, const ZXMLKey& key, float& value, float missing);
void StoreDouble(const ZStoreContext& context, const ZXMLKey& key, double& value, double missing);
// Eight hexadecimal digits; always writes it when always is set.
void StoreColor(const ZStoreContext& context, const ZXMLKey& key, uint32_t& value,
                uint32_t missing, bool always = false);
// The name of the index in names; lookup gives a text's index or -1 (unknown and empty names load
// missing). Always writes it when always is set.
void StoreName(const ZStoreContext& context, const ZXMLKey& key, int32_t& value, int32_t missing,
               std::span<const char* const> names, int32_t (*lookup)(const ZString& text),
               bool always = false);

}  // namespace analyzer_fields
