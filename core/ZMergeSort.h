#pragma once
// The framework's one stable sort: a bottom-up merge sort over a plain array, parameterised by
// the element type and by a test of whether the right head of a merge comes before the left one.
// Elements are moved as raw bytes, so every element type the arrays hold (numbers, pointers,
// fixed records, ZString) can be sorted. Below kMergeSortHeapBytes of elements the scratch
// space lives on the stack and the sort never touches the heap.
//
// Also here: the bidirectional bubble sort of intrusive doubly linked lists (sibling lists of
// documents, named item lists), which sorts in place without any scratch space.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace detail {

// Element bytes from which the scratch block comes from the heap.
inline constexpr size_t kMergeSortHeapBytes = 204800;
// Small sorts use a small stack area so that a short list does not claim 200 KiB of stack.
inline constexpr size_t kMergeSortSmallStackBytes = 4096;

template <class T, class RightFirst>
void MergeSortWith(T* array, size_t n, unsigned char* scratch, RightFirst& rightFirst) {
  constexpr size_t s = sizeof(T);
  unsigned char* from = reinterpret_cast<unsigned char*>(array);
  unsigned char* to = scratch;
  for (size_t w = 1; w < n; w *= 2) {
    for (size_t i = 0; i < n; i += 2 * w) {
      size_t l = i;
      const size_t lEnd = i + w < n ? i + w : n;
      size_t r = lEnd;
      const size_t rEnd = i + 2 * w < n ? i + 2 * w : n;
      size_t o = i;
      while (l < lEnd && r < rEnd) {
        const T& left = *reinterpret_cast<const T*>(from + l * s);
        const T& right = *reinterpret_cast<const T*>(from + r * s);
        if (rightFirst(left, right)) {
          std::memcpy(to + o * s, from + r * s, s);
          ++r;
        } else {
          std::memcpy(to + o * s, from + l * s, s);
          ++l;
        }
        ++o;
      }
      if (l < lEnd) std::memcpy(to + o * s, from + l * s, (lEnd - l) * s);
      if (r < rEnd) std::memcpy(to + o * s, from + r * s, (rEnd - r) * s);
    }
    unsigned char* swap = from;
    from = to;
    to = swap;
  }
  if (from != reinterpret_cast<unsigned char*>(array)) std::memcpy(static_cast<void*>(array), from, n * s);
}

template <class T, class RightFirst, size_t Bytes>
void MergeSortOnStack(T* array, size_t n, RightFirst& rightFirst) {
  alignas(alignof(std::max_align_t) > alignof(T) ? alignof(std::max_align_t) : alignof(T))
      unsigned char scratch[Bytes];
  MergeSortWith(array, n, scratch, rightFirst);
}

}  // namespace detail

// True when a sort of count elements of elementSize bytes takes its scratch block from the heap.
constexpr bool ZMergeSortUsesHeap(size_t count, size_t elementSize) {
  return count * elementSize >= detail::kMergeSortHeapBytes;
}

// Sorts count elements in place. rightFirst(left, right) is true when right must come before left;
// on ties the left element is taken, so equal elements keep their order.
template <class T, class RightFirst>
void ZMergeSort(T* array, int32_t count, RightFirst rightFirst) {
  if (count < 2) return;
  const size_t n = static_cast<size_t>(count);
  if (ZMergeSortUsesHeap(n, sizeof(T))) {
    auto scratch = std::make_unique_for_overwrite<unsigned char[]>(n * sizeof(T));
    detail::MergeSortWith(array, n, scratch.get(), rightFirst);
  } else if (n * sizeof(T) <= detail::kMergeSortSmallStackBytes) {
    detail::MergeSortOnStack<T, RightFirst, detail::kMergeSortSmallStackBytes>(array, n, rightFirst);
  } else {
    detail::MergeSortOnStack<T, RightFirst, detail::kMergeSortHeapBytes>(array, n, rightFirst);
  }
}

// As ZMergeSort, merging through the caller's scratch block of at least count elements: neither
// the stack nor the heap is touched, so a caller sorting large lists often can keep the block.
template <class T, class RightFirst>
void ZMergeSortWithScratch(T* array, int32_t count, T* scratch, RightFirst rightFirst) {
  if (count < 2) return;
  detail::MergeSortWith(array, static_cast<size_t>(count), reinterpret_cast<unsigned char*>(scratch),
                        rightFirst);
}

// Doubles in ascending order; values closer than 1e-10 count as equal and keep their order.
void ZSortDoubles(double* values, int32_t count);

// Where a value v goes in a list of count ascending positions (positionAt(i) gives the i-th), for
// lists of scale ticks: the index of the first position not below v - 1e-10 (count: append). Up to
// 7 positions are walked; longer lists are searched by halving, and a position within 1e-10 of v
// gives its own index, so a new tick lands before an equal one.
template <class PositionAt>
int32_t ZSortedInsertIndex(int32_t count, PositionAt positionAt, double v) {
  constexpr double kTolerance = 1e-10;
  if (count <= 7) {
    for (int32_t i = 0; i < count; ++i)
      if (positionAt(i) - v >= -kTolerance) return i;
    return count;
  }
  if (positionAt(count - 1) <= v + kTolerance) return count;
  if (positionAt(0) >= v - kTolerance) return 0;
  int32_t low = 0;
  int32_t high = count - 1;
  while (high - low > 1) {
    const int32_t probe = low + (high - low) / 2;
    const double p = positionAt(probe);
    if (p >= v - kTolerance && p <= v + kTolerance) return probe;
    if (p < v - kTolerance) low = probe; else high = probe;
  }
  return high;
}

// Bidirectional bubble sort of an intrusive doubly linked list whose items link through the
// member pointers Previous and Next; head and tail are updated. greater(a, b) is true when a
// must come after b. Only
// strictly greater neighbours are exchanged, so equal items keep their order.
template <auto Previous, auto Next, class Item, class Greater>
void ZBubbleSortList(Item*& head, Item*& tail, Greater greater) {
  if (head == nullptr || head == tail) return;
  // Exchanges a and its successor b.
  auto exchange = [&head, &tail](Item* a, Item* b) {
    Item* before = a->*Previous;
    Item* after = b->*Next;
    if (before != nullptr) before->*Next = b; else head = b;
    if (after != nullptr) after->*Previous = a; else tail = a;
    b->*Previous = before;
    b->*Next = a;
    a->*Previous = b;
    a->*Next = after;
  };
  for (;;) {
    bool exchanged = false;
    for (Item* item = head->*Next; item != nullptr;) {
      Item* next = item->*Next;
      if (greater(*(item->*Previous), *item)) {
        exchange(item->*Previous, item);
        exchanged = true;
      }
      item = next;
    }
    if (!exchanged) return;
    exchanged = false;
    for (Item* item = tail->*Previous; item != nullptr;) {
      Item* previous = item->*Previous;
      if (greater(*item, *(item->*Next))) {
        exchange(item, item->*Next);
        exchanged = true;
      }
      item = previous;
    }
    if (!exchanged) return;
  }
}
