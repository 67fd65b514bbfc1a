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

// The positions 0 .. count - 1, bucket after bucket by hashOf(keyOf(i)), about four a bucket (a
// lookup's few more compares cost less than a start per position), each bucket sorted by less
// on the keys; stable, so that of two equal keys the earlier entry comes first. Built aside: a
// failed allocation leaves the index as it was, never starts without positions.
template <class KeyOf, class HashOf, class Less>
void BuildHostIndexPositions(size_t count, KeyOf keyOf, HashOf hashOf, Less less,
                             std::vector<int32_t>& positions, std::vector<uint32_t>& starts) {
  struct Item {
    decltype(keyOf(size_t{0})) key;
    uint32_t bucket;
    int32_t index;
  };
  const uint32_t bucketCount = detail::BucketCountFor((static_cast<int32_t>(count) + 3) / 4);
  std::vector<Item> items;
  items.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const auto key = keyOf(i);
    items.push_back({key, hashOf(key) & (bucketCount - 1), static_cast<int32_t>(i)});
  }
  std::vector<uint32_t> newStarts(bucketCount + 1, 0);
  for (const Item& item : items) ++newStarts[item.bucket + 1];
  for (uint32_t b = 0; b < bucketCount; ++b) newStarts[b + 1] += newStarts[b];
  std::vector<Item> bucketed(items.size());
  std::vector<uint32_t> next(newStarts.begin(), newStarts.end() - 1);
  for (const Item& item : items) bucketed[next[item.bucket]++] = item;
  for (uint32_t b = 0; b < bucketCount; ++b)
    std::stable_sort(bucketed.begin() + newStarts[b], bucketed.begin() + newStarts[b + 1],
                     [&less](const Item& x, const Item& y) { return less(x.key, y.key); });
  std::vector<int32_t> newPositions;
  newPositions.reserve(bucketed.size());
  for (const Item& item : bucketed) newPositions.push_back(item.index);
  positions.swap(newPositions);
  starts.swap(newStarts);
}

}  // namespace

void ZHostNameIndex::Build(const std::vector<const char*>& names) {
  BuildHostIndexPositions(
      names.size(), [&names](size_t i) { return std::string_view(names[i]); },
      [](std::string_view name) { return detail::HostNameHash(name); },
      [](std::string_view a, std::string_view b) { return a < b; }, positions_, starts_);
}

uint32_t ZParameterObjectIndex::Hash(uintptr_t address) {
  const auto low = static_cast<uint32_t>(address);
  return low ^ (low >> 7);
}

void ZParameterObjectIndex::Build(const std::vector<const ZParameter*>& parameters) {
  BuildHostIndexPositions(
      parameters.size(),
      [&parameters](size_t i) { return reinterpret_cast<uintptr_t>(parameters[i]); }, Hash,
      [](uintptr_t a, uintptr_t b) { return a < b; }, positions_, starts_);
}
