#include <algorithm>
#include <cstring>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecSections.h"

namespace detail::vec_baseline {

namespace {

constexpr int32_t kBlock = 256;

// The cascade over its sections and states, given as arrays of records or of pointers: the
// accessors return the i-th section and state.
template <typename SectionAt, typename StateAt>
class Cascade {
 public:
  Cascade(SectionAt section, StateAt state, int32_t d, bool pair)
      : section_(section), state_(state), d_(d), pair_(pair && d > 0 && section(0).allowPairing) {}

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
  // converts back.
  void RunBlock(const float* in, float* out, int32_t count) const {
    alignas(32) double work[kBlock];
    for (int32_t i = 0; i < count; ++i) {
      work[i] = in[i];
    }
    int32_t i = 0;
    if (pair_) {
      for (; i + 1 < d_; i += 2) {
        ZFilterPair* p = section_(i).CombineWith(section_(i + 1), &state_(i), &state_(i + 1));
        ZFilterState4 s = PackPair(state_(i), state_(i + 1));
        VecFourthOrderSection(p, &s, work, count);
        UnpackPair(s, state_(i), state_(i + 1));
      }
    }
    for (; i < d_; ++i) {
      VecBiquadDouble(&section_(i), &state_(i), work, work, count);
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
      RunGroup(first, std::min(4, d_ - first), first == 0 ? in : out, out, count);
    }
  }

  void RunGroup(int32_t first, int32_t size, const float* in, float* out, int32_t count) const {
    if (size == 1) {
      VecBiquad(&section_(first), &state_(first), in, out, count);
      return;
    }
    ZFilterPair* pairs[2] = {};
    ZFilterState4 packed[2];
    const int32_t pairCount = pair_ ? size / 2 : 0;
    for (int32_t j = 0; j < pairCount; ++j) {
      const int32_t a = first + 2 * j;
      pairs[j] = section_(a).CombineWith(section_(a + 1), &state_(a), &state_(a + 1));
      packed[j] = PackPair(state_(a), state_(a + 1));
    }
    for (int32_t k = 0; k < count; ++k) {
      double v = in[k];
      for (int32_t j = 0; j < pairCount; ++j) {
        v = PairStep(*pairs[j], packed[j], v);
      }
      for (int32_t i = first + 2 * pairCount; i < first + size; ++i) {
        v = SectionStep(section_(i), state_(i), v);
      }
      out[k] = static_cast<float>(v);
    }
    for (int32_t j = 0; j < pairCount; ++j) {
      UnpackPair(packed[j], state_(first + 2 * j), state_(first + 2 * j + 1));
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

}  // namespace detail::vec_baseline
