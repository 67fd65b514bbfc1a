// Running a band's cascade over audio: whole blocks through the section kernels for a static
// band, and sample by sample with per-sample redesign for the gain-dependent sections of a band
// whose gain follows its detector.

#include <algorithm>
#include <cmath>

#include "dsp/eq/ZEqFilterChain.h"
#include "dsp/eq/ZEqStateTable.h"
#include "dsp/filters/ZPairedCascade.h"
#include "dsp/kernels/ZVecKernelTable.h"

namespace {

constexpr double kEqClampLevel = 100000.0;
// ln(10) / 20: dB to the natural exponent of an amplitude.
constexpr double kEqDecibelToExponent = 0.11512925464970228;

// The analog colouring's saturation curve: odd, linear near 0, flattening towards 0.96 + a slow
// rise beyond 2.65.
double EqSoftClip(double y) noexcept {
  const double t = std::fabs(y);
  double f;
  if (t >= 2.65) {
    f = 0.016643047382363805 * t + 0.9461024711289657;
  } else {
    f = t * t *
            (t * t * (0.006991251452063807 * t * t - 0.07531478194505326 * t +
                      0.3059115174837643) -
             0.5168815521901706 * t + 0.04239076087833382) +
        0.9987566805102688 * t;
  }
  return std::copysign(f, y);
}

// One sample of a section (DF-I, feedback added), the state shifted; analog > 0 stores the
// soft-clipped blend as the next y1, as an analog stage would feed back its own saturation.
inline float EqSectionStep(const ZFilter& s, ZFilterState& st, float input, float analog) {
  const double x = input;
  double y = s.b0 * x + s.b1 * st.x1 + s.b2 * st.x2 + s.fb1 * st.y1 + s.fb2 * st.y2;
  y = std::clamp(y, -kEqClampLevel, kEqClampLevel);
  st.x2 = st.x1;
  st.y2 = st.y1;
  st.x1 = x;
  st.y1 = analog > 0.0f ? y + (EqSoftClip(y) - y) * analog : y;
  return static_cast<float>(y);
}

}  // namespace

void ZEqFilterChain::ProcessStatic(ZEqStateRow& states, const float* src, float* dst, int32_t n,
                                   double analog) {
  if (analog < 1e-8) {
    ZPairedCascade cascade(src, dst, n);
    AddTo(states, cascade);
    cascade.Finish();
    return;
  }
  states.Fit(SectionCount);
  for (int32_t s = 0; s < SectionCount; ++s) {
    VecBiquadSoftClip2(&Sections[static_cast<size_t>(s)], &states[static_cast<size_t>(s)],
                       s == 0 ? src : dst, dst, n, static_cast<float>(analog));
  }
  if (SectionCount == 0 && src != dst) std::copy(src, src + std::max(n, 0), dst);
}

void ZEqFilterChain::AddTo(ZEqStateRow& states, ZPairedCascade& cascade) {
  states.Fit(SectionCount);
  for (int32_t s = 0; s < SectionCount; ++s)
    cascade.Add(Sections[static_cast<size_t>(s)], states[static_cast<size_t>(s)]);
}

void ZEqFilterChain::ProcessDynamic(ZEqStateRow* const* states,
                                    const float* const* src, float* const* dst, int32_t n,
                                    int32_t channels, const float* G, float* A, double analog) {
  for (int32_t c = 0; c < channels; ++c) states[c]->Fit(SectionCount);
  const float amount = analog >= 1e-8 ? static_cast<float>(analog) : 0.0f;
  bool haveA = false;
  for (int32_t s = 0; s < SectionCount; ++s) {
    ZFilter& section = Sections[static_cast<size_t>(s)];
    const auto index = static_cast<size_t>(s);
    if (!EqTypeDependsOnGain(section.type)) {
      for (int32_t c = 0; c < channels; ++c) {
        VecBiquad(&section, &(*states[c])[index], s == 0 ? src[c] : dst[c], dst[c], n);
      }
      continue;
    }
    const double w = Weights[index];
    if (w != 0.0 || !haveA) {
      const double k = (w * 0.5) * kEqDecibelToExponent;
      for (int32_t i = 0; i < n; ++i) A[i] = static_cast<float>(std::exp(k * G[i]));
      haveA = true;
    }
    for (int32_t i = 0; i < n; ++i) {
      section.Design(A[i]);
      for (int32_t c = 0; c < channels; ++c) {
        const float x = s == 0 ? src[c][i] : dst[c][i];
        dst[c][i] = EqSectionStep(section, (*states[c])[index], x, amount);
      }
    }
  }
  if (SectionCount == 0) {
    for (int32_t c = 0; c < channels; ++c)
      if (src[c] != dst[c]) std::copy(src[c], src[c] + std::max(n, 0), dst[c]);
  }
}
