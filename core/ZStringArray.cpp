#include "core/ZStringArray.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/ZAsciiUnits.h"
#include "core/ZMergeSort.h"
#include "core/ZSortedPosition.h"

namespace {

// Whole texts, up to the first one's terminator: a text sorts before its extensions.
int32_t CompareItemsFolded(const ZString& a, const ZString& b) {
  return a.CompareNoCase(0, b, 0, INT32_MAX);
}
bool EqualNoAccent(const ZString& a, const ZString& b) {
  return a.CompareNoAccent(0, b, 0, INT32_MAX) == 0;
}

int32_t CommonBeginning(const ZString& a, const ZString& b) {
  const int32_t n = std::min(a.Length(), b.Length());
  int32_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

ZStringArray::ZStringArray(const ZStringArray& other) {
  items_.SetCapacity(detail::ZRoundedCapacity(other.Count(), 2));
  for (const ZString& item : other) items_.Append(item);
}

int32_t ZStringArray::InsertAt(int32_t index, const ZString& text) {
  const int32_t at = std::clamp(index, 0, items_.Count());
  items_.InsertAt(at, text);
  return at;
}

int32_t ZStringArray::InsertSorted(const ZString& text) {
  return InsertAt(ZSortedInsertPosition(items_.Count(),
                                        [&](int32_t i) { return CompareItemsFolded(items_[i], text); }),
                  text);
}

int32_t ZStringArray::FindSortedPosition(int32_t first, int32_t last, const ZString& text,
                                         bool after) const {
  return ZFindSortedPosition(
      first, last, [&](int32_t i) { return CompareItemsFolded(items_[i], text); }, after);
}

void ZStringArray::Sort() { SortBy(CompareItemsFolded); }

void ZStringArray::SortBy(Comparison compare) {
  ZMergeSort(items_.Data(), items_.Count(),
             [compare](const ZString& left, const ZString& right) {
               return compare(left, right) > 0;
             });
}

int32_t ZStringArray::FindSorted(int32_t first, int32_t last, const ZString& key) const {
  while (last >= first) {
    const int32_t middle = first + (last - first) / 2;  // the lower middle of an even range
    const int32_t order = CompareItemsFolded(items_[middle], key);
    if (order == 0) return middle;
    if (order < 0) {
      first = middle + 1;
    } else {
      last = middle - 1;
    }
  }
  return -1;
}

ZString ZStringArray::Join(const ZString& separator) const {
  ZString result;
  const int32_t n = items_.Count();
  if (n == 0) return result;
  int64_t length = static_cast<int64_t>(separator.Length()) * (n - 1);
  for (const ZString& item : items_) length += item.Length();
  result.Reserve(static_cast<int32_t>(std::min<int64_t>(length, detail::kMaxStringLength)));
  for (int32_t i = 0; i < n; ++i) {
    if (i > 0) result.Append(separator);
    result.Append(items_[i]);
  }
  return result;
}

int32_t ZStringArray::Similarity(const ZStringArray& other) const {
  const ZStringArray& a = *this;
  const ZStringArray& b = other;
  const int32_t countA = a.Count();
  const int32_t countB = b.Count();
  int32_t exact = 0;
  for (const ZString& word : a)
    if (std::any_of(b.begin(), b.end(), [&](const ZString& w) { return EqualNoAccent(word, w); }))
      ++exact;
  if (exact >= countA || exact >= countB)
    return INT32_MAX - std::max(std::abs(countB - exact), std::abs(countA - exact));

  const auto folded = [&](int32_t h, int32_t k) { return CompareItemsFolded(a[h], b[k]) == 0; };
  int64_t sum = 0;
  for (int32_t h = 0; h < countA; ++h) {
    for (int32_t k = 0; k < countB;) {
      if (folded(h, k)) {
        int32_t run = 1;
        while (h + run < countA && k + run < countB && folded(h + run, k + run)) ++run;
        sum += static_cast<int64_t>(128 * run) * (128 * run);
        k += run;
      } else {
        sum += CommonBeginning(a[h], b[k]);
        ++k;
      }
    }
  }
  // Only runs of hundreds of equal words pass the top of the range: they stay at the top.
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

int32_t ZStringArray::CountShared(const ZStringArray& other) const {
  int32_t shared = 0;
  for (const ZString& word : *this)
    if (std::any_of(other.begin(), other.end(),
                    [&](const ZString& w) { return EqualNoAccent(word, w); }))
      ++shared;
  return shared;
}

void ZStringArray::AddWords(const ZString& text, bool joinNumbers) {
  const int32_t length = text.Length();
  int32_t i = 0;
  bool added = false;
  while (i < length) {
    while (i < length && !detail::IsAsciiWordUnit(text[i])) ++i;
    if (i >= length) break;
    const int32_t start = i;
    while (i < length && detail::IsAsciiWordUnit(text[i])) ++i;
    ZString word = text.Mid(start, i - start);
    while (joinNumbers) {
      int32_t digits = i;
      while (digits < length && !detail::IsAsciiWordUnit(text[digits])) ++digits;
      if (digits == i || digits >= length || !detail::IsAsciiDigit(text[digits])) break;
      int32_t end = digits;
      while (end < length && detail::IsAsciiDigit(text[end])) ++end;
      if (end < length && detail::IsAsciiLetter(text[end])) break;
      word.Append(u' ');
      word.Append(text.Mid(digits, end - digits));
      i = end;
    }
    Add(word);
    added = true;
  }
  const bool endsInSeparator = length > 0 && !detail::IsAsciiWordUnit(text[length - 1]);
  if (joinNumbers ? !added : endsInSeparator) Add(ZString());
}
