#pragma once
// The phase of interleaved (re, im) pairs, written once over a level's lanes: L gives the
// vector type F, its operations and LoadPairs. The levels run the same operations in the same
// order (no fused multiply-add), so they give the same bits. Each level instantiates it with
// lanes of its own, compiled with that level's flags only; the magnitude and maximum loops run
// on the same lanes.

#include <emmintrin.h>

#include <cmath>

namespace ipp::detail {

// Four pairs per step in SSE registers. Level is the including file's own type, so that each
// level compiles its own copy.
template <class Level>
struct SsePhaseLanes {
  using F = __m128;
  static constexpr int kWidth = 4;
  static F Set(float v) { return _mm_set1_ps(v); }
  static F And(F a, F b) { return _mm_and_ps(a, b); }
  static F AndNot(F a, F b) { return _mm_andnot_ps(a, b); }
  static F Or(F a, F b) { return _mm_or_ps(a, b); }
  static F Select(F mask, F yes, F no) { return Or(And(mask, yes), AndNot(mask, no)); }
  static F Greater(F a, F b) { return _mm_cmpgt_ps(a, b); }
  static F Equal(F a, F b) { return _mm_cmpeq_ps(a, b); }
  static F Add(F a, F b) { return _mm_add_ps(a, b); }
  static F Sub(F a, F b) { return _mm_sub_ps(a, b); }
  static F Mul(F a, F b) { return _mm_mul_ps(a, b); }
  static F Div(F a, F b) { return _mm_div_ps(a, b); }
  static F Sqrt(F v) { return _mm_sqrt_ps(v); }
  static F Max(F a, F b) { return _mm_max_ps(a, b); }
  static F Load(const float* p) { return _mm_loadu_ps(p); }
  static bool AnyEqual(F a, F b) { return _mm_movemask_ps(Equal(a, b)) != 0; }
  static __m128 Four(F v) { return v; }
  // All ones in the lanes whose sign bit is set.
  static F SignMask(F x) { return _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(x), 31)); }
  static bool All(F mask) { return _mm_movemask_ps(mask) == 15; }
  static void Store(float* p, F v) { _mm_storeu_ps(p, v); }
  static void LoadPairs(const float* pairs, F& re, F& im) {
    const F a = _mm_loadu_ps(pairs);
    const F b = _mm_loadu_ps(pairs + 4);
    re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
  }
};

// atan2(y, x) of finite lanes within two units in the last place of the library's: the
// single-precision minimax atan on the smaller part over the larger (reduced once more above
// tan(pi/8)), then the octant and the signs restored as the library does, zeros included.
template <class L>
typename L::F Atan2Lanes(typename L::F y, typename L::F x) {
  using F = typename L::F;
  const F sign = L::Set(-0.0f);
  const F ax = L::AndNot(sign, x);
  const F ay = L::AndNot(sign, y);
  const F swap = L::Greater(ay, ax);
  const F num = L::Select(swap, ax, ay);
  const F den = L::Select(swap, ay, ax);
  const F zero = L::Equal(den, L::Set(0.0f));
  const F one = L::Set(1.0f);
  const F t = L::AndNot(zero, L::Div(num, L::Select(zero, one, den)));
  const F big = L::Greater(t, L::Set(0.41421356237309503f));
  const F r = L::Select(big, L::Div(L::Sub(t, one), L::Add(t, one)), t);
  const F z = L::Mul(r, r);
  F p = L::Set(8.05374449538e-2f);
  p = L::Sub(L::Mul(p, z), L::Set(1.38776856032e-1f));
  p = L::Add(L::Mul(p, z), L::Set(1.99777106478e-1f));
  p = L::Sub(L::Mul(p, z), L::Set(3.33329491539e-1f));
  p = L::Add(L::Mul(L::Mul(p, z), r), r);
  F angle = L::Add(L::And(big, L::Set(0.78539816339744831f)), p);
  angle = L::Select(swap, L::Sub(L::Set(1.5707963267948966f), angle), angle);
  angle = L::Select(L::SignMask(x), L::Sub(L::Set(3.14159265358979323f), angle), angle);
  return L::Or(angle, L::And(sign, y));
}

// One step of L::kWidth pairs from pair i: false, writing nothing, where a part is infinite or
// not a number (the library's rules hold for those).
template <class L>
bool PhaseStep(const float* src, float* dst, int i) {
  typename L::F re, im;
  L::LoadPairs(src + 2 * i, re, im);
  const auto finite = L::And(L::Equal(L::Sub(re, re), L::Set(0.0f)),
                             L::Equal(L::Sub(im, im), L::Set(0.0f)));
  if (!L::All(finite)) return false;
  L::Store(dst + i, Atan2Lanes<L>(im, re));
  return true;
}

// The wide steps (Wide::kWidth pairs) while they are whole, then the narrow ones (four pairs),
// then the library one pair at a time: from the first pair that is not finite on as well. With
// a wide step of eight, every pair goes the way it goes with the narrow steps alone.
template <class Wide, class Narrow>
void PhaseLoop(const float* src, float* dst, int len) {
  int i = 0;
  bool lanes = true;
  if constexpr (Wide::kWidth > Narrow::kWidth) {
    for (; lanes && i + Wide::kWidth <= len; i += Wide::kWidth) lanes = PhaseStep<Wide>(src, dst, i);
    if (!lanes) i -= Wide::kWidth;
    lanes = true;
  }
  for (; lanes && i + Narrow::kWidth <= len; i += Narrow::kWidth)
    lanes = PhaseStep<Narrow>(src, dst, i);
  if (!lanes) i -= Narrow::kWidth;
  for (; i < len; ++i) dst[i] = std::atan2(src[2 * i + 1], src[2 * i]);
}

}  // namespace ipp::detail

namespace ipp::avx2 {

void Phase(const float* src, float* dst, int len) noexcept;

}  // namespace ipp::avx2
