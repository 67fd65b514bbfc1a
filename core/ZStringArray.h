#pragma once
// ZStringArray: the framework's list of texts, in order. Items move as raw memory (a ZString
// never points into itself), so growing, removing and sorting change no reference count.
// No operation locks; the owner guards an array shared between threads.

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"

class ZStringArray {
 public:
  // Negative, 0 or positive, as left is before, with or after right.
  using Comparison = int32_t (*)(const ZString& left, const ZString& right);

  ZStringArray() = default;
  // Copies every item; the capacity is the count up to 2, else the next power of two (none for
  // an empty source).
  ZStringArray(const ZStringArray& other);
  ZStringArray& operator=(const ZStringArray&) = delete;

  int32_t Count() const noexcept { return items_.Count(); }
  int32_t Capacity() const noexcept { return items_.Capacity(); }
  ZString& operator[](int32_t index) { return items_[index]; }
  const ZString& operator[](int32_t index) const { return items_[index]; }
  const ZString* begin() const { return items_.begin(); }
  const ZString* end() const { return items_.end(); }

  // Appends a copy of the text (the copy rules of ZString); a full array grows to the next power
  // of two above its count.
  ZString& Add(const ZString& text) { return items_.Append(text); }
  // Inserts a copy of the text at index, clamped to 0..Count(); returns the index used.
  int32_t InsertAt(int32_t index, const ZString& text);
  // Inserts a copy of the text into the folded order the array already keeps, in front of an
  // equal item; returns its index.
  int32_t InsertSorted(const ZString& text);
  // The position of text within the items first..last in the folded order: -1 for an empty
  // range, first for a range of one, an equal item's index, else between two neighbours the
  // upper with `after` and the lower without (the binary search behind InsertSorted).
  int32_t FindSortedPosition(int32_t first, int32_t last, const ZString& text, bool after) const;
  // Removes one item. keepText: the caller has taken the item's text over, so it is not released.
  // shrink: the capacity becomes the count (up to 2) or the next power of two at or above it, and
  // an empty array gives its block back. Throws ZException "Index out of range." (code 0) and
  // changes nothing for an index outside 0 to Count() - 1.
  void RemoveAt(int32_t index, bool keepText, bool shrink) {
    items_.RemoveAt(index, keepText, shrink);
  }
  // Only shrinks: keeps the first max(n, 0) items and fits the capacity to the new count (up to 2)
  // or the next power of two at or above it; an empty array gives its block back. keepTexts: the
  // caller has taken the dropped items' texts over, so they are not released.
  void Truncate(int32_t n, bool keepTexts) { items_.Truncate(n, keepTexts); }
  // Releases every item and the item block.
  void Free() noexcept { items_.Clear(false); }

  // Stable sorts: Sort ignores ASCII case and accents (the folded order); SortBy takes the order.
  void Sort();
  void SortBy(Comparison compare);
  // The index of key within the items first..last (inclusive), sorted in the folded order, or -1.
  int32_t FindSorted(int32_t first, int32_t last, const ZString& key) const;

  // The items one after another; the empty text for an empty array.
  ZString Concatenate() const { return Join(ZString()); }
  // The items with the separator between them.
  ZString Join(const ZString& separator) const;

  // How alike two word lists are, larger meaning more alike: 2147483647 less the number of
  // unmatched words when one list's words all occur in the other (case-sensitive, accents
  // ignored); otherwise the sum of (128 r)^2 over runs of r words equal up to case and accents,
  // plus the shared beginnings of unequal word pairs, so that runs of equal words outweigh any
  // amount of shared beginnings.
  int32_t Similarity(const ZStringArray& other) const;
  // How many of these words equal (case-sensitive, accents ignored) some word of other.
  int32_t CountShared(const ZStringArray& other) const;

  // Appends the words of text: maximal runs of ASCII letters and digits, anything else
  // separating. With joinNumbers, each following run of separators and digits that no letter
  // directly follows joins the word as one blank and the digits ("Band 1 - Gain" gives "Band 1"
  // and "Gain"); trailing separators add nothing, and a text of separators only gives one empty
  // word. Without it, a text ending in separators adds an empty word at the end.
  void AddWords(const ZString& text, bool joinNumbers);

 private:
  ZArray<ZString, 1> items_;
};
