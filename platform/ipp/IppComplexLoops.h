#pragma once
// The loops of the complex products, shared by every processor level's body: whole steps of
// Lanes::kPairs pairs through Lanes::Product, then the pairs left over one by one, each product
// rounded as its own step and then summed. Lanes is each level's own type, so every level
// instantiates its own copy, compiled with that level's flags only.

namespace ipp::detail {

template <class Lanes>
void ScalarProduct(const float* a, const float* b, float& re, float& im) noexcept {
  re = a[0] * b[0] - a[1] * b[1];
  im = a[0] * b[1] + a[1] * b[0];
}

template <class Lanes>
void MulComplexLoop(const float* src1, const float* src2, float* dst, int len) noexcept {
  int k = 0;
  for (; k + Lanes::kPairs <= len; k += Lanes::kPairs) {
    const auto p = Lanes::Product(Lanes::Load(src1 + 2 * k), Lanes::Load(src2 + 2 * k));
    Lanes::Store(dst + 2 * k, p);
  }
  // Through locals: dst may be one of the sources.
  for (; k < len; ++k) {
    float re, im;
    ScalarProduct<Lanes>(src1 + 2 * k, src2 + 2 * k, re, im);
    dst[2 * k] = re;
    dst[2 * k + 1] = im;
  }
}

template <class Lanes>
void AddProductComplexLoop(const float* src1, const float* src2, float* srcDst, int len) noexcept {
  int k = 0;
  for (; k + Lanes::kPairs <= len; k += Lanes::kPairs) {
    const auto p = Lanes::Product(Lanes::Load(src1 + 2 * k), Lanes::Load(src2 + 2 * k));
    Lanes::Store(srcDst + 2 * k, Lanes::Add(Lanes::Load(srcDst + 2 * k), p));
  }
  for (; k < len; ++k) {
    float re, im;
    ScalarProduct<Lanes>(src1 + 2 * k, src2 + 2 * k, re, im);
    srcDst[2 * k] += re;
    srcDst[2 * k + 1] += im;
  }
}

}  // namespace ipp::detail
