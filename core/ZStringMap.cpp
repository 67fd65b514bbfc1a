#include "core/ZStringMap.h"

#include "core/ZException.h"
#include "core/ZStringFormatter.h"

uint32_t ZStringKeyHash(const detail::ZTextRef& units) {
  uint32_t h = 0;
  for (int32_t i = 0; i < units.len; ++i) {
    uint32_t u = units[i];
    if (u >= 'A' && u <= 'Z') u += 32;
    h += u;
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

void ZStringDictionary::Set(const ZString& key, const ZString& value) {
  if (FindEntry(key) == nullptr) InsertEntry(key, value);
}

const ZString* ZStringDictionary::Find(const ZString& key) {
  const auto* entry = FindEntry(key);
  return entry == nullptr ? nullptr : &entry->value;
}

// The chain of names being expanded, innermost first.
struct ZStringDictionary::Expansion {
  const ZString& name;
  const Expansion* outer;
};

ZString ZStringDictionary::ExpandMacros(const ZString& name) { return Expand(name, nullptr); }

ZString ZStringDictionary::Expand(const ZString& name, const Expansion* outer) {
  for (const Expansion* active = outer; active != nullptr; active = active->outer) {
    if (detail::ZCompareKeys(active->name, name) == 0)
      throw ZException(
          ZString(),
          ZStringFormatter("Macro \"{0}\" refers to itself.").AppendString(name).GetOutput(), 0);
  }
  const ZString* value = Find(name);
  if (value == nullptr) return ZString();
  ZString text(*value);
  const Expansion expansion{name, outer};
  for (int32_t open = text.FindNoCase("{{{", 0); open >= 0; open = text.FindNoCase("{{{", open)) {
    const int32_t close = text.FindNoCase("}}}", open + 3);
    if (close < 0) break;
    const ZString inner = text.Mid(open + 3, close - open - 3);
    // The inserted expansion is searched again from the opening position.
    text.ReplaceAt(open, close + 3 - open, Expand(inner, &expansion));
  }
  return text;
}
