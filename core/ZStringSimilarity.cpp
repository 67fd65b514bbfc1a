#include "core/ZString.h"

#include <algorithm>

#include "core/ZAsciiUnits.h"

namespace {

// Every hit of pattern in text, overlapping ones too, adds the pattern's length.
int32_t ContainedUnits(const ZString& text, const ZString& pattern) {
  if (pattern.Length() == 0) return 0;
  int32_t sum = 0;
  for (int32_t hit = text.FindNoCase(pattern, 0); hit >= 0;
       hit = text.FindNoCase(pattern, hit + 1))
    sum += pattern.Length();
  return sum;
}

}  // namespace

int32_t ZString::SimilarityScore(const ZString& a, const ZString& b) {
  const int32_t contained = ContainedUnits(a, b) + ContainedUnits(b, a);
  if (contained > 0) return contained * 1000 - (a.Length() + b.Length());
  int32_t score = 0;
  const int32_t length = a.Length();
  for (int32_t i = 0; i < length;) {
    if (!detail::IsAsciiWordUnit(a[i])) {
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < length && detail::IsAsciiWordUnit(a[end])) ++end;
    score += LongestWordMatch(a, i, end - i, b);
    i = end;
  }
  return score;
}

int32_t ZString::LongestWordMatch(const ZString& a, int32_t start, int32_t count,
                                  const ZString& b) {
  int32_t best = 0;
  const int32_t length = b.Length();
  for (int32_t p = 0; p < length && best < count; ++p) {
    int32_t run = 0;
    while (run < count && p + run < length &&
           detail::LowerAscii(a[start + run]) == detail::LowerAscii(b[p + run]))
      ++run;
    best = std::max(best, run);
  }
  return best;
}
