#include "platform/ipp/IppComplex.h"

#include <gtest/gtest.h>

#include <complex>
#include <random>
#include <vector>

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

}  // namespace
