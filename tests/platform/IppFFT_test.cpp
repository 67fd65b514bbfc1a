#include "platform/ipp/IppFFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "platform/ipp/IppComplexBodies.h"
#include "platform/ipp/IppFFTPacking.h"
#include "platform/ipp/IppFFTPackingLoops.h"
#include "platform/ipp/IppMemory.h"

namespace {

using Buffer = std::unique_ptr<unsigned char[], ipp::Deleter>;

Buffer Allocate(int bytes) { return Buffer(static_cast<unsigned char*>(ipp::Malloc(bytes))); }

// A transform set-up with its own buffers, as an owner would keep them.
template <typename T>
struct Transform {
  Buffer spec, work;
  ipp::FFTSpecR<T>* handle = nullptr;
  int n = 0;

  Transform(int order, ipp::FFTScaling scaling) : n(1 << order) {
    ipp::FFTSizes sizes;
    EXPECT_TRUE(ipp::FFTGetSizeR<T>(order, sizes));
    spec = Allocate(sizes.specBytes);
    Buffer init = Allocate(sizes.initBytes);
    work = Allocate(sizes.workBytes);
    handle = ipp::FFTInitR<T>(order, scaling, spec.get(), init.get());
    EXPECT_NE(handle, nullptr);
  }
  void Forward(const T* src, T* dst) { ipp::FFTFwdRToPerm(src, dst, *handle, work.get()); }
  void Inverse(const T* src, T* dst) { ipp::FFTInvPermToR(src, dst, *handle, work.get()); }
};

// Bin k of the Perm spectrum p of size n.
template <typename T>
std::complex<double> PermBin(const std::vector<T>& p, int n, int k) {
  if (k == 0) return p[0];
  if (k == n / 2) return p[1];
  return {static_cast<double>(p[2 * k]), static_cast<double>(p[2 * k + 1])};
}

// Direct DFT of one bin in long double, with exact twiddle indices.
std::complex<long double> DirectBin(const std::vector<long double>& x,
                                    const std::vector<long double>& cosTable,
                                    const std::vector<long double>& sinTable, int k) {
  const auto n = static_cast<long long>(x.size());
  long double re = 0, im = 0;
  for (long long i = 0; i < n; ++i) {
    const auto t = static_cast<std::size_t>((k * i) % n);
    re += x[i] * cosTable[t];
    im -= x[i] * sinTable[t];
  }
  return {re, im};
}

template <typename T>
class IppFFTAccuracy : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(IppFFTAccuracy, Precisions);

TYPED_TEST(IppFFTAccuracy, MatchesDirectDftOnRandomData) {
  using T = TypeParam;
  const unsigned seed = 20261216;
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int order = 1; order <= 16; ++order) {
    const int n = 1 << order;
    SCOPED_TRACE(::testing::Message() << "size " << n);
    std::vector<T> x(n);
    std::vector<long double> exact(n), cosTable(n), sinTable(n);
    long double energy = 0;
    for (int i = 0; i < n; ++i) {
      x[i] = static_cast<T>(uniform(rng));
      exact[i] = x[i];
      energy += exact[i] * exact[i];
      const long double angle = 2 * std::numbers::pi_v<long double> * i / n;
      cosTable[i] = std::cos(angle);
      sinTable[i] = std::sin(angle);
    }
    Transform<T> fft(order, ipp::FFTScaling::NoDivide);
    std::vector<T> spectrum(n);
    fft.Forward(x.data(), spectrum.data());

    // Every bin for the small sizes; for the large ones the edges and a random sample.
    std::vector<int> bins;
    if (n <= 2048) {
      for (int k = 0; k <= n / 2; ++k) bins.push_back(k);
    } else {
      bins = {0, 1, 2, n / 2 - 1, n / 2};
      std::uniform_int_distribution<int> pick(0, n / 2);
      for (int i = 0; i < 48; ++i) bins.push_back(pick(rng));
    }
    // Round-off of a good FFT grows with log2 N relative to the signal's norm.
    const double tolerance = 4.0 * std::numeric_limits<T>::epsilon() * (order + 1) *
                             std::sqrt(static_cast<double>(energy));
    for (int k : bins) {
      const std::complex<long double> want = DirectBin(exact, cosTable, sinTable, k);
      const std::complex<double> got = PermBin(spectrum, n, k);
      ASSERT_NEAR(got.real(), static_cast<double>(want.real()), tolerance) << "bin " << k;
      ASSERT_NEAR(got.imag(), static_cast<double>(want.imag()), tolerance) << "bin " << k;
    }
  }
}

TYPED_TEST(IppFFTAccuracy, InverseOfForwardGivesTheInputScaledAsAsked) {
  using T = TypeParam;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int order = 0; order <= 16; ++order) {
    const int n = 1 << order;
    SCOPED_TRACE(::testing::Message() << "size " << n);
    std::vector<T> x(n);
    for (T& v : x) v = static_cast<T>(uniform(rng));
    Transform<T> divided(order, ipp::FFTScaling::DivideInverseByN);
    Transform<T> plain(order, ipp::FFTScaling::NoDivide);
    std::vector<T> a = x, b = x;
    divided.Forward(a.data(), a.data());
    divided.Inverse(a.data(), a.data());
    plain.Forward(b.data(), b.data());
    plain.Inverse(b.data(), b.data());
    const double tolerance = 4.0 * std::numeric_limits<T>::epsilon() * (order + 1);
    for (int i = 0; i < n; ++i) {
      ASSERT_NEAR(a[i], x[i], tolerance) << "index " << i;
      ASSERT_NEAR(b[i], static_cast<double>(x[i]) * n, tolerance * n) << "index " << i;
    }
  }
}

TEST(IppFFTPerm, LayoutOfKnownSpectraOfEightPoints) {
  // x = 1 + cos(2 pi n / 8) + 2 sin(2 pi 3 n / 8) + 0.5 (-1)^n:
  // bin 0 = 8, bin 1 = 4, bin 3 = -8i, bin 4 = 4.
  std::vector<float> x(8);
  for (int i = 0; i < 8; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / 8.0;
    x[i] = static_cast<float>(1.0 + std::cos(angle) + 2.0 * std::sin(3.0 * angle) +
                              0.5 * ((i & 1) ? -1.0 : 1.0));
  }
  const std::vector<float> perm = {8, 4, 4, 0, 0, 0, 0, -8};
  Transform<float> fft(3, ipp::FFTScaling::DivideInverseByN);
  std::vector<float> spectrum(8);
  fft.Forward(x.data(), spectrum.data());
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(spectrum[i], perm[i], 1e-5) << "index " << i;
  std::vector<float> back(8);
  fft.Inverse(perm.data(), back.data());
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(back[i], x[i], 1e-6) << "index " << i;
}

TEST(IppFFTPerm, SmallestSizesPackEverythingInTheFirstPair) {
  Transform<double> one(0, ipp::FFTScaling::NoDivide);
  double single = 3.5, out = 0;
  one.Forward(&single, &out);
  EXPECT_EQ(out, 3.5);
  Transform<double> two(1, ipp::FFTScaling::DivideInverseByN);
  double pair[2] = {3.0, 1.0}, spectrum[2];
  two.Forward(pair, spectrum);
  EXPECT_EQ(spectrum[0], 4.0);  // sum
  EXPECT_EQ(spectrum[1], 2.0);  // bin N/2: alternating sum
}

// The real transform's split and merge: the AVX2 bodies give the baseline's bits, for sizes
// whose pairs the vector loop takes whole, in part or not at all; a split in place gives the
// bits of one into another array.
template <typename T>
void ExpectLevelsAgree() {
  struct Baseline {};
  std::mt19937 rng(7);
  std::uniform_real_distribution<T> uniform(-1, 1);
  for (int m : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 64, 100, 1024}) {
    SCOPED_TRACE(::testing::Message() << "pairs " << m);
    std::vector<T> z(2 * m), w(2 * (m / 2 + 1));
    for (T& v : z) v = uniform(rng);
    for (T& v : w) v = uniform(rng);
    std::vector<T> base(2 * m), wide(2 * m), baseBack(2 * m), wideBack(2 * m);
    ipp::detail::SplitLoop<Baseline>(z.data(), base.data(), w.data(), m);
    ipp::avx2::SplitPacked(z.data(), wide.data(), w.data(), m);
    EXPECT_EQ(base, wide);
    std::vector<T> baseInPlace = z, wideInPlace = z;
    ipp::detail::SplitLoop<Baseline>(baseInPlace.data(), baseInPlace.data(), w.data(), m);
    ipp::avx2::SplitPacked(wideInPlace.data(), wideInPlace.data(), w.data(), m);
    EXPECT_EQ(baseInPlace, base);
    EXPECT_EQ(wideInPlace, base);
    ipp::detail::MergeLoop<Baseline>(base.data(), baseBack.data(), w.data(), m, T(0.25));
    ipp::avx2::MergePacked(base.data(), wideBack.data(), w.data(), m, T(0.25));
    EXPECT_EQ(baseBack, wideBack);
  }
}

TEST(IppFFTPerm, EveryLevelSplitsAndMergesToTheSameBits) {
  if (!ipp::avx2::Usable()) GTEST_SKIP() << "no AVX2 on this processor";
  ExpectLevelsAgree<float>();
  ExpectLevelsAgree<double>();
}

TEST(IppFFTPerm, UnalignedBuffersGiveTheSameResult) {
  const int n = 256;
  Transform<float> fft(8, ipp::FFTScaling::DivideInverseByN);
  std::vector<float> storage(n + 8);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  for (float& v : storage) v = uniform(rng);
  auto aligned =
      std::unique_ptr<float[], ipp::Deleter>(static_cast<float*>(ipp::Malloc(sizeof(float) * n)));
  std::copy(storage.begin() + 1, storage.begin() + 1 + n, aligned.get());
  std::vector<float> reference(n);
  fft.Forward(aligned.get(), reference.data());
  for (int offset = 1; offset <= 3; ++offset) {
    std::vector<float> shifted(n + 8);
    float* data = shifted.data() + offset;
    std::copy(aligned.get(), aligned.get() + n, data);
    fft.Forward(data, data);
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(data[i], reference[i]) << "offset " << offset << " index " << i;
    fft.Inverse(data, data);
    for (int i = 0; i < n; ++i) ASSERT_NEAR(data[i], aligned[i], 1e-6) << "offset " << offset;
  }
}

// The forward transform writes an aligned output apart from its input directly and splits it
// there; in place, or into an output off the plans' alignment, it goes through its scratch
// array. Every way gives the same bits.
template <typename T>
void ExpectForwardWaysAgree() {
  for (const int order : {1, 3, 12}) {
    SCOPED_TRACE(::testing::Message() << "order " << order);
    Transform<T> fft(order, ipp::FFTScaling::DivideInverseByN);
    const int n = fft.n;
    std::mt19937 rng(11);
    std::uniform_real_distribution<T> uniform(-1, 1);
    auto source = std::unique_ptr<T[], ipp::Deleter>(static_cast<T*>(ipp::Malloc(sizeof(T) * n)));
    auto direct = std::unique_ptr<T[], ipp::Deleter>(static_cast<T*>(ipp::Malloc(sizeof(T) * n)));
    for (int i = 0; i < n; ++i) source[i] = uniform(rng);
    fft.Forward(source.get(), direct.get());
    std::vector<T> inPlace(source.get(), source.get() + n);
    fft.Forward(inPlace.data(), inPlace.data());
    std::vector<T> shifted(n + 1);
    fft.Forward(source.get(), shifted.data() + 1);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(direct[i], inPlace[i]) << "index " << i;
      ASSERT_EQ(direct[i], shifted[i + 1]) << "index " << i;
    }
  }
}

TEST(IppFFTPerm, ForwardGivesTheSameBitsIntoAnyOutput) {
  ExpectForwardWaysAgree<float>();
  ExpectForwardWaysAgree<double>();
}

// The complex transform against a direct DFT, in place and out of place, with the output on
// and off the alignment its plans were made for; the inverse divides by N, and an
// out-of-place call leaves its input alone.
TEST(IppFFTComplex, MatchesDirectDftInAndOutOfPlaceOnAnyAlignment) {
  const int order = 5, n = 1 << order;
  ipp::FFTSizes sizes;
  ASSERT_TRUE(ipp::FFTGetSizeC64(order, sizes));
  Buffer spec = Allocate(sizes.specBytes), init = Allocate(sizes.initBytes);
  Buffer work = Allocate(sizes.workBytes);
  const ipp::FFTSpecC64* fft =
      ipp::FFTInitC64(order, ipp::FFTScaling::DivideInverseByN, spec.get(), init.get());
  ASSERT_NE(fft, nullptr);

  std::mt19937 rng(7);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<std::complex<double>> x(n), expected(n);
  for (auto& v : x) v = {uniform(rng), uniform(rng)};
  for (int k = 0; k < n; ++k) {
    std::complex<long double> sum = 0;
    for (int i = 0; i < n; ++i)
      sum += std::complex<long double>(x[i]) *
             std::polar(1.0L, -2 * std::numbers::pi_v<long double> * ((k * i) % n) / n);
    expected[k] = std::complex<double>(sum);
  }

  struct Case {
    const char* what;
    bool inPlace;
    int offset;  // doubles from the 64-byte alignment of the output
  };
  for (const Case c : {Case{"in place", true, 0}, Case{"out of place", false, 0},
                       Case{"in place, unaligned", true, 1},
                       Case{"out of place, unaligned output", false, 3}}) {
    SCOPED_TRACE(c.what);
    Buffer storage = Allocate(static_cast<int>(sizeof(double)) * (2 * n + 8));
    double* out = reinterpret_cast<double*>(storage.get()) + c.offset;
    std::vector<double> in(reinterpret_cast<const double*>(x.data()),
                           reinterpret_cast<const double*>(x.data()) + 2 * n);
    if (c.inPlace) std::copy(in.begin(), in.end(), out);
    const double* src = c.inPlace ? out : in.data();
    ipp::FFTFwdCToC64(src, out, *fft, work.get());
    for (int k = 0; k < n; ++k) {
      ASSERT_NEAR(out[2 * k], expected[k].real(), 1e-13 * n) << k;
      ASSERT_NEAR(out[2 * k + 1], expected[k].imag(), 1e-13 * n) << k;
    }
    EXPECT_TRUE(std::equal(in.begin(), in.end(), reinterpret_cast<const double*>(x.data())));
    std::vector<double> spectrum(out, out + 2 * n);
    const std::vector<double> kept = spectrum;
    const double* inverseSrc = c.inPlace ? out : spectrum.data();
    ipp::FFTInvCToC64(inverseSrc, out, *fft, work.get());
    for (int i = 0; i < n; ++i) {
      ASSERT_NEAR(out[2 * i], x[i].real(), 1e-14 * n) << i;
      ASSERT_NEAR(out[2 * i + 1], x[i].imag(), 1e-14 * n) << i;
    }
    EXPECT_EQ(spectrum, kept);
  }
}

TEST(IppFFTSizes, OrdersOutsideTheRangeAreRefused) {
  ipp::FFTSizes sizes;
  EXPECT_FALSE(ipp::FFTGetSizeR<float>(-1, sizes));
  EXPECT_FALSE(ipp::FFTGetSizeR<double>(ipp::kMaxFFTOrder + 1, sizes));
  unsigned char spec[64], init[64];
  EXPECT_EQ(ipp::FFTInitR<float>(-1, ipp::FFTScaling::NoDivide, spec, init), nullptr);
  EXPECT_EQ(ipp::FFTInitR<float>(3, ipp::FFTScaling::NoDivide, nullptr, init), nullptr);
}

TEST(IppFFTThreads, SetUpsBuiltConcurrentlyAgree) {
  std::vector<std::thread> threads;
  std::vector<std::vector<float>> results(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &results] {
      const int order = 5 + t % 4;
      Transform<float> fft(order, ipp::FFTScaling::DivideInverseByN);
      std::vector<float> x(fft.n);
      for (int i = 0; i < fft.n; ++i) x[i] = static_cast<float>(i % 7) - 3.0f;
      results[t].resize(fft.n);
      fft.Forward(x.data(), results[t].data());
      fft.Inverse(results[t].data(), results[t].data());
      for (int i = 0; i < fft.n; ++i) results[t][i] -= x[i];
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& residual : results)
    for (float r : residual) EXPECT_NEAR(r, 0.0f, 1e-5f);
}

}  // namespace
