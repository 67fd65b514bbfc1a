#include "platform/ipp/IppComplex.h"

#include <gtest/gtest.h>

#include <complex>
#include <random>
#include <vector>

#include "platform/ipp/IppComplexBodies.h"

namespace {

std::vector<float> Pairs(int len, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> uniform(-2.0f, 2.0f);
  std::vector<float> v(2 * len + 1);
  for (float& x : v) x = uniform(rng);
  return v;
}

std::complex<double> At(const std::vector<float>& v, int k) { return {v[2 * k], v[2 * k + 1]}; }

// Lengths cover the two-pair body and the single-pair tail; the element after the last pair is
// a guard that must stay untouched.
TEST(IppComplex, ProductsMatchComplexArithmetic) {
  for (int len : {0, 1, 2, 3, 4, 7, 127, 128}) {
    SCOPED_TRACE(len);
    const std::vector<float> a = Pairs(len, 1);
    const std::vector<float> b = Pairs(len, 2);
    std::vector<float> product(2 * len + 1, 9.0f);
    ipp::MulComplex(a.data(), b.data(), product.data(), len);
    std::vector<float> sum = Pairs(len, 3);
    const std::vector<float> before = sum;
    ipp::AddProductComplex(a.data(), b.data(), sum.data(), len);
    for (int k = 0; k < len; ++k) {
      const std::complex<double> expected = At(a, k) * At(b, k);
      EXPECT_NEAR(product[2 * k], expected.real(), 1e-5);
      EXPECT_NEAR(product[2 * k + 1], expected.imag(), 1e-5);
      EXPECT_NEAR(sum[2 * k], before[2 * k] + expected.real(), 1e-5);
      EXPECT_NEAR(sum[2 * k + 1], before[2 * k + 1] + expected.imag(), 1e-5);
    }
    EXPECT_EQ(product[2 * len], 9.0f);
    EXPECT_EQ(sum[2 * len], before[2 * len]);

    std::vector<float> inPlace = a;
    ipp::MulComplex(inPlace.data(), b.data(), inPlace.data(), len);
    for (int k = 0; k < 2 * len; ++k) EXPECT_EQ(inPlace[k], product[k]);
  }
}

// The wide bodies give the baseline's bits, at every length around their step and at every
// offset from alignment, and write nothing past the last pair.
TEST(IppComplex, Avx2BodiesEqualTheBaselineBitForBit) {
  if (!ipp::avx2::Usable()) GTEST_SKIP() << "this processor does not run the AVX2 level";
  constexpr int kGuard = 4;
  for (int len : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 127, 511}) {
    for (int offset = 0; offset < 4; ++offset) {
      SCOPED_TRACE(testing::Message() << "len " << len << ", offset " << offset);
      const std::vector<float> a = Pairs(len + offset, 4);
      const std::vector<float> b = Pairs(len + offset, 5);
      const std::vector<float> start = Pairs(len + offset + kGuard, 6);
      std::vector<float> wideProduct = start;
      std::vector<float> baseProduct = start;
      ipp::avx2::MulComplex(a.data() + offset, b.data() + offset, wideProduct.data() + offset, len);
      ipp::baseline::MulComplex(a.data() + offset, b.data() + offset, baseProduct.data() + offset,
                                len);
      std::vector<float> wideSum = start;
      std::vector<float> baseSum = start;
      ipp::avx2::AddProductComplex(a.data() + offset, b.data() + offset, wideSum.data() + offset,
                                   len);
      ipp::baseline::AddProductComplex(a.data() + offset, b.data() + offset,
                                       baseSum.data() + offset, len);
      EXPECT_EQ(wideProduct, baseProduct);
      EXPECT_EQ(wideSum, baseSum);
      for (size_t i = 2 * static_cast<size_t>(len + offset); i < start.size(); ++i) {
        EXPECT_EQ(wideProduct[i], start[i]);
        EXPECT_EQ(wideSum[i], start[i]);
      }
    }
  }
}

}  // namespace
