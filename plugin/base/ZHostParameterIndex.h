#pragma once
// The two lookup indexes of a host parameter list: host name to entry index and parameter object
// to entry index. Each is a power-of-two number of buckets whose items are kept sorted, so a
// lookup hashes to one bucket and bisects a few items; the buckets lie one after another in one
// array, each found by its start. Built on first use after a rebuild,
// dropped with the list; lookups are exact (names compare byte by byte, case counts).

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

}  // namespace detail

class ZHostNameIndex {
 public:
  bool IsBuilt() const { return !starts_.empty(); }
  // names[i] is the host name of entry i.
  void Build(const std::vector<const char*>& names);
  void Clear() {
    items_.clear();
    starts_.clear();
  }
  // The entry index, or -1.
  int32_t Find(std::string_view name) const;

 private:
  struct Item {
    std::string_view name;
    uint32_t hash;
    int32_t index;
  };
  std::vector<Item> items_;
  std::vector<uint32_t> starts_;  // bucket b holds items_[starts_[b], starts_[b + 1])
};

class ZParameterObjectIndex {
 public:
  bool IsBuilt() const { return !starts_.empty(); }
  void Build(const std::vector<const ZParameter*>& parameters);
  void Clear() {
    items_.clear();
    starts_.clear();
  }
  // The entry index, or -1.
  int32_t Find(const ZParameter* parameter) const;

 private:
  struct Item {
    uintptr_t address;
    int32_t index;
  };
  static uint32_t Hash(uintptr_t address);
  std::vector<Item> items_;
  std::vector<uint32_t> starts_;
};
