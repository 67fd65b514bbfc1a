#pragma once

// Written once for the wide builds and included inside a build's namespace by its source of the
// same family.

namespace {

// At most this many pairs (or single sections) share one pass over a chunk: enough for their
// recursions to overlap, few enough for their histories to stay in registers.
constexpr int32_t kCascadePassStages = 4;

// One pass through NP pairs and then NS single sections, skewed: in step g stage s takes group
// g - s, which stage s - 1 finished in step g - 1, so the stages of one step do not wait on each
// other and only a stage's own history links one step to the next. The histories are copied in
// and out, so that their lanes live in registers during the pass.
template <int NP, int NS>
void CascadePass(PairStage* pairs, SectionStage* singles, double* work, int32_t groups) {
  constexpr int32_t kStages = NP + NS;
  [&]<size_t... P, size_t... S, size_t... I>(std::index_sequence<P...>, std::index_sequence<S...>,
                                             std::index_sequence<I...>) {
    [[maybe_unused]] StageHistory ph[] = {pairs[P].History()..., StageHistory{}};
    [[maybe_unused]] StageHistory sh[] = {singles[S].History()..., StageHistory{}};
    // carry[s]: the group that stage s takes next; carry[kStages]: the pass's last output.
    __m256d carry[kStages + 1] = {};
    [[maybe_unused]] const auto step = [&]<size_t Stage>(std::integral_constant<size_t, Stage>,
                                                         int32_t g, bool edge)
                                           __attribute__((always_inline)) {
      constexpr int32_t s = static_cast<int32_t>(Stage);
      if (edge && (g < s || g - s >= groups)) {
        return;
      }
      if constexpr (s < NP) {
        carry[s + 1] = pairs[s].Step(carry[s], ph[s]);
      } else {
        carry[s + 1] = singles[s - NP].Step(carry[s], sh[s - NP]);
      }
    };
    const auto run = [&](int32_t g, [[maybe_unused]] bool edge) __attribute__((always_inline)) {
      if (g < groups) {
        carry[0] = _mm256_load_pd(work + 4 * g);
      }
      // Last stage first, so that each stage reads what the stage before left in the last step.
      (step(std::integral_constant<size_t, kStages - 1 - I>{}, g, edge), ...);
      if (g >= kStages - 1) {
        _mm256_store_pd(work + 4 * (g - kStages + 1), carry[kStages]);
      }
    };
    const int32_t steps = groups + kStages - 1;
    int32_t g = 0;
    for (; g < steps && (g < kStages - 1 || g >= groups); ++g) {
      run(g, true);
    }
    for (; g < groups; ++g) {
      run(g, false);
    }
    for (; g < steps; ++g) {
      run(g, true);
    }
    ((pairs[P].History() = ph[P]), ...);
    ((singles[S].History() = sh[S]), ...);
  }(std::make_index_sequence<NP>{}, std::make_index_sequence<NS>{},
    std::make_index_sequence<kStages>{});
}

using CascadePassBody = void (*)(PairStage*, SectionStage*, double*, int32_t);

template <int NP, size_t... NS>
constexpr std::array<CascadePassBody, sizeof...(NS)> CascadePassRow(std::index_sequence<NS...>) {
  return {&CascadePass<NP, static_cast<int>(NS)>...};
}

template <size_t... NP>
constexpr auto CascadePassTable(std::index_sequence<NP...>) {
  using Seq = std::make_index_sequence<kCascadePassStages + 1>;
  return std::array{CascadePassRow<static_cast<int>(NP)>(Seq{})...};
}

// kCascadePasses[np][ns] runs np pairs and then ns sections.
constexpr auto kCascadePasses =
    CascadePassTable(std::make_index_sequence<kCascadePassStages + 1>{});

// Size of pass k when count stages are spread evenly over passes passes.
int32_t CascadeShare(int32_t count, int32_t passes, int32_t k) {
  return count / passes + (k < count % passes ? 1 : 0);
}

// The whole groups of a block (m samples, a multiple of 4) through the sections in double
// precision, a chunk at a time: pairs as fourth-order sections when pairing is on, the odd
// section (or every section without pairing) on its own, a few stages per pass over the chunk.
// The accessors return the i-th section and state, from an array of records or of pointers.
template <typename SectionAt, typename StateAt>
void CascadeGroups(SectionAt section, StateAt state, int32_t d, bool pair, const float* in,
                   float* out, int32_t m) {
  const int32_t pairCount = pair ? d / 2 : 0;
  const int32_t singleCount = d - 2 * pairCount;  // at most one when paired
  const int32_t passes = ((pairCount > 0 ? pairCount : singleCount) + kCascadePassStages - 1) /
                         kCascadePassStages;
  alignas(32) double work[kSectionChunk];
  for (int32_t start = 0; start < m; start += kSectionChunk) {
    const int32_t count = m - start < kSectionChunk ? m - start : kSectionChunk;
    WidenGroups(in + start, work, count);
    int32_t i = 0;
    for (int32_t k = 0; k < passes; ++k) {
      const int32_t np = pairCount > 0 ? CascadeShare(pairCount, passes, k) : 0;
      const int32_t ns = pairCount > 0 ? (k == passes - 1 ? singleCount : 0)
                                       : CascadeShare(singleCount, passes, k);
      PairStage pairs[kCascadePassStages];
      SectionStage singles[kCascadePassStages];
      for (int32_t j = 0; j < np; ++j) {
        const int32_t a = i + 2 * j;
        ZFilterPair* p = section(a).CombineWith(section(a + 1), &state(a), &state(a + 1));
        pairs[j] = PairStage(p, GatherPairState(state(a), state(a + 1)));
      }
      for (int32_t j = 0; j < ns; ++j) {
        singles[j] = SectionStage(&section(i + 2 * np + j), state(i + 2 * np + j));
      }
      kCascadePasses[np][ns](pairs, singles, work, count / 4);
      for (int32_t j = 0; j < np; ++j) {
        ZFilterState4 s;
        pairs[j].Store(s);
        ScatterPairState(s, state(i + 2 * j), state(i + 2 * j + 1));
      }
      for (int32_t j = 0; j < ns; ++j) {
        singles[j].Store(state(i + 2 * np + j));
      }
      i += 2 * np + ns;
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
