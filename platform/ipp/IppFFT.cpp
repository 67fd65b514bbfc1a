#include "platform/ipp/IppFFT.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/ipp/IppFFTPacking.h"
#include "platform/ipp/IppFFTPlanner.h"
#include "platform/ipp/IppFftw.h"
#include "platform/ipp/IppMemory.h"

namespace ipp {

namespace {

using detail::Fftw;
using detail::PlanPair;

// The plans of one transform kind: one pair per planning and order for the life of the process,
// shared by every set-up of that size. A set-up made after the planning changed gets plans of
// the new planning. Each plan is published as it is made, so that a set-up finds the plans that
// exist without the planner lock: an audio thread never waits for a planning elsewhere.
template <typename T>
class PlanTable {
 public:
  ~PlanTable() {
    for (auto& plans : plans_) {
      for (auto& pair : plans) {
        if (auto* forward = pair.forward.load(std::memory_order_acquire)) Fftw<T>::Destroy(forward);
        if (auto* inverse = pair.inverse.load(std::memory_order_acquire)) Fftw<T>::Destroy(inverse);
      }
    }
  }

  // The order's plans, planned with make(n, flags, forward) where they are missing; false when
  // planning failed, or on an audio thread while another thread plans.
  template <typename Make>
  bool Get(int order, Make make, PlanPair<T>& out) {
    const detail::PlannerChoice choice = detail::ChoosePlanning();
    if (choice.audioThread && choice.wanted == FFTPlanning::Measured &&
        Find(FFTPlanning::Measured, order, out)) {
      return true;
    }
    if (Find(choice.Planning(), order, out)) return true;
    detail::PlannerSession<T> session(choice);
    if (!session.Locked()) return false;
    Slot& slot = plans_[static_cast<int>(choice.Planning())][order];
    const int n = 1 << order;
    // A half left by an earlier planning that failed is completed here.
    for (const bool forward : {true, false}) {
      std::atomic<typename Fftw<T>::Plan>& plan = forward ? slot.forward : slot.inverse;
      if (plan.load(std::memory_order_relaxed)) continue;
      if (auto* made = make(n, session.Flags(), forward)) {
        plan.store(made, std::memory_order_release);
        session.PlanMade();
      }
    }
    return Find(choice.Planning(), order, out);
  }

 private:
  struct Slot {
    std::atomic<typename Fftw<T>::Plan> forward{nullptr};
    std::atomic<typename Fftw<T>::Plan> inverse{nullptr};
  };

  bool Find(FFTPlanning planning, int order, PlanPair<T>& out) const {
    const Slot& slot = plans_[static_cast<int>(planning)][order];
    out.inverse = slot.inverse.load(std::memory_order_acquire);
    out.forward = slot.forward.load(std::memory_order_acquire);
    return out.forward && out.inverse;
  }

  std::array<std::array<Slot, kMaxFFTOrder + 1>, 2> plans_{};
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

template <typename Spec>
Spec* PlaceSpec(void* specBuffer, const Spec& spec) {
  void* at = reinterpret_cast<void*>(
      (reinterpret_cast<std::uintptr_t>(specBuffer) + alignof(Spec) - 1) / alignof(Spec) *
      alignof(Spec));
  return new (at) Spec(spec);
}

}  // namespace

template <typename T>
struct FFTSpecR {
  int order;
  int n;
  T inverseScale;
  PlanPair<T> plans;
  detail::PackingBodies<T> packing;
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
  static PlanTable<T> table;
  PlanPair<T> plans;
  const bool planned = table.Get(
      order,
      [&](int size, unsigned flags, bool forward) {
        return forward ? Fftw<T>::PlanForward(size, scratch.real, scratch.complex, flags)
                       : Fftw<T>::PlanInverse(size, scratch.complex, scratch.real, flags);
      },
      plans);
  if (!planned) return nullptr;
  const T inverseScale = scaling == FFTScaling::DivideInverseByN ? T(1) / T(n) : T(1);
  return PlaceSpec(specBuffer,
                   FFTSpecR<T>{order, n, inverseScale, plans, detail::ChosenPackingBodies<T>()});
}

template <typename T>
int FFTOrderOf(const FFTSpecR<T>& spec) noexcept {
  return spec.order;
}

template <typename T>
PlanPair<T> detail::PlansOf(const FFTSpecR<T>& spec) noexcept {
  return spec.plans;
}

// FFTW's half spectrum is the Perm form two values longer, with bin 0's imaginary part (always
// 0) where Perm keeps the real part of bin N/2. So a forward transform takes one copy into the
// caller's N values and an inverse one copy out of them, which also scales when it must. The
// copies run over all N values from index 0 and then set the pair at 0: from index 2, every other
// vector access of an aligned array would split a cache line.
template <typename T>
void FFTFwdRToPerm(const T* src, T* dst, const FFTSpecR<T>& spec, void* workBuffer) noexcept {
  const int n = spec.n;
  const Scratch<T> scratch(workBuffer, n);
  const T* in = src;
  if (!Fftw<T>::SimdAligned(src)) {
    spec.packing.copy(src, scratch.real, n);
    in = scratch.real;
  }
  Fftw<T>::Forward(spec.plans.forward, in, scratch.complex);
  const T* half = reinterpret_cast<const T*>(scratch.complex);
  spec.packing.copy(half, dst, n);
  if (n >= 2) dst[1] = half[n];  // real part of bin N/2
}

template <typename T>
void FFTInvPermToR(const T* src, T* dst, const FFTSpecR<T>& spec, void* workBuffer) noexcept {
  const int n = spec.n;
  const Scratch<T> scratch(workBuffer, n);
  T* half = reinterpret_cast<T*>(scratch.complex);
  const T scale = spec.inverseScale;
  if (scale == T(1)) {
    spec.packing.copy(src, half, n);
  } else {
    spec.packing.scaledCopy(src, half, n, scale);
  }
  if (n >= 2) {
    half[n] = src[1] * scale;
    half[n + 1] = 0;
  }
  half[1] = 0;
  T* out = Fftw<T>::SimdAligned(dst) ? dst : scratch.real;
  Fftw<T>::Inverse(spec.plans.inverse, scratch.complex, out);
  if (out != dst) spec.packing.copy(out, dst, n);
}

namespace {

std::size_t ComplexAreaBytes(int n) { return AlignUp(sizeof(fftw_complex) * n); }
// Two aligned areas of N complex values: the transform's input, then its output when the
// caller's is not aligned the way the plans were made.
std::size_t ComplexBytes(int n) { return kAlignment + 2 * ComplexAreaBytes(n); }

// The plans run out of place, from the first area into dst: an in-place plan would make FFTW
// copy through buffers of its own. Copying the input in carries the scale, so the inverse
// needs no scaling pass.
void RunComplex(fftw_plan plan, const double* src, double* dst, int n, double scale,
                const detail::PackingBodies<double>& packing, void* workBuffer) {
  auto* in = AlignPointer<fftw_complex>(workBuffer);
  double* copy = reinterpret_cast<double*>(in);
  if (scale == 1.0) {
    packing.copy(src, copy, 2 * n);
  } else {
    packing.scaledCopy(src, copy, 2 * n, scale);
  }
  auto* out = reinterpret_cast<fftw_complex*>(dst);
  if (fftw_alignment_of(dst) != 0) {
    out = reinterpret_cast<fftw_complex*>(reinterpret_cast<unsigned char*>(in) +
                                          ComplexAreaBytes(n));
  }
  fftw_execute_dft(plan, in, out);
  if (reinterpret_cast<double*>(out) != dst)
    packing.copy(reinterpret_cast<const double*>(out), dst, 2 * n);
}

}  // namespace

struct FFTSpecC64 {
  int order;
  int n;
  double inverseScale;
  PlanPair<double> plans;
  detail::PackingBodies<double> packing;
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
  static PlanTable<double> table;
  auto* in = AlignPointer<fftw_complex>(initBuffer);
  auto* out = reinterpret_cast<fftw_complex*>(reinterpret_cast<unsigned char*>(in) +
                                              ComplexAreaBytes(n));
  // The input is the work area's copy, which the transform may overwrite.
  PlanPair<double> plans;
  const bool planned = table.Get(
      order,
      [&](int size, unsigned flags, bool forward) {
        return fftw_plan_dft_1d(size, in, out, forward ? FFTW_FORWARD : FFTW_BACKWARD,
                                flags | FFTW_DESTROY_INPUT);
      },
      plans);
  if (!planned) return nullptr;
  const double inverseScale = scaling == FFTScaling::DivideInverseByN ? 1.0 / n : 1.0;
  return PlaceSpec(specBuffer, FFTSpecC64{order, n, inverseScale, plans,
                                           detail::ChosenPackingBodies<double>()});
}

void FFTFwdCToC64(const double* src, double* dst, const FFTSpecC64& spec,
                  void* workBuffer) noexcept {
  RunComplex(spec.plans.forward, src, dst, spec.n, 1.0, spec.packing, workBuffer);
}

void FFTInvCToC64(const double* src, double* dst, const FFTSpecC64& spec,
                  void* workBuffer) noexcept {
  RunComplex(spec.plans.inverse, src, dst, spec.n, spec.inverseScale, spec.packing, workBuffer);
}

#define LOWDRIFT_IPP_FFT_INSTANTIATE(T)                                             \
  template bool FFTGetSizeR<T>(int, FFTSizes&) noexcept;                            \
  template FFTSpecR<T>* FFTInitR<T>(int, FFTScaling, void*, void*) noexcept;        \
  template int FFTOrderOf<T>(const FFTSpecR<T>&) noexcept;                          \
  template void FFTFwdRToPerm<T>(const T*, T*, const FFTSpecR<T>&, void*) noexcept; \
  template void FFTInvPermToR<T>(const T*, T*, const FFTSpecR<T>&, void*) noexcept; \
  template PlanPair<T> detail::PlansOf<T>(const FFTSpecR<T>&) noexcept;
LOWDRIFT_IPP_FFT_INSTANTIATE(float)
LOWDRIFT_IPP_FFT_INSTANTIATE(double)
#undef LOWDRIFT_IPP_FFT_INSTANTIATE

}  // namespace ipp
