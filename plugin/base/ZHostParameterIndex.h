#pragma once
// The two lookup indexes of a host parameter list: host name to entry index and parameter object
// to entry index. Each is a power-of-two number of buckets whose items are kept sorted, so a
// lookup hashes to one bucket and bisects a few items; the buckets lie one after another in one
// array, each found by its start. Built on first use after a rebuild,
// dropped with the list; lookups are exact (names compare byte by byte, case counts).

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

class ZParameter;

namespace detail {

// Jenkins one-at-a-time over the name's bytes, each read as a signed byte after folding 'A'-'Z'
// to lower case; the folding only spreads names over buckets.
uint32_t HostNameHash(std::string_view name);

// The smallest power of two not below count (at least 1).
uint32_t BucketCountFor(int32_t count);

// A stored zero-terminated name against name, in the order of std::string_view's comparison
// (bytes unsigned, a prefix first): negative, zero or positive.
int CompareHostName(const char* stored, std::string_view name) noexcept;

}  // namespace detail

// Keeps only entry positions, as the object index does: the caller's list gives each position's
// name back, compared in place.
class ZHostNameIndex {
 public:
  bool IsBuilt() const { return !starts_.empty(); }
  // names[i] is the host name of entry i; the list that Find reads must stay the same.
  void Build(const std::vector<const char*>& names);
  void Clear() {
    positions_.clear();
    starts_.clear();
  }
  // The entry index, or -1; nameAt(i) is the host name of entry i.
  template <class NameAt>
  int32_t Find(std::string_view name, NameAt nameAt) const;

 private:
  // Bucket after bucket, each sorted by name (of two equal ones the earlier entry first).
  std::vector<int32_t> positions_;
  std::vector<uint32_t> starts_;  // bucket b holds positions_[starts_[b], starts_[b + 1])
};

// Keeps only entry positions: the caller's list gives each position's parameter back, so an
// item costs four bytes instead of an address and a position.
class ZParameterObjectIndex {
 public:
  bool IsBuilt() const { return !starts_.empty(); }
  // parameters[i] is the parameter of entry i; the list that Find reads must stay the same.
  void Build(const std::vector<const ZParameter*>& parameters);
  void Clear() {
    positions_.clear();
    starts_.clear();
  }
  // The entry index, or -1; parameterAt(i) is the parameter of entry i.
  template <class ParameterAt>
  int32_t Find(const ZParameter* parameter, ParameterAt parameterAt) const;

 private:
  static uint32_t Hash(uintptr_t address);
  // Bucket after bucket, each sorted by address (of two equal ones the earlier entry first).
  std::vector<int32_t> positions_;
  std::vector<uint32_t> starts_;
};

template <class ParameterAt>
int32_t ZParameterObjectIndex::Find(const ZParameter* parameter, ParameterAt parameterAt) const {
  if (starts_.empty()) return -1;
  const auto address = reinterpret_cast<uintptr_t>(parameter);
  const uint32_t bucket = Hash(address) & static_cast<uint32_t>(starts_.size() - 2);
  const auto end = positions_.begin() + starts_[bucket + 1];
  const auto it = std::lower_bound(
      positions_.begin() + starts_[bucket], end, address, [&](int32_t position, uintptr_t a) {
        return reinterpret_cast<uintptr_t>(parameterAt(position)) < a;
      });
  return it != end && parameterAt(*it) == parameter ? *it : -1;
}

template <class NameAt>
int32_t ZHostNameIndex::Find(std::string_view name, NameAt nameAt) const {
  if (starts_.empty()) return -1;
  const uint32_t bucket = detail::HostNameHash(name) & static_cast<uint32_t>(starts_.size() - 2);
  const auto end = positions_.begin() + starts_[bucket + 1];
  const auto it = std::lower_bound(
      positions_.begin() + starts_[bucket], end, name, [&](int32_t position, std::string_view n) {
        return detail::CompareHostName(nameAt(position), n) < 0;
      });
  return it != end && detail::CompareHostName(nameAt(*it), name) == 0 ? *it : -1;
}
