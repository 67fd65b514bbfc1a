#include "io/ZXMLKey.h"


void ZXMLKey::Assign(const ZString& name) {
  name_.Assign(name);
  hash_ = Hash(name_.Ref());
}

void ZXMLKey::Assign(const ZShortString& name) {
  name_.Copy(name);
  hash_ = Hash(name_.Ref());
}

uint32_t ZXMLKey::Hash(const detail::ZTextRef& name) noexcept {
  uint32_t h = 0;
  for (int32_t i = 0; i < name.len; ++i) h = Mix(h, name[i]);
  return Finish(h);
}

int32_t ZXMLKey::Compare(const ZXMLKey& a, const ZXMLKey& b) noexcept {
  if (a.hash_ != b.hash_) return static_cast<int32_t>(a.hash_ - b.hash_);
  return detail::CompareNamesFolded(a.name_.Ref(), b.name_.Ref());
}

namespace detail {

int32_t CompareNamesFolded(const ZTextRef& a, const ZTextRef& b, int32_t count) noexcept {
  // A look-up nearly always meets its own name, unit for unit: no folding needed.
  if (SameText(a, b)) return 0;
  const auto* a8 = static_cast<const char*>(a.data);
  const auto* b8 = static_cast<const char*>(b.data);
  const auto* a16 = static_cast<const char16_t*>(a.data);
  const auto* b16 = static_cast<const char16_t*>(b.data);
  if (a.kind == 0) return b.kind == 0 ? ZString::CompareFolded8(a8, b8, count) : ZString::CompareFolded8to16(a8, b16, count);
  return b.kind == 0 ? ZString::CompareFolded16to8(a16, b8, count) : ZString::CompareFolded16(a16, b16, count);
}

}  // namespace detail
