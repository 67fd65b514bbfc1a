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

namespace {

// Takes the items in entry order and lays them out bucket after bucket, each bucket sorted by
// less; stable, so that of two equal keys the earlier entry comes first.
template <class Item, class BucketOf, class Less>
void FillHostIndexBuckets(std::vector<Item>& items, std::vector<uint32_t>& starts,
                          uint32_t bucketCount, BucketOf bucketOf, Less less) {
  starts.assign(bucketCount + 1, 0);
  for (const Item& item : items) ++starts[bucketOf(item) + 1];
  for (uint32_t b = 0; b < bucketCount; ++b) starts[b + 1] += starts[b];
  std::vector<Item> bucketed(items.size());
  std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
  for (const Item& item : items) bucketed[next[bucketOf(item)]++] = item;
  for (uint32_t b = 0; b < bucketCount; ++b)
    std::stable_sort(bucketed.begin() + starts[b], bucketed.begin() + starts[b + 1], less);
  items.swap(bucketed);
}

// The first item of the bucket not below the key, or null.
template <class Item, class Key, class Less>
const Item* LowerBoundInHostIndexBucket(const std::vector<Item>& items,
                                        const std::vector<uint32_t>& starts, uint32_t bucket,
                                        const Key& key, Less less) {
  const auto end = items.begin() + starts[bucket + 1];
  const auto it = std::lower_bound(items.begin() + starts[bucket], end, key, less);
  return it != end ? &*it : nullptr;
}

}  // namespace

void ZHostNameIndex::Build(const std::vector<const char*>& names) {
  const uint32_t count = detail::BucketCountFor(static_cast<int32_t>(names.size()));
  items_.clear();
  items_.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string_view name(names[i]);
    items_.push_back({name, detail::HostNameHash(name), static_cast<int32_t>(i)});
  }
  FillHostIndexBuckets(
      items_, starts_, count, [count](const Item& item) { return item.hash & (count - 1); },
      [](const Item& a, const Item& b) { return a.name < b.name; });
}

int32_t ZHostNameIndex::Find(std::string_view name) const {
  if (starts_.empty()) return -1;
  const uint32_t bucket = detail::HostNameHash(name) & static_cast<uint32_t>(starts_.size() - 2);
  const Item* item = LowerBoundInHostIndexBucket(
      items_, starts_, bucket, name, [](const Item& i, std::string_view n) { return i.name < n; });
  return item != nullptr && item->name == name ? item->index : -1;
}

uint32_t ZParameterObjectIndex::Hash(uintptr_t address) {
  const auto low = static_cast<uint32_t>(address);
  return low ^ (low >> 7);
}

void ZParameterObjectIndex::Build(const std::vector<const ZParameter*>& parameters) {
  struct Item {
    uintptr_t address;
    int32_t index;
  };
  // About four items a bucket: a lookup's few more compares cost less than a start per item.
  const uint32_t count = detail::BucketCountFor((static_cast<int32_t>(parameters.size()) + 3) / 4);
  std::vector<Item> items;
  items.reserve(parameters.size());
  for (size_t i = 0; i < parameters.size(); ++i)
    items.push_back({reinterpret_cast<uintptr_t>(parameters[i]), static_cast<int32_t>(i)});
  // Built aside: a failed allocation leaves the index as it was, never starts without positions.
  std::vector<uint32_t> starts;
  FillHostIndexBuckets(
      items, starts, count, [count](const Item& item) { return Hash(item.address) & (count - 1); },
      [](const Item& a, const Item& b) { return a.address < b.address; });
  std::vector<int32_t> positions;
  positions.reserve(items.size());
  for (const Item& item : items) positions.push_back(item.index);
  positions_.swap(positions);
  starts_.swap(starts);
}
