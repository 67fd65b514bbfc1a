#pragma once
// The largest value of an array and its first occurrence, written once over a level's lanes: L
// gives the vector type F, kWidth, Set, Load, Max, AnyEqual and Four (its lanes' maxima folded
// into the four lanes of an SSE register). Maxima are exact, and the value returned is read
// back from the first element equal to the largest, so every lane width gives the same value,
// sign of zero and index.

#include <emmintrin.h>

#include <limits>

namespace ipp::detail {

template <class L>
float MaxLoop(const float* src, int len, int* index) noexcept {
  if (len <= 0 || !(src[0] == src[0])) {
    // Empty, or a leading NaN, which no later value replaces.
    if (index) *index = len > 0 ? 0 : -1;
    return len > 0 ? src[0] : std::numeric_limits<float>::lowest();
  }
  constexpr int kWidth = L::kWidth;
  int i = 0;
  float best = src[0];
  // The maximum keeps its second operand when either is NaN: NaNs are passed over, as by the
  // scan. Four chains of lanes, so that each maximum need not wait for the one before.
  using F = typename L::F;
  F lanes[4] = {L::Set(best), L::Set(best), L::Set(best), L::Set(best)};
  for (; i + 4 * kWidth <= len; i += 4 * kWidth)
    for (int k = 0; k < 4; ++k) lanes[k] = L::Max(L::Load(src + i + kWidth * k), lanes[k]);
  for (; i + kWidth <= len; i += kWidth) lanes[0] = L::Max(L::Load(src + i), lanes[0]);
  alignas(16) float four[4];
  _mm_store_ps(four, L::Four(L::Max(L::Max(lanes[0], lanes[1]), L::Max(lanes[2], lanes[3]))));
  for (const float x : four) best = x > best ? x : best;
  for (; i < len; ++i) best = src[i] > best ? src[i] : best;
  // Only a zero's sign can differ from the element it equals: without an index to find, any
  // other largest value is its own first occurrence's.
  if (!index && best != 0.0f) return best;
  // The first occurrence, whose value is also the one to return (+0 and -0 compare equal).
  int at = 0;
  const F wanted = L::Set(best);
  for (; at + kWidth <= len; at += kWidth)
    if (L::AnyEqual(L::Load(src + at), wanted)) break;
  while (!(src[at] == best)) ++at;
  if (index) *index = at;
  return src[at];
}

}  // namespace ipp::detail

namespace ipp::baseline {

float Max(const float* src, int len, int* index) noexcept;

}  // namespace ipp::baseline

namespace ipp::avx2 {

float Max(const float* src, int len, int* index) noexcept;

}  // namespace ipp::avx2
