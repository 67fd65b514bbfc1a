#include "core/ZBigInteger.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>

#include "core/ZException.h"
#include "tests/core/ZCaught.h"

namespace {

ZBigInteger Number(std::initializer_list<uint32_t> words) {
  ZBigInteger n;
  n.Resize(static_cast<int32_t>(words.size()));
  int32_t i = 0;
  for (uint32_t w : words) n[i++] = w;
  return n;
}

unsigned __int128 Value(const ZBigInteger& n) {
  unsigned __int128 v = 0;
  for (int32_t i = n.GetCount() - 1; i >= 0; --i) {
    if (i >= 4) {
      EXPECT_EQ(n[i], 0u) << "value wider than 128 bits";
      continue;
    }
    v = v << 32 | n[i];
  }
  return v;
}

TEST(ZBigInteger, MultiplyExtendsOperandsToTheLargerCount) {
  ZBigInteger a = Number({0xFFFFFFFF}), b = Number({0xFFFFFFFF, 0xFFFFFFFF, 0}), product;
  product.Multiply(a, b);
  EXPECT_EQ(a.GetCount(), 3);
  EXPECT_EQ(product.GetCount(), 6);
  const unsigned __int128 expected =
      static_cast<unsigned __int128>(0xFFFFFFFFu) * 0xFFFFFFFFFFFFFFFFull;
  EXPECT_TRUE(Value(product) == expected);
}

TEST(ZBigInteger, DivideSmallCases) {
  struct Case {
    uint32_t dividend, divisor, quotient, remainder;
  };
  for (const Case& c :
       {Case{7, 7, 1, 0}, Case{5, 7, 0, 5}, Case{5, 0, 0, 0}, Case{100, 1, 100, 0}}) {
    ZBigInteger dividend = Number({c.dividend}), divisor = Number({c.divisor}), quotient, remainder;
    quotient.Divide(dividend, divisor, remainder);
    EXPECT_EQ(quotient, ZBigInteger(c.quotient)) << c.dividend << " / " << c.divisor;
    EXPECT_EQ(remainder, ZBigInteger(c.remainder)) << c.dividend << " % " << c.divisor;
  }
}

// Random multi-word divisions against 128-bit arithmetic, the cases where quotient digit
// estimates need correcting included (divisors with small top words, dividends near multiples).
TEST(ZBigInteger, DivideMatchesNativeArithmetic) {
  const uint32_t seed = 20261216;
  std::mt19937 random(seed);
  for (int i = 0; i < 20000; ++i) {
    const int dividendWords = 1 + static_cast<int>(random() % 4);
    const int divisorWords = 1 + static_cast<int>(random() % 4);
    ZBigInteger dividend, divisor, quotient, remainder;
    dividend.Resize(dividendWords);
    divisor.Resize(divisorWords);
    for (int w = 0; w < dividendWords; ++w) dividend[w] = random() % 3 == 0 ? 0xFFFFFFFF : random();
    for (int w = 0; w < divisorWords; ++w) divisor[w] = random() % 4 == 0 ? random() % 3 : random();
    if (divisor.IsZero()) continue;
    const unsigned __int128 u = Value(dividend), v = Value(divisor);
    quotient.Divide(dividend, divisor, remainder);
    ASSERT_TRUE(Value(quotient) == u / v && Value(remainder) == u % v)
        << "seed " << seed << " case " << i;
  }
}

TEST(ZBigInteger, ModPowAndModInverse) {
  ZBigInteger base(4), exponent(13), modulus(497), result;
  result.ModPow(base, exponent, modulus);
  EXPECT_EQ(result, ZBigInteger(445));

  ZBigInteger a(3), m(11), inverse;
  inverse.ModInverse(a, m);
  EXPECT_EQ(inverse, ZBigInteger(4));

  // A multi-word case checked by multiplying back: 65537 * d = 1 (mod m).
  ZBigInteger e(65537), big = Number({0x89ABCDF1, 0x01234567, 0xFEDCBA98, 0x76543210}), d, product,
                        q, r;
  d.ModInverse(e, big);
  product.Multiply(e, d);
  q.Divide(product, big, r);
  EXPECT_EQ(r, ZBigInteger(1));
}

TEST(ZBigInteger, ProbablePrimes) {
  auto prime = [](std::initializer_list<uint32_t> words, int32_t rounds) {
    const ZBigInteger n = Number(words);
    return IsProbablePrime(n.GetWords(), n.GetCount(), rounds);
  };
  EXPECT_FALSE(prime({3}, 10));    // trial division reports the small primes composite
  EXPECT_FALSE(prime({561}, 50));  // Carmichael number
  EXPECT_FALSE(prime({1}, 50));
  EXPECT_FALSE(prime({10}, 50));
  EXPECT_TRUE(prime({109}, 50));
  EXPECT_TRUE(prime({0xFFFFFFFB}, 50));                                      // 2^32 - 5
  EXPECT_TRUE(prime({0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x7FFFFFFF}, 50));  // 2^127 - 1
  EXPECT_FALSE(prime({0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 50));
  // 2^61 - 1 squared passes trial division but not Miller-Rabin.
  EXPECT_FALSE(prime({0x00000001, 0xC0000000, 0xFFFFFFFF, 0x03FFFFFF}, 50));
}

TEST(ZBigInteger, GeneratePrimeFillsTheWholeLength) {
  ZBigInteger n;
  EXPECT_EQ(Caught([&] { n.GeneratePrime(10); }).GetMessage(),
            ZString("Big integer object has not been initialized."));
  n.Resize(16);
  n.GeneratePrime(50);
  EXPECT_EQ(n.GetCount(), 16);
  EXPECT_EQ(n[15] >> 30, 3u);
  EXPECT_EQ(n[0] & 1, 1u);
  EXPECT_TRUE(IsProbablePrime(n.GetWords(), n.GetCount(), 20));
}

TEST(ZBigInteger, ModularWorkAreasAreBounded) {
  ZBigInteger base(2), exponent(3), modulus, result;
  modulus.Resize(ZBigInteger::kMaxModulusWords + 1);
  modulus[0] = 7;
  EXPECT_EQ(Caught([&] { result.ModPow(base, exponent, modulus); }).GetCode(),
            ZException::kArgumentOutOfRange);
}

TEST(CubicSegmentCoefficients, HermiteThroughBothPoints) {
  double c[4];
  EXPECT_EQ(CubicSegmentCoefficients(c, 0, 0, 0, 1, 1, 0), 0.0);
  EXPECT_DOUBLE_EQ(c[0], -2);
  EXPECT_DOUBLE_EQ(c[1], 3);
  EXPECT_DOUBLE_EQ(c[2], 0);
  EXPECT_DOUBLE_EQ(c[3], 0);
  // Off the origin: values and slopes at both ends.
  CubicSegmentCoefficients(c, 2, -1, 0.5, 5, 4, -2);
  auto y = [&](double x) { return ((c[0] * x + c[1]) * x + c[2]) * x + c[3]; };
  auto slope = [&](double x) { return (3 * c[0] * x + 2 * c[1]) * x + c[2]; };
  EXPECT_NEAR(y(2), -1, 1e-12);
  EXPECT_NEAR(y(5), 4, 1e-12);
  EXPECT_NEAR(slope(2), 0.5, 1e-12);
  EXPECT_NEAR(slope(5), -2, 1e-12);
}

}  // namespace
