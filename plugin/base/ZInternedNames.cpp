#include "plugin/base/ZInternedNames.h"

#include <utility>

namespace {

// Calls use with the text's units as bytes (an 8-bit constant) or as 16-bit units: the hash
// then tests the text's kind once, not at every unit.
template <class Use>
auto WithNameUnits(const detail::ZTextRef& units, Use&& use) {
  return units.kind == 0 ? use(static_cast<const unsigned char*>(units.data))
                         : use(static_cast<const char16_t*>(units.data));
}

// FNV-1a over the units, each a byte here.
uint32_t NarrowNameHash(const detail::ZTextRef& units) {
  return WithNameUnits(units, [n = units.len](const auto* text) {
    uint32_t hash = 2166136261u;
    for (int32_t i = 0; i < n; ++i) hash = (hash ^ text[i]) * 16777619u;
    return hash;
  });
}

bool IsNarrow(const detail::ZTextRef& units) {
  if (units.kind == 0) return true;
  const auto* text = static_cast<const char16_t*>(units.data);
  for (int32_t i = 0; i < units.len; ++i)
    if (text[i] >= 256) return false;
  return true;
}

}  // namespace

const char* ZInternedNames::FindNarrow(const detail::ZTextRef& units, uint32_t hash) const {
  if (narrow_.empty()) return nullptr;
  const size_t mask = narrow_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = narrow_[i];
    if (slot.stored == nullptr) return nullptr;
    if (slot.hash != hash || slot.length != units.len) continue;
    if (detail::SameText({slot.stored, slot.length, 0}, units)) return slot.stored;
  }
}

void ZInternedNames::InsertNarrow(const Slot& slot) {
  // Kept at most three quarters full, so that probes stay short.
  if (4 * (narrowCount_ + 1) > 3 * static_cast<int32_t>(narrow_.size())) {
    const size_t size = narrow_.empty() ? 16 : 2 * narrow_.size();
    const std::vector<Slot> old = std::exchange(narrow_, std::vector<Slot>(size, Slot{}));
    narrowCount_ = 0;
    for (const Slot& kept : old)
      if (kept.stored != nullptr) InsertNarrow(kept);
  }
  const size_t mask = narrow_.size() - 1;
  size_t i = slot.hash & mask;
  while (narrow_[i].stored != nullptr) i = (i + 1) & mask;
  narrow_[i] = slot;
  ++narrowCount_;
}

const char* ZInternedNames::Intern(const ZString& text) {
  const detail::ZTextRef units = text.Ref();
  if (IsNarrow(units)) {
    const uint32_t hash = NarrowNameHash(units);
    if (const char* found = FindNarrow(units, hash)) return found;
    const char* stored = store_.Store(text);
    InsertNarrow({stored, units.len, hash});
    return stored;
  }
  std::string key = text.ToUtf8();
  if (const auto found = wide_.find(key); found != wide_.end()) return found->second;
  const char* stored = store_.Store(text);
  wide_.emplace(std::move(key), stored);
  return stored;
}
