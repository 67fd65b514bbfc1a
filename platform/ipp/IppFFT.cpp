#include "platform/ipp/IppFFT.h"

#include <fftw3.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/ipp/IppMemory.h"

namespace ipp {

namespace {

template <typename T>
struct Fftw;

template <>
struct Fftw<float> {
  using Plan = fftwf_plan;
  using Complex = fftwf_complex;
  static Plan PlanForward(int n, float* in, Complex* out, unsigned flags) {
    return fftwf_plan_dft_r2c_1d(n, in, out, flags);
  }
  static Plan PlanInverse(int n, Complex* in, float* out, unsigned flags) {
    return fftwf_plan_dft_c2r_1d(n, in, out, flags);
  }
  static void Forward(Plan plan, const float* in, Complex* out) {
    // Out of place, a real-to-complex transform leaves its input alone.
    fftwf_execute_dft_r2c(plan, const_cast<float*>(in), out);
  }
  static void Inverse(Plan plan, Complex* in, float* out) { fftwf_execute_dft_c2r(plan, in, out); }
  static void Destroy(Plan plan) { fftwf_destroy_plan(plan); }
  static bool SimdAligned(const float* p) { return fftwf_alignment_of(const_cast<float*>(p)) == 0; }
};

template <>
struct Fftw<double> {
  using Plan = fftw_plan;
  using Complex = fftw_complex;
  static Plan PlanForward(int n, double* in, Complex* out, unsigned flags) {
    return fftw_plan_dft_r2c_1d(n, in, out, flags);
  }
  static Plan PlanInverse(int n, Complex* in, double* out, unsigned flags) {
    return fftw_plan_dft_c2r_1d(n, in, out, flags);
  }
  static void Forward(Plan plan, const double* in, Complex* out) {
    fftw_execute_dft_r2c(plan, const_cast<double*>(in), out);
  }
  static void Inverse(Plan plan, Complex* in, double* out) { fftw_execute_dft_c2r(plan, in, out); }
  static void Destroy(Plan plan) { fftw_destroy_plan(plan); }
  static bool SimdAligned(const double* p) {
    return fftw_alignment_of(const_cast<double*>(p)) == 0;
  }
};

// Planning effort: estimated plans are deterministic and cheap to make, so building a size
// for the first time stays short even when an owner does it from its processing thread.
constexpr unsigned kPlanFlags = FFTW_ESTIMATE;

template <typename T>
struct PlanPair {
  typename Fftw<T>::Plan forward = nullptr;
  typename Fftw<T>::Plan inverse = nullptr;
};

// FFTW's planner is not thread-safe, in either precision: one lock serialises all planning.
std::mutex& PlannerMutex() {
  static std::mutex mutex;
  return mutex;
}

// One pair of plans per size and precision for the life of the process; every set-up
// of that size shares it.
template <typename T>
class PlanCache {
 public:
  ~PlanCache() {
    for (auto& pair : plans_) {
      if (pair.forward) Fftw<T>::Destroy(pair.forward);
      if (pair.inverse) Fftw<T>::Destroy(pair.inverse);
    }
  }

  const PlanPair<T>* Get(int order, T* real, typename Fftw<T>::Complex* complex) {
    std::lock_guard<std::mutex> lock(PlannerMutex());
    PlanPair<T>& pair = plans_[order];
    const int n = 1 << order;
    if (!pair.forward) pair.forward = Fftw<T>::PlanForward(n, real, complex, kPlanFlags);
    if (!pair.inverse) pair.inverse = Fftw<T>::PlanInverse(n, complex, real, kPlanFlags);
    return pair.forward && pair.inverse ? &pair : nullptr;
  }

  static PlanCache& Instance() {
    static PlanCache cache;
    return cache;
  }

 private:
  std::array<PlanPair<T>, kMaxFFTOrder + 1> plans_{};
};

std::size_t AlignUp(std::size_t bytes) {
  return (bytes + kAlignment - 1) / kAlignment * kAlignment;
}

template <typename U>
U* AlignPointer(void* p) {
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  return reinterpret_cast<U*>(AlignUp(address));
}

// Scratch areas of the work and initialisation buffers: the half spectrum in FFTW's layout
// (N/2 + 1 complex values), then a real array of N for inputs or outputs that are not aligned
// the way the plans were made.
template <typename T>
struct Scratch {
  typename Fftw<T>::Complex* complex;
  T* real;

  static std::size_t ComplexBytes(int n) {
    return AlignUp(sizeof(typename Fftw<T>::Complex) * (n / 2 + 1));
  }
  static std::size_t Bytes(int n) { return kAlignment + ComplexBytes(n) + AlignUp(sizeof(T) * n); }

  Scratch(void* buffer, int n) {
    auto* base = AlignPointer<unsigned char>(buffer);
    complex = reinterpret_cast<typename Fftw<T>::Complex*>(base);
    real = reinterpret_cast<T*>(base + ComplexBytes(n));
  }
};

bool ValidOrder(int order) { return order >= 0 && order <= kMaxFFTOrder; }

}  // namespace

template <typename T>
struct FFTSpecR {
  int order;
  int n;
  T inverseScale;
  const PlanPair<T>* plans;
};

template <typename T>
bool FFTGetSizeR(int order, FFTSizes& sizes) noexcept {
  if (!ValidOrder(order)) return false;
  const int n = 1 << order;
  sizes.specBytes = static_cast<int>(sizeof(FFTSpecR<T>) + alignof(FFTSpecR<T>));
  sizes.initBytes = static_cast<int>(Scratch<T>::Bytes(n));
  sizes.workBytes = static_cast<int>(Scratch<T>::Bytes(n));
  return true;
}

template <typename T>
FFTSpecR<T>* FFTInitR(int order, FFTScaling scaling, void* specBuffer, void* initBuffer) noexcept {
  if (!ValidOrder(order) || !specBuffer || !initBuffer) return nullptr;
  const int n = 1 << order;
  const Scratch<T> scratch(initBuffer, n);
  const PlanPair<T>* plans = PlanCache<T>::Instance().Get(order, scratch.real, scratch.complex);
  if (!plans) return nullptr;
  void* at = reinterpret_cast<void*>(
      (reinterpret_cast<std::uintptr_t>(specBuffer) + alignof(FFTSpecR<T>) - 1) /
      alignof(FFTSpecR<T>) * alignof(FFTSpecR<T>));
  const T inverseScale = scaling == FFTScaling::DivideInverseByN ? T(1) / T(n) : T(1);
  return new (at) FFTSpecR<T>{order, n, inverseScale, plans};
}

template <typename T>
int FFTOrderOf(const FFTSpecR<T>& spec) noexcept {
  return spec.order;
}

template <typename T>
void FFTFwdRToPerm(const T* src, T* dst, const FFTSpecR<T>& spec, void* workBuffer) noexcept {
  const int n = spec.n;
  const Scratch<T> scratch(workBuffer, n);
  const T* in = src;
  if (!Fftw<T>::SimdAligned(src)) {
    std::memcpy(scratch.real, src, sizeof(T) * n);
    in = scratch.real;
  }
  Fftw<T>::Forward(spec.plans->forward, in, scratch.complex);
  const T* half = reinterpret_cast<const T*>(scratch.complex);
  dst[0] = half[0];
  if (n < 2) return;
  dst[1] = half[n];  // real part of bin N/2
  std::memcpy(dst + 2, half + 2, sizeof(T) * (n - 2));
}

template <typename T>
void FFTInvPermToR(const T* src, T* dst, const FFTSpecR<T>& spec, void* workBuffer) noexcept {
  const int n = spec.n;
  const Scratch<T> scratch(workBuffer, n);
  T* half = reinterpret_cast<T*>(scratch.complex);
  const T scale = spec.inverseScale;
  half[0] = src[0] * scale;
  half[1] = 0;
  if (n >= 2) {
    for (int i = 2; i < n; ++i) half[i] = src[i] * scale;
    half[n] = src[1] * scale;
    half[n + 1] = 0;
  }
  T* out = Fftw<T>::SimdAligned(dst) ? dst : scratch.real;
  Fftw<T>::Inverse(spec.plans->inverse, scratch.complex, out);
  if (out != dst) std::memcpy(dst, out, sizeof(T) * n);
}

namespace {

// The complex plans run in place, one pair per order for the life of the process.
class ComplexPlanCache {
 public:
  ~ComplexPlanCache() {
    for (auto& pair : plans_) {
      if (pair.forward) fftw_destroy_plan(pair.forward);
      if (pair.inverse) fftw_destroy_plan(pair.inverse);
    }
  }

  const PlanPair<double>* Get(int order, fftw_complex* data) {
    std::lock_guard<std::mutex> lock(PlannerMutex());
    PlanPair<double>& pair = plans_[order];
    const int n = 1 << order;
    if (!pair.forward) pair.forward = fftw_plan_dft_1d(n, data, data, FFTW_FORWARD, kPlanFlags);
    if (!pair.inverse) pair.inverse = fftw_plan_dft_1d(n, data, data, FFTW_BACKWARD, kPlanFlags);
    return pair.forward && pair.inverse ? &pair : nullptr;
  }

  static ComplexPlanCache& Instance() {
    static ComplexPlanCache cache;
    return cache;
  }

 private:
  std::array<PlanPair<double>, kMaxFFTOrder + 1> plans_{};
};

std::size_t ComplexBytes(int n) { return kAlignment + AlignUp(sizeof(fftw_complex) * n); }

// Runs an in-place plan on dst (after copying src there), through the aligned work area
// when dst is not aligned the way the plan was made.
void RunComplex(fftw_plan plan, const double* src, double* dst, int n, double scale,
                void* workBuffer) {
  if (src != dst) std::memmove(dst, src, sizeof(fftw_complex) * n);
  auto* data = reinterpret_cast<fftw_complex*>(dst);
  if (fftw_alignment_of(dst) != 0) {
    data = AlignPointer<fftw_complex>(workBuffer);
    std::memcpy(data, dst, sizeof(fftw_complex) * n);
  }
  fftw_execute_dft(plan, data, data);
  if (scale != 1.0) {
    double* values = reinterpret_cast<double*>(data);
    for (int i = 0; i < 2 * n; ++i) values[i] *= scale;
  }
  if (reinterpret_cast<double*>(data) != dst) std::memcpy(dst, data, sizeof(fftw_complex) * n);
}

}  // namespace

struct FFTSpecC64 {
  int order;
  int n;
  double inverseScale;
  const PlanPair<double>* plans;
};

bool FFTGetSizeC64(int order, FFTSizes& sizes) noexcept {
  if (!ValidOrder(order)) return false;
  const int n = 1 << order;
  sizes.specBytes = static_cast<int>(sizeof(FFTSpecC64) + alignof(FFTSpecC64));
  sizes.initBytes = static_cast<int>(ComplexBytes(n));
  sizes.workBytes = static_cast<int>(ComplexBytes(n));
  return true;
}

FFTSpecC64* FFTInitC64(int order, FFTScaling scaling, void* specBuffer, void* initBuffer) noexcept {
  if (!ValidOrder(order) || !specBuffer || !initBuffer) return nullptr;
  const int n = 1 << order;
  const PlanPair<double>* plans =
      ComplexPlanCache::Instance().Get(order, AlignPointer<fftw_complex>(initBuffer));
  if (!plans) return nullptr;
  void* at = reinterpret_cast<void*>(
      (reinterpret_cast<std::uintptr_t>(specBuffer) + alignof(FFTSpecC64) - 1) /
      alignof(FFTSpecC64) * alignof(FFTSpecC64));
  const double inverseScale = scaling == FFTScaling::DivideInverseByN ? 1.0 / n : 1.0;
  return new (at) FFTSpecC64{order, n, inverseScale, plans};
}

void FFTFwdCToC64(const double* src, double* dst, const FFTSpecC64& spec,
                  void* workBuffer) noexcept {
  RunComplex(spec.plans->forward, src, dst, spec.n, 1.0, workBuffer);
}

void FFTInvCToC64(const double* src, double* dst, const FFTSpecC64& spec,
                  void* workBuffer) noexcept {
  RunComplex(spec.plans->inverse, src, dst, spec.n, spec.inverseScale, workBuffer);
}

#define LOWDRIFT_IPP_FFT_INSTANTIATE(T)                                             \
  template bool FFTGetSizeR<T>(int, FFTSizes&) noexcept;                            \
  template FFTSpecR<T>* FFTInitR<T>(int, FFTScaling, void*, void*) noexcept;        \
  template int FFTOrderOf<T>(const FFTSpecR<T>&) noexcept;                          \
  template void FFTFwdRToPerm<T>(const T*, T*, const FFTSpecR<T>&, void*) noexcept; \
  template void FFTInvPermToR<T>(const T*, T*, const FFTSpecR<T>&, void*) noexcept;
LOWDRIFT_IPP_FFT_INSTANTIATE(float)
LOWDRIFT_IPP_FFT_INSTANTIATE(double)
#undef LOWDRIFT_IPP_FFT_INSTANTIATE

}  // namespace ipp
