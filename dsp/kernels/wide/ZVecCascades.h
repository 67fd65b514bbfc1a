#pragma once

// Written once for the wide builds and included inside a build's namespace by its source of the
// same family.

namespace {

// At most this many pairs (or single sections) share one pass over a chunk: enough for their
// recursions to overlap, few enough for their histories to stay in registers.
constexpr int32_t kCascadePassStages = 4;

// Calls f with each channel index 0 .. C - 1 as a constant, so that the channels' lanes stay
// in registers as separate values.
template <int C, typename F>
[[gnu::always_inline]] inline void CascadeForChannels(F&& f) {
  [&]<size_t... Ch>(std::index_sequence<Ch...>) __attribute__((always_inline)) {
    (f(std::integral_constant<size_t, Ch>{}), ...);
  }(std::make_index_sequence<C>{});
}

// One pass through NP pairs and then NS single sections on each of C channels, skewed: in
// step g stage s takes group g - s, which stage s - 1 finished in step g - 1, so the stages of
// one step do not wait on each other and only a stage's own history links one step to the
// next. The channels' stages share nothing, so a step runs them side by side and their
// recursions overlap too. The histories are copied in and out, so that their lanes live in
// registers during the pass.
template <int C, int NP, int NS>
void CascadePass(PairStage (*pairs)[kCascadePassStages],
                 SectionStage (*singles)[kCascadePassStages], double* const* work,
                 int32_t groups) {
  constexpr int32_t kStages = NP + NS;
  [&]<size_t... P, size_t... S, size_t... I>(std::index_sequence<P...>, std::index_sequence<S...>,
                                             std::index_sequence<I...>) {
    [[maybe_unused]] StageHistory ph[C][NP + 1];
    [[maybe_unused]] StageHistory sh[C][NS + 1];
    // The stages and rows as locals too: the stores into the rows cannot reach these, so their
    // pointers stay in registers through the pass instead of being read again for every group.
    [[maybe_unused]] PairStage pair[C][NP + 1];
    [[maybe_unused]] SectionStage single[C][NS + 1];
    double* rows[C];
    CascadeForChannels<C>([&]([[maybe_unused]] auto c) __attribute__((always_inline)) {
      ((ph[c][P] = pairs[c][P].History()), ...);
      ((sh[c][S] = singles[c][S].History()), ...);
      ((pair[c][P] = pairs[c][P]), ...);
      ((single[c][S] = singles[c][S]), ...);
      rows[c] = work[c];
    });
    // carry[c][s]: the group that stage s takes next; carry[c][kStages]: the pass's last output.
    __m256d carry[C][kStages + 1] = {};
    [[maybe_unused]] const auto step = [&]<size_t Stage>(std::integral_constant<size_t, Stage>,
                                                         int32_t g, bool edge)
                                           __attribute__((always_inline)) {
      constexpr int32_t s = static_cast<int32_t>(Stage);
      if (edge && (g < s || g - s >= groups)) {
        return;
      }
      // A pass of one stage per channel keeps its histories in registers.
      constexpr bool kInRegisters = kStages == 1;
      // Sections side by side run out of shuffles; beside a pair, whose sums are longer, a
      // single section has shuffles to spare.
      constexpr bool kSideBySide = C > 1 || NS > 1;
      CascadeForChannels<C>([&](auto c) __attribute__((always_inline)) {
        if constexpr (s < NP) {
          carry[c][s + 1] = pair[c][s].template Step<kInRegisters>(carry[c][s], ph[c][s]);
        } else {
          carry[c][s + 1] = single[c][s - NP].template Step<kInRegisters, kSideBySide>(
              carry[c][s], sh[c][s - NP]);
        }
      });
    };
    const auto run = [&](int32_t g, [[maybe_unused]] bool edge) __attribute__((always_inline)) {
      if (g < groups) {
        CascadeForChannels<C>([&](auto c) __attribute__((always_inline)) {
          carry[c][0] = _mm256_load_pd(rows[c] + 4 * g);
        });
      }
      // Last stage first, so that each stage reads what the stage before left in the last step.
      (step(std::integral_constant<size_t, kStages - 1 - I>{}, g, edge), ...);
      if (g >= kStages - 1) {
        CascadeForChannels<C>([&](auto c) __attribute__((always_inline)) {
          _mm256_store_pd(rows[c] + 4 * (g - kStages + 1), carry[c][kStages]);
        });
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
    CascadeForChannels<C>([&]([[maybe_unused]] auto c) __attribute__((always_inline)) {
      ((pairs[c][P].History() = ph[c][P]), ...);
      ((singles[c][S].History() = sh[c][S]), ...);
    });
  }(std::make_index_sequence<NP>{}, std::make_index_sequence<NS>{},
    std::make_index_sequence<kStages>{});
}

using CascadePassBody = void (*)(PairStage (*)[kCascadePassStages],
                                 SectionStage (*)[kCascadePassStages], double* const*, int32_t);

// Stages of one channel in a pass: the channels of a pass share the registers.
template <int C>
constexpr int32_t kCascadeChannelStages = kCascadePassStages / C;

template <int C, int NP, size_t... NS>
constexpr std::array<CascadePassBody, sizeof...(NS)> CascadePassRow(std::index_sequence<NS...>) {
  return {&CascadePass<C, NP, static_cast<int>(NS)>...};
}

template <int C, size_t... NP>
constexpr auto CascadePassTable(std::index_sequence<NP...>) {
  using Seq = std::make_index_sequence<kCascadeChannelStages<C> + 1>;
  return std::array{CascadePassRow<C, static_cast<int>(NP)>(Seq{})...};
}

// kCascadePasses<C>[np][ns] runs np pairs and then ns sections on each of C channels.
template <int C>
constexpr auto kCascadePasses =
    CascadePassTable<C>(std::make_index_sequence<kCascadeChannelStages<C> + 1>{});

// Size of pass k when count stages are spread evenly over passes passes.
int32_t CascadeShare(int32_t count, int32_t passes, int32_t k) {
  return count / passes + (k < count % passes ? 1 : 0);
}

// The whole groups of a block (m samples, a multiple of 4) of C channels through the same
// sections in double precision, a chunk at a time: pairs as fourth-order sections when pairing
// is on, the odd section (or every section without pairing) on its own, a few stages per pass
// over the chunk. The accessors return the i-th section and channel c's i-th state, from an
// array of records or of pointers. Each channel gets the bits it would get alone.
template <int C, typename SectionAt, typename StateAt>
void CascadeGroups(SectionAt section, const std::array<StateAt, C>& state, int32_t d, bool pair,
                   const std::array<const float*, C>& in, const std::array<float*, C>& out,
                   int32_t m) {
  constexpr int32_t kStages = kCascadeChannelStages<C>;
  const int32_t pairCount = pair ? d / 2 : 0;
  const int32_t singleCount = d - 2 * pairCount;  // at most one when paired
  const int32_t passes = ((pairCount > 0 ? pairCount : singleCount) + kStages - 1) / kStages;
  alignas(32) double work[C][kSectionChunk];
  double* rows[C];
  for (int32_t c = 0; c < C; ++c) {
    rows[c] = work[c];
  }
  for (int32_t start = 0; start < m; start += kSectionChunk) {
    const int32_t count = m - start < kSectionChunk ? m - start : kSectionChunk;
    for (int32_t c = 0; c < C; ++c) {
      WidenGroups(in[c] + start, work[c], count);
    }
    int32_t i = 0;
    for (int32_t k = 0; k < passes; ++k) {
      const int32_t np = pairCount > 0 ? CascadeShare(pairCount, passes, k) : 0;
      const int32_t ns = pairCount > 0 ? (k == passes - 1 ? singleCount : 0)
                                       : CascadeShare(singleCount, passes, k);
      PairStage pairs[C][kCascadePassStages];
      SectionStage singles[C][kCascadePassStages];
      for (int32_t c = 0; c < C; ++c) {
        for (int32_t j = 0; j < np; ++j) {
          const int32_t a = i + 2 * j;
          ZFilterPair* p =
              section(a).CombineWith(section(a + 1), &state[c](a), &state[c](a + 1));
          pairs[c][j] = PairStage(p, GatherPairState(state[c](a), state[c](a + 1)));
        }
        for (int32_t j = 0; j < ns; ++j) {
          singles[c][j] = SectionStage(&section(i + 2 * np + j), state[c](i + 2 * np + j));
        }
      }
      kCascadePasses<C>[np][ns](pairs, singles, rows, count / 4);
      for (int32_t c = 0; c < C; ++c) {
        for (int32_t j = 0; j < np; ++j) {
          ZFilterState4 s;
          pairs[c][j].Store(s);
          ScatterPairState(s, state[c](i + 2 * j), state[c](i + 2 * j + 1));
        }
        for (int32_t j = 0; j < ns; ++j) {
          singles[c][j].Store(state[c](i + 2 * np + j));
        }
      }
      i += 2 * np + ns;
    }
    for (int32_t c = 0; c < C; ++c) {
      NarrowGroups(work[c], out[c] + start, count);
    }
  }
}

// Blocks of at least eight samples run their whole groups here; the baseline body then takes
// the last one to three samples (or a shorter block, or no sections at all), which it runs
// sample by sample with the same pairing rule. Returns the samples run.
template <int C, typename SectionAt, typename StateAt>
int32_t CascadeGroupsOf(SectionAt section, const std::array<StateAt, C>& state, int32_t d,
                        bool pair, const std::array<const float*, C>& in,
                        const std::array<float*, C>& out, int32_t n) {
  if (d <= 0 || n < 8) {
    return 0;
  }
  const int32_t m = n & ~3;
  CascadeGroups<C>(section, state, d, ZCascadeRunsPairs(section, d, pair), in, out, m);
  return m;
}

// The i-th of an array of sections, and channel c's states, as accessors.
auto CascadeSectionsOf(ZFilter* sections) {
  return [sections](int32_t i) -> ZFilter& { return sections[i]; };
}
auto CascadeStatesOf(ZFilterState* states) {
  return [states](int32_t i) -> ZFilterState& { return states[i]; };
}

}  // namespace

// A tail of no samples skips the baseline call: blocks of a multiple of four leave none, and
// short host blocks make the call in every section chain at every block.
void VecProcessFloatAsDouble(ZFilter* sections, ZFilterState* states, int32_t d, const float* in,
                             float* out, int32_t n, bool pair) {
  const int32_t m = CascadeGroupsOf<1>(CascadeSectionsOf(sections),
                                       std::array{CascadeStatesOf(states)}, d, pair, {in}, {out},
                                       n);
  if (m < n)
    vec_baseline::VecProcessFloatAsDouble(sections, states, d, in + m, out + m, n - m, pair);
}

void VecProcessFloatAsDouble2(ZFilter* const* sections, ZFilterState* const* states, int32_t d,
                              const float* in, float* out, int32_t n, bool pair) {
  const int32_t m = CascadeGroupsOf<1>(
      [sections](int32_t i) -> ZFilter& { return *sections[i]; },
      std::array{[states](int32_t i) -> ZFilterState& { return *states[i]; }}, d, pair, {in},
      {out}, n);
  if (m < n)
    vec_baseline::VecProcessFloatAsDouble2(sections, states, d, in + m, out + m, n - m, pair);
}

void VecProcessChannelsAsDouble(ZFilter* sections, ZFilterState* const* states, int32_t d,
                                const float* const* in, float* const* out, int32_t channels,
                                int32_t n, bool pair) {
  if (d <= 0 || n < 8) {
    vec_baseline::VecProcessChannelsAsDouble(sections, states, d, in, out, channels, n, pair);
    return;
  }
  int32_t c = 0;
  for (; c + 1 < channels; c += 2) {
    const int32_t m = CascadeGroupsOf<2>(
        CascadeSectionsOf(sections),
        std::array{CascadeStatesOf(states[c]), CascadeStatesOf(states[c + 1])}, d, pair,
        {in[c], in[c + 1]}, {out[c], out[c + 1]}, n);
    for (int32_t k = c; k < c + 2 && m < n; ++k) {
      vec_baseline::VecProcessFloatAsDouble(sections, states[k], d, in[k] + m, out[k] + m, n - m,
                                            pair);
    }
  }
  for (; c < channels; ++c) {
    VecProcessFloatAsDouble(sections, states[c], d, in[c], out[c], n, pair);
  }
}
