#include <algorithm>
#include <cstring>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecSections.h"

namespace detail::vec_baseline {

namespace {

constexpr int32_t kBlock = 256;
// Sections that share one pass over a block; even, so that no pair is split between passes.
constexpr int32_t kPassSections = 8;

// The cascade over its sections and states, given as arrays of records or of pointers: the
// accessors return the i-th section and state.
template <typename SectionAt, typename StateAt>
class Cascade {
 public:
  Cascade(SectionAt section, StateAt state, int32_t d, bool pair)
      : section_(section), state_(state), d_(d), pair_(ZCascadeRunsPairs(section, d, pair)) {}

  void Run(const float* in, float* out, int32_t n) const {
    if (n <= 0) {
      return;
    }
    if (d_ <= 0) {
      if (in != out) {
        std::memmove(out, in, sizeof(float) * static_cast<size_t>(n));
      }
      return;
    }
    const int32_t m = n >= 8 ? n & ~3 : 0;
    for (int32_t start = 0; start < m; start += kBlock) {
      RunBlock(in + start, out + start, std::min(kBlock, m - start));
    }
    RunPerSample(in + m, out + m, n - m);
  }

 private:
  // Converts a block to double, runs the sections (pairs as fourth-order sections) and
  // converts back. The sections run a few at a time, every sample through all of them, so that
  // their recursions overlap instead of each waiting for a whole pass over the block.
  void RunBlock(const float* in, float* out, int32_t count) const {
    alignas(32) double work[kBlock];
    for (int32_t i = 0; i < count; ++i) {
      work[i] = in[i];
    }
    for (int32_t first = 0; first < d_; first += kPassSections) {
      RunGroup(first, std::min(kPassSections, d_ - first), work, work, count);
    }
    for (int32_t k = 0; k < count; ++k) {
      out[k] = static_cast<float>(work[k]);
    }
  }

  // Groups of up to four sections, each group passing every sample through all its sections
  // in double precision; between groups the value is the float in out.
  void RunPerSample(const float* in, float* out, int32_t count) const {
    if (count <= 0) {
      return;
    }
    for (int32_t first = 0; first < d_; first += 4) {
      const int32_t size = std::min(4, d_ - first);
      if (size == 1) {
        VecBiquad(&section_(first), &state_(first), first == 0 ? in : out, out, count);
      } else {
        RunGroup(first, size, first == 0 ? in : out, out, count);
      }
    }
  }

  // Sections first .. first + size - 1, every sample through all of them in double precision:
  // pairs (when pairing is on) as fourth-order sections, an odd last section on its own.
  template <typename T>
  void RunGroup(int32_t first, int32_t size, const T* in, T* out, int32_t count) const {
    // The histories are copied in and out, so that the writes to out cannot alias them.
    ZFilterPair* pairs[kPassSections / 2] = {};
    ZFilterState4 packed[kPassSections / 2];
    ZFilterState single[kPassSections];
    const int32_t pairCount = pair_ ? size / 2 : 0;
    const int32_t singleFirst = first + 2 * pairCount;
    const int32_t singleCount = size - 2 * pairCount;
    for (int32_t j = 0; j < pairCount; ++j) {
      const int32_t a = first + 2 * j;
      pairs[j] = section_(a).CombineWith(section_(a + 1), &state_(a), &state_(a + 1));
      packed[j] = PackPair(state_(a), state_(a + 1));
    }
    for (int32_t j = 0; j < singleCount; ++j) {
      single[j] = state_(singleFirst + j);
    }
    for (int32_t k = 0; k < count; ++k) {
      double v = in[k];
      for (int32_t j = 0; j < pairCount; ++j) {
        v = PairStep(*pairs[j], packed[j], v);
      }
      for (int32_t j = 0; j < singleCount; ++j) {
        v = SectionStep(section_(singleFirst + j), single[j], v);
      }
      out[k] = static_cast<T>(v);
    }
    for (int32_t j = 0; j < pairCount; ++j) {
      UnpackPair(packed[j], state_(first + 2 * j), state_(first + 2 * j + 1));
    }
    for (int32_t j = 0; j < singleCount; ++j) {
      state_(singleFirst + j) = single[j];
    }
  }

  SectionAt section_;
  StateAt state_;
  int32_t d_;
  bool pair_;
};

template <typename SectionAt, typename StateAt>
void RunCascade(SectionAt section, StateAt state, int32_t d, const float* in, float* out,
                int32_t n, bool pair) {
  Cascade<SectionAt, StateAt>(section, state, d, pair).Run(in, out, n);
}

}  // namespace

void VecProcessFloatAsDouble(ZFilter* sections, ZFilterState* states, int32_t d, const float* in,
                             float* out, int32_t n, bool pair) {
  RunCascade([sections](int32_t i) -> ZFilter& { return sections[i]; },
             [states](int32_t i) -> ZFilterState& { return states[i]; }, d, in, out, n, pair);
}

void VecProcessFloatAsDouble2(ZFilter* const* sections, ZFilterState* const* states, int32_t d,
                              const float* in, float* out, int32_t n, bool pair) {
  RunCascade([sections](int32_t i) -> ZFilter& { return *sections[i]; },
             [states](int32_t i) -> ZFilterState& { return *states[i]; }, d, in, out, n, pair);
}

void VecProcessChannelsAsDouble(ZFilter* sections, ZFilterState* const* states, int32_t d,
                                const float* const* in, float* const* out, int32_t channels,
                                int32_t n, bool pair) {
  for (int32_t c = 0; c < channels; ++c) {
    VecProcessFloatAsDouble(sections, states[c], d, in[c], out[c], n, pair);
  }
}

}  // namespace detail::vec_baseline
