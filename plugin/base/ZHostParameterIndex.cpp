#include "plugin/base/ZHostParameterIndex.h"

#include <algorithm>

namespace detail {

uint32_t HostNameHash(std::string_view name) {
  uint32_t h = 0;
  for (char byte : name) {
    const char folded = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A')) : byte;
    h += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(folded)));
    h *= 1025;
    h ^= h >> 6;
  }
  h *= 9;
  h ^= h >> 11;
  h *= 32769;
  return h;
}

uint32_t BucketCountFor(int32_t count) {
  uint32_t buckets = 1;
  while (buckets < static_cast<uint32_t>(std::max(count, 1))) buckets <<= 1;
  return buckets;
}

}  // namespace detail

void ZHostNameIndex::Build(const std::vector<const char*>& names) {
  const uint32_t count = detail::BucketCountFor(static_cast<int32_t>(names.size()));
  buckets_.assign(count, {});
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string_view name(names[i]);
    const uint32_t hash = detail::HostNameHash(name);
    buckets_[hash & (count - 1)].push_back({name, hash, static_cast<int32_t>(i)});
  }
  // Stable, so that of two equal names the earlier entry is found.
  for (auto& bucket : buckets_) {
    std::stable_sort(bucket.begin(), bucket.end(),
                     [](const Item& a, const Item& b) { return a.name < b.name; });
  }
}

int32_t ZHostNameIndex::Find(std::string_view name) const {
  if (buckets_.empty()) return -1;
  const uint32_t hash = detail::HostNameHash(name);
  const auto& bucket = buckets_[hash & (buckets_.size() - 1)];
  const auto it =
      std::lower_bound(bucket.begin(), bucket.end(), name,
                       [](const Item& item, std::string_view n) { return item.name < n; });
  return it != bucket.end() && it->name == name ? it->index : -1;
}

uint32_t ZParameterObjectIndex::Hash(uintptr_t address) {
  const auto low = static_cast<uint32_t>(address);
  return low ^ (low >> 7);
}

void ZParameterObjectIndex::Build(const std::vector<const ZParameter*>& parameters) {
  const uint32_t count = detail::BucketCountFor(static_cast<int32_t>(parameters.size()));
  buckets_.assign(count, {});
  for (size_t i = 0; i < parameters.size(); ++i) {
    const auto address = reinterpret_cast<uintptr_t>(parameters[i]);
    buckets_[Hash(address) & (count - 1)].push_back({address, static_cast<int32_t>(i)});
  }
  for (auto& bucket : buckets_) {
    std::stable_sort(bucket.begin(), bucket.end(),
                     [](const Item& a, const Item& b) { return a.address < b.address; });
  }
}

int32_t ZParameterObjectIndex::Find(const ZParameter* parameter) const {
  if (buckets_.empty()) return -1;
  const auto address = reinterpret_cast<uintptr_t>(parameter);
  const auto& bucket = buckets_[Hash(address) & (buckets_.size() - 1)];
  const auto it = std::lower_bound(bucket.begin(), bucket.end(), address,
                                   [](const Item& item, uintptr_t a) { return item.address < a; });
  return it != bucket.end() && it->address == address ? it->index : -1;
}
