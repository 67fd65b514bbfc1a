#pragma once
// ZItemOrder: an arrangement of up to 12 items kept as one integer, the permutation number: the
// Lehmer code of the order in a mixed radix whose lowest digit has base n. Index 0 is the
// identity; numbers that agree modulo n! give the same order, and a negative number (a damaged
// state) reads as 0. Because 12! arrangements map onto 0..1 (IndexToValue, ValueToIndex) the
// whole order can live in one automatable parameter. The list container orders its modules with
// it and the order control shows and edits it: both decode through DecodeIndex.
//
// Threads: every operation takes Lock (when set; it must be re-entrant). A thread that may not
// wait (the audio thread, where host automation rewrites Index) only tries it; every decode also
// publishes the arrangement as one atomic word, which Published reads without any lock.

#include <atomic>
#include <cstdint>

class ZLockable;
class ZString;
struct ZStoreContext;

class ZItemOrder {
 public:
  static constexpr int32_t kCapacity = 12;
  // 12! - 1: the largest number of a full list, and the divisor of the parameter form.
  static constexpr int32_t kLastIndex = 479001599;

  // A consistent copy of the arrangement.
  struct Arrangement {
    int32_t count = 0;
    int32_t order[kCapacity] = {};
  };

  ZItemOrder();
  ZItemOrder(const ZItemOrder&) = delete;
  ZItemOrder& operator=(const ZItemOrder&) = delete;

  // count items (clamped to 0..kCapacity) in the identity order, index 0.
  void SetCount(int32_t count);
  // Rebuilds Order from Index; nothing for count 0.
  void Decode();
  // Recomputes Index from Order.
  void Encode();
  // The item at position leaves, the later ones move forward and the ids above its id drop by
  // one. A position outside the order changes nothing.
  void RemoveItem(int32_t position);
  // The item at from goes to to; the items between shift one place towards from. Positions
  // outside the order change nothing.
  void MoveItem(int32_t from, int32_t to);
  // Index as an int32 attribute under key, written only when not 0; a load reads it (0 when
  // missing) and decodes. The count is the owner's to set before loading.
  void Serialize(const ZStoreContext& context, const ZString& key);

  // [any thread] The arrangement of the last decode or change, without waiting.
  Arrangement Published() const noexcept;

  // The order that index picks among count items (clamped to 0..kCapacity): the one decoder.
  static void DecodeIndex(int32_t index, int32_t count, int32_t* order) noexcept;
  // The number of an order of count items (clamped to 0..kCapacity): DecodeIndex's inverse.
  static int32_t EncodeIndex(const int32_t* order, int32_t count) noexcept;
  // index / kLastIndex clamped to 0..1, and back: trunc(value * kLastIndex + 0.5).
  static double IndexToValue(int32_t index) noexcept;
  static int32_t ValueToIndex(double value) noexcept;

  int32_t Count = 0;
  std::atomic<int32_t> Index{0};
  // The item at each position; entries from Count on keep old values.
  int32_t Order[kCapacity];
  ZLockable* Lock = nullptr;

 private:
  void DecodeHeld();
  void EncodeHeld();
  // A decode that could not take the lock leaves Order behind Index: the next held operation
  // decodes first.
  void CatchUp();
  void Publish(int32_t count, const int32_t* order) noexcept;

  std::atomic<uint64_t> published_{0};
  std::atomic<bool> stale_{false};
};
