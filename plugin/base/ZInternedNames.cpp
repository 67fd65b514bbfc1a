#include "plugin/base/ZInternedNames.h"

#include <utility>

namespace {

// FNV-1a over the units, each a byte here.
uint32_t NarrowNameHash(const detail::ZTextRef& units) {
  uint32_t hash = 2166136261u;
  for (int32_t i = 0; i < units.len; ++i) hash = (hash ^ units[i]) * 16777619u;
  return hash;
}

bool IsNarrow(const detail::ZTextRef& units) {
  if (units.kind == 0) return true;
  for (int32_t i = 0; i < units.len; ++i)
    if (units[i] >= 256) return false;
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
    int32_t k = 0;
    while (k < units.len && static_cast<unsigned char>(slot.stored[k]) == units[k]) ++k;
    if (k == units.len) return slot.stored;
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
