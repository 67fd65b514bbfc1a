#pragma once
// How parameters meet documents: which parameters a document holds and under which keys. The
// attribute helpers they use with values and settings are in ZValueStore.h.

#include <cstdint>

#include "core/ZString.h"
#include "values/ZValueStore.h"

class ZParameter;

namespace detail {

// Whether the parameter is written or read at all: it is stored in documents, and a document
// whose root carries the preset mark holds only parameters that take part in presets.
bool TakesPartIn(const ZParameter& parameter, const ZStoreContext& context);
// The attribute key: the "#" form when storing or when the document has hash keys, else the
// older "parameter" form.
ZString AttributeKey(const ZParameter& parameter, const ZStoreContext& context, bool generic);
// The attribute's value under that key, or null when the item has none.
const ZVariant* FindParameterAttribute(const ZParameter& parameter, const ZStoreContext& context,
                                       bool generic);

}  // namespace detail
