#include "core/ZFoldAccent.h"

#include <algorithm>

namespace {

constexpr ZAccentPair kPairs[] = {
#include "core/ZFoldAccentTable.inc"
};

constexpr bool SortedByLetter() {
  for (size_t i = 1; i < std::size(kPairs); ++i)
    if (kPairs[i - 1].letter >= kPairs[i].letter) return false;
  return true;
}
static_assert(SortedByLetter(), "the folding table is searched by halving");

}  // namespace

char16_t FoldAccent(char16_t unit) noexcept {
  if (unit < 0xC0) return unit;
  const auto* pair =
      std::lower_bound(std::begin(kPairs), std::end(kPairs), unit,
                       [](const ZAccentPair& p, char16_t u) { return p.letter < u; });
  return pair != std::end(kPairs) && pair->letter == unit ? pair->base : unit;
}

std::span<const ZAccentPair> FoldAccentTable() noexcept { return kPairs; }
