#pragma once
// Where a key goes into an array kept in ascending order, for the framework's sorted lists (string
// arrays, the GUI type registry's buckets). `order(i)` is item i against the key: negative, 0 or
// positive as the item is before, equal to or after it.

#include <cstdint>

// The binary search over items first..last: -1 for an empty range, first for a range of one.
// An item at first not below the key gives first, an item at last not above it gives last;
// otherwise an equal item's index, or, between two neighbours, the upper one with `after` and
// the lower one without.
template <class Order>
int32_t ZFindSortedPosition(int32_t first, int32_t last, Order order, bool after) {
  if (last < first) return -1;
  if (first == last) return first;
  if (order(first) >= 0) return first;
  if (order(last) <= 0) return last;
  for (;;) {
    if (last == first + 1) return after ? last : first;
    const int32_t middle = first + (last - first) / 2;
    const int32_t o = order(middle);
    if (o == 0) return middle;
    if (o < 0) {
      first = middle;
    } else {
      last = middle;
    }
  }
}

// The insertion index of the key among `count` sorted items, in front of an equal item: short
// arrays (up to 7 items) are scanned from the start; longer ones take the binary search unless
// the key sorts after the last item, which appends without searching.
template <class Order>
int32_t ZSortedInsertPosition(int32_t count, Order order) {
  if (count > 7) {
    return order(count - 1) > 0 ? ZFindSortedPosition(0, count - 1, order, true) : count;
  }
  int32_t i = 0;
  while (i < count && order(i) < 0) ++i;
  return i;
}
