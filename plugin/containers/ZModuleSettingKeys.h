#pragma once
// The key kinds of the module settings that the shared store steps do not cover: texts and
// 64-bit line masks. A key is written only when its value differs from the key's default; a
// load gives the default to a missing key (or keeps the field, where a key is kept).

#include <cstdint>

#include "core/ZString.h"

class ZXMLItem;
struct ZStoreContext;

namespace detail {

// A text written when not empty, or always with always; missing on load: the default, or the
// field unchanged with keep.
void StoreText(const ZStoreContext& context, const char* key, ZString& value, bool always,
               bool keep);
void StoreMask(const ZStoreContext& context, const char* key, uint64_t& value, uint64_t missing);

}  // namespace detail
