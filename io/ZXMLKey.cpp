#include "io/ZXMLKey.h"

#include "core/ZFoldAccent.h"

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

int32_t CompareNamesFolded(const ZTextRef& a, const ZTextRef& b) noexcept {
  auto fold = [](char16_t unit) -> int32_t {
    unit = FoldAccent(unit);
    return unit >= u'A' && unit <= u'Z' ? unit + 0x20 : unit;
  };
  for (int32_t i = 0;; ++i) {
    const int32_t x = i < a.len ? fold(a[i]) : 0;
    const int32_t y = i < b.len ? fold(b[i]) : 0;
    if (x != y || x == 0) return x - y;
  }
}

}  // namespace detail
