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

int CompareHostName(const char* stored, std::string_view name) noexcept {
  for (size_t i = 0;; ++i) {
    // A stored name ends at its zero, before any unit of a longer name (a zero one included).
    if (i == name.size()) return stored[i] == 0 ? 0 : 1;
    if (stored[i] == 0) return -1;
    const auto a = static_cast<unsigned char>(stored[i]);
    const auto b = static_cast<unsigned char>(name[i]);
    if (a != b) return a < b ? -1 : 1;
  }
}

}  // namespace detail

namespace {

// The items' entry positions, bucket after bucket, each bucket sorted by less; stable, so that of
// two equal keys the earlier entry comes first. Built aside: a failed allocation leaves the
// index as it was, never starts without positions.
template <class Item, class BucketOf, class Less>
void BuildHostIndexPositions(const std::vector<Item>& items, uint32_t bucketCount,
                             BucketOf bucketOf, Less less, std::vector<int32_t>& positions,
                             std::vector<uint32_t>& starts) {
  std::vector<uint32_t> newStarts(bucketCount + 1, 0);
  for (const Item& item : items) ++newStarts[bucketOf(item) + 1];
  for (uint32_t b = 0; b < bucketCount; ++b) newStarts[b + 1] += newStarts[b];
  std::vector<Item> bucketed(items.size());
  std::vector<uint32_t> next(newStarts.begin(), newStarts.end() - 1);
  for (const Item& item : items) bucketed[next[bucketOf(item)]++] = item;
  for (uint32_t b = 0; b < bucketCount; ++b)
    std::stable_sort(bucketed.begin() + newStarts[b], bucketed.begin() + newStarts[b + 1], less);
  std::vector<int32_t> newPositions;
  newPositions.reserve(bucketed.size());
  for (const Item& item : bucketed) newPositions.push_back(item.index);
  positions.swap(newPositions);
  starts.swap(newStarts);
}

// About four items a bucket: a lookup's few more compares cost less than a start per item.
uint32_t HostIndexBucketCount(size_t itemCount) {
  return detail::BucketCountFor((static_cast<int32_t>(itemCount) + 3) / 4);
}

}  // namespace

void ZHostNameIndex::Build(const std::vector<const char*>& names) {
  struct Item {
    uint32_t hash;
    int32_t index;
  };
  const uint32_t count = HostIndexBucketCount(names.size());
  std::vector<Item> items;
  items.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i)
    items.push_back({detail::HostNameHash(names[i]), static_cast<int32_t>(i)});
  BuildHostIndexPositions(
      items, count, [count](const Item& item) { return item.hash & (count - 1); },
      [&names](const Item& a, const Item& b) {
        return std::string_view(names[size_t(a.index)]) < std::string_view(names[size_t(b.index)]);
      },
      positions_, starts_);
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
  const uint32_t count = HostIndexBucketCount(parameters.size());
  std::vector<Item> items;
  items.reserve(parameters.size());
  for (size_t i = 0; i < parameters.size(); ++i)
    items.push_back({reinterpret_cast<uintptr_t>(parameters[i]), static_cast<int32_t>(i)});
  BuildHostIndexPositions(
      items, count, [count](const Item& item) { return Hash(item.address) & (count - 1); },
      [](const Item& a, const Item& b) { return a.address < b.address; }, positions_, starts_);
}
