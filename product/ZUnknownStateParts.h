#pragma once
// What a loaded state holds that this version does not store: the product's stored layout is
// fixed, so such parts (a newer version's keys) are not kept; they are named in the load report
// instead of being lost without a word.

#include <functional>
#include <vector>

#include "core/ZString.h"

class ZXMLItem;

// The root's attributes and elements, and the attributes of the root's elements, that the
// loaded document holds and a store of the loaded settings (stored) does not: as
// attribute "A", element "E" and attribute "A" of "E", in document order. Names compare
// without regard to ASCII case, as look-ups find them. optional names the root's attributes
// and elements a store leaves out when they hold their defaults.
std::vector<ZString> UnknownStateParts(const ZXMLItem& loaded, const ZXMLItem& stored,
                                       const std::function<bool(const ZString&)>& optional);
