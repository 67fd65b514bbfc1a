#include "product/ZRackBaselines.h"

#include <functional>

void ZRackBaselines::Clear(std::shared_ptr<const std::string> shared) {
  keys_.clear();
  shared_ = std::move(shared);
  entries_.clear();
  slots_.Clear(false);
}

void ZRackBaselines::Reserve(size_t count, size_t keyBytes) {
  keys_.reserve(keys_.size() + keyBytes);
  entries_.reserve(entries_.size() + count);
  slots_.Reserve(static_cast<int32_t>(entries_.size() + count));
}

uint32_t ZRackBaselines::HashOf(std::string_view identity) {
  return static_cast<uint32_t>(std::hash<std::string_view>{}(identity));
}

int32_t ZRackBaselines::EntryOf(std::string_view identity, uint32_t hash) const {
  const int32_t position = slots_.Find(
      hash, [&](int32_t entry) { return KeyOf(entries_[static_cast<size_t>(entry)]) == identity; });
  return position < 0 ? -1 : slots_.SlotAt(position).entry;
}

void ZRackBaselines::Set(std::string_view identity, Baseline baseline) {
  const uint32_t hash = HashOf(identity);
  if (const int32_t found = EntryOf(identity, hash); found >= 0) {
    entries_[static_cast<size_t>(found)].baseline = baseline;
    return;
  }
  slots_.Reserve(static_cast<int32_t>(entries_.size() + 1));
  // Compared as addresses: an identity is a view into the shared text or into text elsewhere.
  const std::less_equal<const char*> notAfter;
  const bool shared =
      shared_ != nullptr && notAfter(shared_->data(), identity.data()) &&
      notAfter(identity.data() + identity.size(), shared_->data() + shared_->size());
  if (shared) {
    entries_.push_back({static_cast<uint32_t>(identity.data() - shared_->data()),
                        static_cast<uint32_t>(identity.size()), 1, baseline});
  } else {
    keys_.append(identity);
    entries_.push_back({static_cast<uint32_t>(keys_.size() - identity.size()),
                        static_cast<uint32_t>(identity.size()), 0, baseline});
  }
  // No entry of this identity is indexed, so nothing is passed over.
  slots_.Insert(hash, static_cast<int32_t>(entries_.size() - 1), [](int32_t) { return false; });
}

const ZRackBaselines::Baseline* ZRackBaselines::Find(std::string_view identity) const {
  if (!slots_.HasSlots()) return nullptr;
  const int32_t found = EntryOf(identity, HashOf(identity));
  return found >= 0 ? &entries_[static_cast<size_t>(found)].baseline : nullptr;
}
