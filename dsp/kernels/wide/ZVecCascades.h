#pragma once

// Written once for the wide builds and included inside a build's namespace by its source of the
// same family.

namespace {

// The whole groups of a block (m samples, a multiple of 4) through the sections in double
// precision, a chunk at a time: pairs as fourth-order sections when pairing is on, the odd
// section (or every section without pairing) on its own. The accessors return the i-th section
// and state, from an array of records or of pointers.
template <typename SectionAt, typename StateAt>
void CascadeGroups(SectionAt section, StateAt state, int32_t d, bool pair, const float* in,
                   float* out, int32_t m) {
  alignas(32) double work[kSectionChunk];
  for (int32_t start = 0; start < m; start += kSectionChunk) {
    const int32_t count = m - start < kSectionChunk ? m - start : kSectionChunk;
    WidenGroups(in + start, work, count);
    int32_t i = 0;
    for (; pair && i + 1 < d; i += 2) {
      ZFilterPair* p = section(i).CombineWith(section(i + 1), &state(i), &state(i + 1));
      ZFilterState4 s = GatherPairState(state(i), state(i + 1));
      PairGroups(p, &s, work, count / 4);
      ScatterPairState(s, state(i), state(i + 1));
    }
    for (; i < d; ++i) {
      SectionGroups(&section(i), &state(i), work, work, count / 4);
    }
    NarrowGroups(work, out + start, count);
  }
}

// Blocks of at least eight samples run their whole groups here; the baseline body then takes
// the last one to three samples (or a shorter block, or no sections at all), which it runs
// sample by sample with the same pairing rule.
template <typename SectionAt, typename StateAt>
int32_t CascadeGroupsOf(SectionAt section, StateAt state, int32_t d, bool pair, const float* in,
                        float* out, int32_t n) {
  if (d <= 0 || n < 8) {
    return 0;
  }
  const int32_t m = n & ~3;
  CascadeGroups(section, state, d, pair && section(0).allowPairing, in, out, m);
  return m;
}

}  // namespace

void VecProcessFloatAsDouble(ZFilter* sections, ZFilterState* states, int32_t d, const float* in,
                             float* out, int32_t n, bool pair) {
  const int32_t m =
      CascadeGroupsOf([sections](int32_t i) -> ZFilter& { return sections[i]; },
                      [states](int32_t i) -> ZFilterState& { return states[i]; }, d, pair, in,
                      out, n);
  vec_baseline::VecProcessFloatAsDouble(sections, states, d, in + m, out + m, n - m, pair);
}

void VecProcessFloatAsDouble2(ZFilter* const* sections, ZFilterState* const* states, int32_t d,
                              const float* in, float* out, int32_t n, bool pair) {
  const int32_t m =
      CascadeGroupsOf([sections](int32_t i) -> ZFilter& { return *sections[i]; },
                      [states](int32_t i) -> ZFilterState& { return *states[i]; }, d, pair, in,
                      out, n);
  vec_baseline::VecProcessFloatAsDouble2(sections, states, d, in + m, out + m, n - m, pair);
}
