#include "platform/ipp/IppFFT.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>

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
  // planning failed, or on an audio thread while another thread plans. measureLater(order)
  // hands an order that background planning had to estimate to the background.
  template <typename Make, typename MeasureLater>
  bool Get(int order, Make make, MeasureLater measureLater, PlanPair<T>& out) {
    const detail::PlannerChoice choice = detail::ChoosePlanning();
    if (choice.wanted == FFTPlanning::Background && !choice.audioThread)
      return GetWithoutMeasuring(order, make, measureLater, out);
    if (choice.audioThread && choice.wanted != FFTPlanning::Estimated &&
        Find(FFTPlanning::Measured, order, out)) {
      return true;
    }
    if (Find(choice.Planning(), order, out)) return true;
    detail::PlannerSession<T> session(choice);
    if (!session.Locked()) return false;
    MakeMissing(choice.Planning(), order, make, session);
    return Find(choice.Planning(), order, out);
  }

 private:
  struct Slot {
    std::atomic<typename Fftw<T>::Plan> forward{nullptr};
    std::atomic<typename Fftw<T>::Plan> inverse{nullptr};
  };

  // Measured plans where the wisdom knows the order, else estimated ones and the order measured
  // later for the wisdom file. Chosen once per order: whichever exists is found from then on.
  template <typename Make, typename MeasureLater>
  bool GetWithoutMeasuring(int order, Make& make, MeasureLater& measureLater, PlanPair<T>& out) {
    if (Find(FFTPlanning::Measured, order, out) || Find(FFTPlanning::Estimated, order, out))
      return true;
    {
      detail::PlannerSession<T> known({FFTPlanning::Measured, false}, true);
      MakeMissing(FFTPlanning::Measured, order, make, known);
      if (Find(FFTPlanning::Measured, order, out)) return true;
    }
    {
      detail::PlannerSession<T> estimated({FFTPlanning::Estimated, false});
      MakeMissing(FFTPlanning::Estimated, order, make, estimated);
    }
    if (!Find(FFTPlanning::Estimated, order, out)) return false;
    measureLater(order);
    return true;
  }

  // With the session's lock. A half left by an earlier planning that failed is completed here.
  template <typename Make>
  void MakeMissing(FFTPlanning planning, int order, Make& make,
                   detail::PlannerSession<T>& session) {
    Slot& slot = plans_[static_cast<int>(planning)][order];
    const int n = 1 << order;
    for (const bool forward : {true, false}) {
      std::atomic<typename Fftw<T>::Plan>& plan = forward ? slot.forward : slot.inverse;
      if (plan.load(std::memory_order_relaxed)) continue;
      if (auto* made = make(n, session.Flags(), forward)) {
        plan.store(made, std::memory_order_release);
        session.PlanMade();
      }
    }
  }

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

// Scratch areas of the work and initialisation buffers: the complex spectrum of the N/2 pairs,
// then a real array of N for inputs or outputs that are not aligned the way the plans were
// made.
template <typename T>
struct Scratch {
  typename Fftw<T>::Complex* complex;
  T* real;

  static std::size_t ComplexBytes(int n) {
    return AlignUp(sizeof(typename Fftw<T>::Complex) * (n / 2));
  }
  static std::size_t Bytes(int n) { return kAlignment + ComplexBytes(n) + AlignUp(sizeof(T) * n); }

  Scratch(void* buffer, int n) {
    auto* base = AlignPointer<unsigned char>(buffer);
    complex = reinterpret_cast<typename Fftw<T>::Complex*>(base);
    real = reinterpret_cast<T*>(base + ComplexBytes(n));
  }
};

bool ValidOrder(int order) { return order >= 0 && order <= kMaxFFTOrder; }

// Whether n values at a and n at b share no byte (compared as addresses: the arrays may be
// unrelated).
template <typename T>
bool Apart(const T* a, const T* b, int n) {
  const auto from = reinterpret_cast<std::uintptr_t>(a);
  const auto to = reinterpret_cast<std::uintptr_t>(b);
  const std::uintptr_t bytes = sizeof(T) * static_cast<std::uintptr_t>(n);
  return to >= from + bytes || from >= to + bytes;
}

template <typename Spec>
Spec* PlaceSpec(void* specBuffer, const Spec& spec) {
  void* at = reinterpret_cast<void*>(
      (reinterpret_cast<std::uintptr_t>(specBuffer) + alignof(Spec) - 1) / alignof(Spec) *
      alignof(Spec));
  return new (at) Spec(spec);
}

// The real transform's twiddles U^k = -i W^k, W^k = exp(-2 pi i k / N), k = 0 .. N/4, as
// (re, im) pairs (IppFFTPackingLoops.h says why): one table per order for the life of the
// process. A table is made under the planner lock before the order's first plan is published,
// so a set-up that finds the plans finds it too.
template <typename T>
class TwiddleTable {
 public:
  // Under the planner lock. False when the table cannot be allocated.
  bool Make(int order) noexcept {
    if (tables_[order].load(std::memory_order_relaxed)) return true;
    const int m = (1 << order) / 2;
    const int count = m / 2 + 1;
    std::unique_ptr<T[]> w(new (std::nothrow) T[2 * static_cast<std::size_t>(count)]);
    if (!w) return false;
    const double step = -std::numbers::pi / m;
    for (int k = 0; k < count; ++k) {
      w[2 * k] = static_cast<T>(std::sin(step * k));
      w[2 * k + 1] = static_cast<T>(-std::cos(step * k));
    }
    // Exact where the split's middle bin relies on it: U^(N/4) = -1.
    if (m >= 2) {
      w[m] = -1;
      w[m + 1] = 0;
    }
    tables_[order].store(w.get(), std::memory_order_release);
    storage_[order] = std::move(w);
    return true;
  }

  const T* Find(int order) const noexcept { return tables_[order].load(std::memory_order_acquire); }

 private:
  std::array<std::atomic<const T*>, kMaxFFTOrder + 1> tables_{};
  std::array<std::unique_ptr<T[]>, kMaxFFTOrder + 1> storage_;
};

}  // namespace

// A real transform of N > 1 points runs FFTW's complex transform of the N/2 pairs
// (x[2m], x[2m + 1]) and the split of that spectrum into the Perm form, which writes the
// caller's N values directly; the inverse merges the Perm form into the pairs' spectrum, scaled
// as asked, and runs the complex inverse into the caller's values. FFTW's own real transforms
// would write N/2 + 1 bins, two values more than the caller holds, and are slower than the
// complex transform of half the size by more than the split costs.
template <typename T>
struct FFTSpecR {
  int order;
  int n;
  T inverseScale;
  PlanPair<T> plans;  // none for N = 1
  const T* twiddles;
  detail::PackingBodies<T> packing;
};

namespace {

void DestroyPlan(fftwf_plan plan) { fftwf_destroy_plan(plan); }
void DestroyPlan(fftw_plan plan) { fftw_destroy_plan(plan); }

// One half of the real transform of n points, planned on the areas of an initialisation buffer.
template <typename T>
typename Fftw<T>::Plan PlanHalfR(int n, void* initBuffer, unsigned flags, bool forward) {
  const Scratch<T> scratch(initBuffer, n);
  auto* pairs = reinterpret_cast<typename Fftw<T>::Complex*>(scratch.real);
  // The inverse's input is the work area's merged spectrum, which it may overwrite.
  return forward ? Fftw<T>::PlanComplex(n / 2, pairs, scratch.complex, FFTW_FORWARD, flags)
                 : Fftw<T>::PlanComplex(n / 2, scratch.complex, pairs, FFTW_BACKWARD,
                                        flags | FFTW_DESTROY_INPUT);
}

// For the background: both halves of the order measured on buffers of their own, the plans then
// destroyed (the wisdom keeps what they taught); the number of plans made.
template <typename Plan>
int MeasureAside(int order, bool (*getSize)(int, FFTSizes&) noexcept,
                 Plan (*plan)(int, void*, unsigned, bool)) {
  FFTSizes sizes;
  if (!getSize(order, sizes)) return 0;
  const std::unique_ptr<void, Deleter> init(Malloc(sizes.initBytes));
  if (!init) return 0;
  int made = 0;
  for (const bool forward : {true, false}) {
    if (const Plan measured = plan(1 << order, init.get(), FFTW_MEASURE, forward)) {
      DestroyPlan(measured);
      ++made;
    }
  }
  return made;
}

}  // namespace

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
  const T inverseScale = scaling == FFTScaling::DivideInverseByN ? T(1) / T(n) : T(1);
  const detail::PackingBodies<T> packing = detail::ChosenPackingBodies<T>();
  if (n == 1)
    return PlaceSpec(specBuffer, FFTSpecR<T>{order, n, inverseScale, {}, nullptr, packing});
  static PlanTable<T> table;
  static TwiddleTable<T> twiddles;
  PlanPair<T> plans;
  const bool planned = table.Get(
      order,
      [&](int size, unsigned flags, bool forward) -> typename Fftw<T>::Plan {
        if (!twiddles.Make(order)) return nullptr;
        return PlanHalfR<T>(size, initBuffer, flags, forward);
      },
      [](int later) {
        detail::MeasureInBackground<T>(
            [later] { return MeasureAside(later, &FFTGetSizeR<T>, &PlanHalfR<T>); });
      },
      plans);
  if (!planned) return nullptr;
  return PlaceSpec(specBuffer,
                   FFTSpecR<T>{order, n, inverseScale, plans, twiddles.Find(order), packing});
}

template <typename T>
int FFTOrderOf(const FFTSpecR<T>& spec) noexcept {
  return spec.order;
}

template <typename T>
void FFTFwdRToPerm(const T* src, T* dst, const FFTSpecR<T>& spec, void* workBuffer) noexcept {
  const int n = spec.n;
  if (n == 1) {
    dst[0] = src[0];
    return;
  }
  const Scratch<T> scratch(workBuffer, n);
  const T* in = src;
  if (!Fftw<T>::SimdAligned(src)) {
    spec.packing.copy(src, scratch.real, n);
    in = scratch.real;
  }
  // Out of place and planned without FFTW_DESTROY_INPUT, the forward transform leaves the
  // caller's samples alone. It writes into the caller's array when that is aligned as the plans
  // were made and apart from the input, and the split runs there in place: at large sizes the
  // pass through a third array is what the transform loses to a real one.
  T* spectrum = reinterpret_cast<T*>(scratch.complex);
  if (Fftw<T>::SimdAligned(dst) && Apart(in, dst, n)) spectrum = dst;
  Fftw<T>::RunComplex(spec.plans.forward,
                      reinterpret_cast<typename Fftw<T>::Complex*>(const_cast<T*>(in)),
                      reinterpret_cast<typename Fftw<T>::Complex*>(spectrum));
  spec.packing.split(spectrum, dst, spec.twiddles, n / 2);
}

template <typename T>
void FFTInvPermToR(const T* src, T* dst, const FFTSpecR<T>& spec, void* workBuffer) noexcept {
  const int n = spec.n;
  if (n == 1) {
    dst[0] = src[0] * spec.inverseScale;
    return;
  }
  const Scratch<T> scratch(workBuffer, n);
  spec.packing.merge(src, reinterpret_cast<T*>(scratch.complex), spec.twiddles, n / 2,
                     spec.inverseScale);
  T* out = Fftw<T>::SimdAligned(dst) ? dst : scratch.real;
  Fftw<T>::RunComplex(spec.plans.inverse, scratch.complex,
                      reinterpret_cast<typename Fftw<T>::Complex*>(out));
  if (out != dst) spec.packing.copy(out, dst, n);
}

namespace {

std::size_t ComplexAreaBytes(int n) { return AlignUp(sizeof(fftw_complex) * n); }
// Two aligned areas of N complex values: the transform's input, then its output when the
// caller's is not aligned the way the plans were made.
std::size_t ComplexBytes(int n) { return kAlignment + 2 * ComplexAreaBytes(n); }

// The plans run out of place: an in-place plan would make FFTW copy through buffers of its
// own. From one array to another, both aligned as the plans were made, they run there and leave
// the input as it was. Otherwise, and for a scaled inverse, the input is copied into the first
// area, the copy carrying the scale so that no scaling pass follows.
void RunComplex(fftw_plan plan, const double* src, double* dst, int n, double scale,
                const detail::PackingBodies<double>& packing, void* workBuffer) {
  const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(src);
  const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(dst);
  const std::uintptr_t bytes = sizeof(fftw_complex) * static_cast<std::uintptr_t>(n);
  const bool apart = from + bytes <= to || to + bytes <= from;
  auto* out = reinterpret_cast<fftw_complex*>(dst);
  if (apart && scale == 1.0 && fftw_alignment_of(const_cast<double*>(src)) == 0 &&
      fftw_alignment_of(dst) == 0) {
    fftw_execute_dft(plan, reinterpret_cast<fftw_complex*>(const_cast<double*>(src)), out);
    return;
  }
  auto* in = AlignPointer<fftw_complex>(workBuffer);
  double* copy = reinterpret_cast<double*>(in);
  if (scale == 1.0) {
    packing.copy(src, copy, 2 * n);
  } else {
    packing.scaledCopy(src, copy, 2 * n, scale);
  }
  if (fftw_alignment_of(dst) != 0) {
    out = reinterpret_cast<fftw_complex*>(reinterpret_cast<unsigned char*>(in) +
                                          ComplexAreaBytes(n));
  }
  fftw_execute_dft(plan, in, out);
  if (reinterpret_cast<double*>(out) != dst)
    packing.copy(reinterpret_cast<const double*>(out), dst, 2 * n);
}

// One direction of the complex transform of n points, planned on the areas of an
// initialisation buffer. Planned to keep its input: a call between two arrays hands it the
// caller's own.
fftw_plan PlanC64(int n, void* initBuffer, unsigned flags, bool forward) {
  auto* in = AlignPointer<fftw_complex>(initBuffer);
  auto* out = reinterpret_cast<fftw_complex*>(reinterpret_cast<unsigned char*>(in) +
                                              ComplexAreaBytes(n));
  return fftw_plan_dft_1d(n, in, out, forward ? FFTW_FORWARD : FFTW_BACKWARD,
                          flags | FFTW_PRESERVE_INPUT);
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
  PlanPair<double> plans;
  const bool planned = table.Get(
      order,
      [&](int size, unsigned flags, bool forward) {
        return PlanC64(size, initBuffer, flags, forward);
      },
      [](int later) {
        detail::MeasureInBackground<double>(
            [later] { return MeasureAside(later, &FFTGetSizeC64, &PlanC64); });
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
  template void FFTInvPermToR<T>(const T*, T*, const FFTSpecR<T>&, void*) noexcept;
LOWDRIFT_IPP_FFT_INSTANTIATE(float)
LOWDRIFT_IPP_FFT_INSTANTIATE(double)
#undef LOWDRIFT_IPP_FFT_INSTANTIATE

}  // namespace ipp
