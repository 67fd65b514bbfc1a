#pragma once

// The one-at-a-time step of the wide builds and the scalar forms of their lane operations: the
// remainder of an array runs a kernel's formula on plain float (or double) through these, with
// the same fused steps as the lanes. Included inside a wide build's namespace, after
// <immintrin.h> and <bit>, by that build's lane header; it declares no namespace of its own, so
// each build gets its own copy compiled with its own flags.
inline float Select(bool m, float a, float b) { return m ? a : b; }
inline float Fma(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
inline float Fnma(float a, float b, float c) { return __builtin_fmaf(-a, b, c); }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
inline float Abs(float a) { return __builtin_fabsf(a); }
inline float ToggleSign(float a) {
  return std::bit_cast<float>(std::bit_cast<uint32_t>(a) ^ 0x80000000u);
}
inline float Floor(float a) { return __builtin_floorf(a); }
inline float Quotient(float n, float d) { return n / d; }
inline int32_t TruncToInt(float a) { return _mm_cvttss_si32(_mm_set_ss(a)); }
inline int32_t TruncToInt(double a) { return _mm_cvttsd_si32(_mm_set_sd(a)); }
inline int64_t TruncToInt64(double a) { return _mm_cvttsd_si64(_mm_set_sd(a)); }
inline float ToFloat(int32_t a) { return static_cast<float>(a); }
inline float Gather(const float* base, int32_t index) { return base[index]; }
inline double Sqrt(double a) { return __builtin_sqrt(a); }
// The instruction itself: the lanes' bits, and no errno path for negative inputs.
inline float Sqrt(float a) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(a))); }
inline double Min(double a, double b) { return a < b ? a : b; }
inline double Max(double a, double b) { return a > b ? a : b; }
inline double Abs(double a) { return __builtin_fabs(a); }
inline double Floor(double a) { return __builtin_floor(a); }
inline double RoundToFloat(double a) { return static_cast<float>(a); }
inline double Fma(double a, double b, double c) { return __builtin_fma(a, b, c); }
inline constexpr int32_t kSignBit = static_cast<int32_t>(0x80000000u);

struct One {
  using F = float;
  static constexpr int32_t kWidth = 1;
  static float Load(const float* p) { return *p; }
  static double Load(const double* p) { return *p; }
  static void Store(double* p, double v) { *p = v; }
  static void Store(float* p, float v) { *p = v; }
  static void Store(double* p, float v) { *p = v; }
  static constexpr int32_t Count() { return 1; }
};

// True for the lane steps, false for the one-at-a-time remainder, where a formula's scalar form
// may differ from its lane form.
template <typename L>
inline constexpr bool kLanes = L::kWidth > 1;

// How many elements ForEachBlock<kBlock> may read ahead of those it has written.
template <int32_t kBlock>
inline constexpr int32_t kBlockReadAhead = kBlock;

// The number of elements handled in whole steps of `step` elements.
inline int32_t WholeSteps(int32_t n, int32_t step) { return n > 0 ? n - n % step : 0; }
