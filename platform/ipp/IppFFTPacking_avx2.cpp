// The AVX2 level of the FFT layer's packing copies. The copies go through vector registers
// rather than the C library's copy, whose string instruction starts slowly at these sizes.

#include <immintrin.h>

#include <cstddef>
#include <cstring>

#include "platform/ipp/IppFFTPacking.h"
#include "platform/ipp/IppFFTPackingLoops.h"

namespace ipp::avx2 {

namespace {

void CopyBytes(const void* src, void* dst, std::size_t bytes) noexcept {
  const auto* from = static_cast<const unsigned char*>(src);
  auto* to = static_cast<unsigned char*>(dst);
  std::size_t i = 0;
  for (; i + 64 <= bytes; i += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 32), b);
  }
  if (i < bytes) std::memcpy(to + i, from + i, bytes - i);
}

struct Level {};

template <typename T>
void ScaledCopy(const T* src, T* dst, int count, T scale) noexcept {
  detail::ScaledCopyLoop<Level>(src, dst, count, scale);
}

// A register of interleaved (re, im) pairs, and the lane moves the packing steps need.
struct Floats {
  using V = __m256;
  static constexpr int kPairs = 4;
  static V Load(const float* p) { return _mm256_loadu_ps(p); }
  static void Store(float* p, V v) { _mm256_storeu_ps(p, v); }
  static V Add(V a, V b) { return _mm256_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
  // Even lanes a - b, odd lanes a + b.
  static V AddSub(V a, V b) { return _mm256_addsub_ps(a, b); }
  static V Set(float x) { return _mm256_set1_ps(x); }
  static V FlipOdd(V v) {
    return _mm256_xor_ps(v, _mm256_setr_ps(0, -0.f, 0, -0.f, 0, -0.f, 0, -0.f));
  }
  static V Swap(V v) { return _mm256_permute_ps(v, 0xB1); }
  static V Re(V v) { return _mm256_moveldup_ps(v); }
  static V Im(V v) { return _mm256_movehdup_ps(v); }
  static V Reverse(V v) {
    return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(6, 7, 4, 5, 2, 3, 0, 1));
  }
  // The pairs at p in the opposite order, and stored so.
  static V LoadReversed(const float* p) { return Reverse(Load(p)); }
  static void StoreReversed(float* p, V v) { Store(p, Reverse(v)); }
};

struct Doubles {
  using V = __m256d;
  static constexpr int kPairs = 2;
  static V Load(const double* p) { return _mm256_loadu_pd(p); }
  static void Store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V Add(V a, V b) { return _mm256_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static V AddSub(V a, V b) { return _mm256_addsub_pd(a, b); }
  static V Set(double x) { return _mm256_set1_pd(x); }
  static V FlipOdd(V v) { return _mm256_xor_pd(v, _mm256_setr_pd(0, -0.0, 0, -0.0)); }
  static V Swap(V v) { return _mm256_permute_pd(v, 0x5); }
  static V Re(V v) { return _mm256_movedup_pd(v); }
  static V Im(V v) { return _mm256_permute_pd(v, 0xF); }
  // A pair per half: two half loads and stores cost less than a move across the halves.
  static V LoadReversed(const double* p) { return _mm256_loadu2_m128d(p, p + 2); }
  static void StoreReversed(double* p, V v) { _mm256_storeu2_m128d(p, p + 2, v); }
};

// Runs step(up, down) for every whole register of pairs from k = 1 up and from j = m - 1 down
// while the two do not meet (j - k + 1 >= 2L), up and down being the registers' value offsets;
// the first k left to the single pairs. The steps are counted first and walked with offsets as
// wide as pointers: int indices widened at every step cost the loop a third of its work.
template <int L, class Step>
int WholeRegisterSteps(int m, Step step) noexcept {
  const int steps = (m - 1) / (2 * L);
  std::ptrdiff_t up = 2, down = 2 * static_cast<std::ptrdiff_t>(m - L);
  for (int s = 0; s < steps; ++s, up += 2 * L, down -= 2 * L) step(up, down);
  return 1 + L * steps;
}

// The bodies of SplitPair and MergePair on a register of pairs from k up and one from j down,
// operation for operation (a sign flip and an added negation round as the subtraction does).
// The split may run in place, as SplitLoop does: each step loads both registers it stores.
template <class R, typename T>
void Split(const T* z, T* perm, const T* __restrict w, int m) noexcept {
  const T z0 = z[0], z1 = z[1];
  perm[0] = z0 + z1;
  perm[1] = z0 - z1;
  const typename R::V half = R::Set(T(0.5));
  int k = WholeRegisterSteps<R::kPairs>(m, [&](std::ptrdiff_t up, std::ptrdiff_t down) {
    const auto a = R::Load(z + up), b = R::LoadReversed(z + down);
    const auto t = R::Load(w + up);
    const auto e = R::Add(a, R::FlipOdd(b));
    const auto d = R::AddSub(a, b);
    const auto wp = R::AddSub(R::Mul(R::Re(t), d), R::Mul(R::Im(t), R::Swap(d)));
    R::Store(perm + up, R::Mul(half, R::Add(e, wp)));
    R::StoreReversed(perm + down, R::Mul(half, R::FlipOdd(R::Sub(e, wp))));
  });
  for (int j = m - k; k <= j; ++k, --j) detail::SplitPair(z, perm, w, k, j);
}

template <class R, typename T>
void Merge(const T* __restrict perm, T* __restrict z, const T* __restrict w, int m,
           T scale) noexcept {
  z[0] = (perm[0] + perm[1]) * scale;
  z[1] = (perm[0] - perm[1]) * scale;
  const typename R::V s = R::Set(scale);
  int k = WholeRegisterSteps<R::kPairs>(m, [&](std::ptrdiff_t up, std::ptrdiff_t down) {
    const auto a = R::Load(perm + up), b = R::LoadReversed(perm + down);
    const auto t = R::Load(w + up);
    const auto e = R::Add(a, R::FlipOdd(b));
    const auto d = R::AddSub(a, b);
    const auto ip = R::Add(R::Mul(R::Re(t), d), R::FlipOdd(R::Mul(R::Im(t), R::Swap(d))));
    R::Store(z + up, R::Mul(R::Add(e, ip), s));
    R::StoreReversed(z + down, R::Mul(R::FlipOdd(R::Sub(e, ip)), s));
  });
  for (int j = m - k; k <= j; ++k, --j) detail::MergePair(perm, z, w, k, j, scale);
}

}  // namespace

void CopyPacked(const float* src, float* dst, int count) noexcept {
  CopyBytes(src, dst, sizeof(float) * static_cast<std::size_t>(count));
}

void CopyPacked(const double* src, double* dst, int count) noexcept {
  CopyBytes(src, dst, sizeof(double) * static_cast<std::size_t>(count));
}

void ScaledCopyPacked(const float* src, float* dst, int count, float scale) noexcept {
  ScaledCopy(src, dst, count, scale);
}

void ScaledCopyPacked(const double* src, double* dst, int count, double scale) noexcept {
  ScaledCopy(src, dst, count, scale);
}

void SplitPacked(const float* z, float* perm, const float* twiddles, int m) noexcept {
  Split<Floats>(z, perm, twiddles, m);
}

void SplitPacked(const double* z, double* perm, const double* twiddles, int m) noexcept {
  Split<Doubles>(z, perm, twiddles, m);
}

void MergePacked(const float* perm, float* z, const float* twiddles, int m, float scale) noexcept {
  Merge<Floats>(perm, z, twiddles, m, scale);
}

void MergePacked(const double* perm, double* z, const double* twiddles, int m,
                 double scale) noexcept {
  Merge<Doubles>(perm, z, twiddles, m, scale);
}

}  // namespace ipp::avx2
