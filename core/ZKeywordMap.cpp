#include "core/ZKeywordMap.h"

#include <algorithm>
#include <climits>
#include <cstring>


namespace detail {
namespace {

ZString Wrap(const char* name) {
  return ZString::Constant(name, static_cast<int32_t>(std::strlen(name)));
}

int32_t HomeOf(const char* name, int32_t prefixLength, int32_t slots) {
  return KeywordSlot(Wrap(name).Ref(), prefixLength, slots);
}

// Names per home slot for a trial prefix length, counted into `count`; returns the cost that
// ranks the trial: the number of empty slots (one per collision) times the longest chain.
int32_t TrialCost(std::span<const char* const> names, int32_t prefixLength,
                  std::span<int32_t> count, int32_t& longest) {
  const int32_t slots = static_cast<int32_t>(names.size());
  std::fill(count.begin(), count.end(), 0);
  for (const char* name : names) ++count[HomeOf(name, prefixLength, slots)];
  longest = *std::max_element(count.begin(), count.end());
  const auto empty = static_cast<int32_t>(std::count(count.begin(), count.end(), 0));
  return empty * longest;
}

// The first prefix length whose chains are at most 2 long and whose cost beats the best so far;
// else the best one seen, where a longer prefix pays a quarter of its length on top of its cost.
int32_t ChoosePrefixLength(std::span<const char* const> names, std::span<int32_t> count) {
  std::size_t longestName = 0;
  for (const char* name : names) longestName = std::max(longestName, std::strlen(name));
  int32_t best = INT32_MAX;
  int32_t chosen = 1;
  for (int32_t t = 1; t <= static_cast<int32_t>(longestName); ++t) {
    int32_t longest = 0;
    const int32_t cost = TrialCost(names, t, count, longest);
    if (t + cost >= best) continue;
    if (longest < 3) return t;
    best = cost + t / 4;
    chosen = t;
  }
  return chosen;
}

}  // namespace

int32_t KeywordSlot(const ZTextRef& text, int32_t prefixLength, int32_t slots) noexcept {
  int32_t h = 1;
  const int32_t n = std::min(prefixLength, text.len);
  for (int32_t i = 0; i < n; ++i) {
    char16_t unit = text[i];
    if (unit >= u'A' && unit <= u'Z') unit += 32;
    const auto s = static_cast<int8_t>(unit & 0xFF);
    h ^= s * (i + 5);
  }
  return static_cast<int32_t>(static_cast<uint32_t>(h) % static_cast<uint32_t>(slots));
}

int32_t BuildKeywordSlots(std::span<const char* const> names, std::span<int32_t> slotKeyword,
                          std::span<int32_t> slotNext) {
  const auto n = static_cast<int32_t>(names.size());
  // The slot array counts names per home slot while the prefix length is chosen.
  const int32_t prefixLength = ChoosePrefixLength(names, slotKeyword);
  std::fill(slotKeyword.begin(), slotKeyword.end(), n);
  std::fill(slotNext.begin(), slotNext.end(), n);
  // First the names whose home is still free, in index order; then each of the others takes the
  // next free slot (nobody's home) and joins its home's chain right behind the home.
  for (int32_t j = 0; j < n; ++j) {
    const int32_t home = HomeOf(names[j], prefixLength, n);
    if (slotKeyword[home] == n) slotKeyword[home] = j;
  }
  int32_t spare = 0;
  for (int32_t j = 0; j < n; ++j) {
    const int32_t home = HomeOf(names[j], prefixLength, n);
    if (slotKeyword[home] == j) continue;
    while (slotKeyword[spare] != n) ++spare;
    slotKeyword[spare] = j;
    slotNext[spare] = slotNext[home];
    slotNext[home] = spare;
  }
  return prefixLength;
}

int32_t FindKeyword(std::span<const char* const> names, std::span<const int32_t> slotKeyword,
                    std::span<const int32_t> slotNext, int32_t prefixLength,
                    const ZString& text) {
  const auto n = static_cast<int32_t>(names.size());
  const ZTextRef ref = text.Ref();
  for (int32_t slot = KeywordSlot(ref, prefixLength, n); slot != n; slot = slotNext[slot]) {
    const int32_t k = slotKeyword[slot];
    if (text.CompareNoCase(0, Wrap(names[k]), 0, INT32_MAX) == 0) return k;
  }
  return -1;
}

}  // namespace detail
