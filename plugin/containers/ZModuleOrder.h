#pragma once
// ZModuleOrder: the processing order of a list container, chosen among all permutations of its
// modules by one number read in the factorial number system, lowest digit first: number 0 is
// creation order, and numbers that agree modulo count! give the same order. It holds at most
// kCapacity modules.
//
// Threads: the operations take the order's lock (the container's second lock once set); the
// audio thread reads Order without it.

#include <atomic>
#include <cstdint>

#include "core/ZString.h"

class ZLockable;
struct ZStoreContext;

class ZModuleOrder {
 public:
  static constexpr int32_t kCapacity = 12;

  ZModuleOrder();

  // count (at most kCapacity) modules in creation order (number 0).
  void SetCount(int32_t count);
  // Recomputes Order from Count and Number.
  void Update();
  // The order of count items (at most kCapacity) that number picks: read in the factorial
  // number system lowest digit first, digit k (radix count - k) choosing among the items not
  // yet placed. Every place that turns a permutation number into an order goes through it.
  static void Decode(uint32_t number, int32_t count, int32_t* order) noexcept;
  // The number as an int32 attribute name, written only when not 0; a load reads it (0 when
  // missing) and recomputes the order.
  void Store(const ZStoreContext& context, const ZString& name);

  int32_t Count = 0;
  std::atomic<int32_t> Number{0};
  // The module index at each position.
  int32_t Order[kCapacity];
  ZLockable* Lock = nullptr;
};
