// The real FFT round trip (forward, inverse, 1/N) and the forward transform alone: our layer
// (IppFFT, in place with the Perm packing, as the product runs it, measured plans) against
// FFTW's own real transforms called directly on FFTW's measured plans for them (out of place,
// from the signal), in single and double precision, and against a plain radix-2 complex FFT, so
// that the cost of the layer and the worth of FFTW are both visible; and the complex transform
// in double, as the minimum-phase conversion runs it.
// Sizes 64 to 65536. The LayerToFFTW rows time the layer and FFTW in turn within each iteration
// and report their ratio, which stays readable on a busy machine, and check first that both
// sides give the same spectrum of the signal (the round trip: the signal back).
//
// In place, each forward pass transforms the spectrum the pass before left: the forward rows
// set the signal back before each batch of passes, untimed, and a batch is short enough that
// the values stay finite (no side then works on infinities or not-a-numbers).
//
// The layer runs FFTW's complex transform of the N/2 sample pairs and splits its spectrum
// itself, so the reference's plans are others than the layer's: they are made once per size and
// planning and kept, so that every repetition times the same algorithms. The estimated
// reference is planned with the wisdom set aside, so that no measured plan can stand in for it.
// Both sides plan with FFTW_MEASURE on buffers aligned alike: the layer is set to measured
// planning (without wisdom files), where the process's default, background planning, would
// hand it estimated plans.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchMedian.h"
#include "platform/ipp/IppFFT.h"
#include "platform/ipp/IppFFTPlanner.h"
#include "platform/ipp/IppFftw.h"
#include "platform/ipp/IppMemory.h"
#include "platform/ipp/IppVector.h"

namespace {

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n = 64; n <= 65536; n *= 2) b->Arg(n);
}

// The rows that time batches themselves (TimeBatches).
void BatchedSizes(benchmark::internal::Benchmark* b) {
  Sizes(b);
  b->UseManualTime();
}

template <typename T>
std::unique_ptr<T[], ipp::Deleter> Aligned(int n) {
  return std::unique_ptr<T[], ipp::Deleter>(static_cast<T*>(ipp::Malloc(sizeof(T) * n)));
}

template <typename T>
std::unique_ptr<T[], ipp::Deleter> Signal(int n) {
  auto x = Aligned<T>(n);
  std::mt19937 rng(1);
  std::uniform_real_distribution<T> uniform(-1, 1);
  for (int i = 0; i < n; ++i) x[i] = uniform(rng);
  return x;
}

// Forward passes in place that keep the values finite, each from the spectrum the one before
// left: a pass multiplies their largest size by at most N, from 1 in the signal.
template <typename T>
int FinitePasses(int n) {
  const double room = std::log(static_cast<double>(std::numeric_limits<T>::max()));
  return std::max(1, static_cast<int>(room / std::log(static_cast<double>(n))) - 1);
}

// Passes a timed batch holds: about 16384 points, so that a clock reading costs little beside
// them, and for the forward rows no more than stay finite.
template <typename T>
int BatchOf(int n, bool roundTrip) {
  const int batch = std::max(1, 16384 / n);
  return roundTrip ? batch : std::min(batch, FinitePasses<T>(n));
}

// Each iteration prepares, untimed, then times a batch of passes (manual time).
template <typename Prepare, typename Pass>
void TimeBatches(benchmark::State& state, int batch, Prepare prepare, Pass pass) {
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    prepare();
    const auto start = Clock::now();
    for (int i = 0; i < batch; ++i) pass();
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    state.SetIterationTime(elapsed.count());
  }
}

template <typename T>
void Report(benchmark::State& state, int n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * n * static_cast<int64_t>(sizeof(T)));
}

int OrderOf(int n) {
  int order = 0;
  while ((1 << order) < n) ++order;
  return order;
}

// The layer's plans measured, as the reference's are.
void MeasuredPlanning() { ipp::FFTSetPlanning(ipp::FFTPlanning::Measured); }

// A set-up of our layer for N with its buffers, dividing the inverse by N.
template <typename T>
struct LayerSetUp {
  std::unique_ptr<unsigned char[], ipp::Deleter> spec, work;
  const ipp::FFTSpecR<T>* fft = nullptr;

  explicit LayerSetUp(int n) {
    MeasuredPlanning();
    ipp::FFTSizes sizes;
    ipp::FFTGetSizeR<T>(OrderOf(n), sizes);
    spec = Aligned<unsigned char>(sizes.specBytes);
    work = Aligned<unsigned char>(sizes.workBytes);
    auto init = Aligned<unsigned char>(sizes.initBytes);
    fft = ipp::FFTInitR<T>(OrderOf(n), ipp::FFTScaling::DivideInverseByN, spec.get(), init.get());
  }
};

// One pass of our layer in place on x.
template <typename T>
void LayerPass(const LayerSetUp<T>& layer, T* x, bool roundTrip) {
  ipp::FFTFwdRToPerm(x, x, *layer.fft, layer.work.get());
  if (roundTrip) ipp::FFTInvPermToR(x, x, *layer.fft, layer.work.get());
  benchmark::DoNotOptimize(x);
  benchmark::ClobberMemory();
}

// Before a batch of forward passes in place: the signal again. A round trip gives it back itself.
template <typename T>
void SetBack(T* x, const T* signal, int n, bool roundTrip) {
  if (!roundTrip) std::copy(signal, signal + n, x);
}

// Our layer in place on the signal.
// The precision comes in as a value of it: the registration macro takes no template.
template <typename T>
void LayerRun(benchmark::State& state, T, bool roundTrip) {
  const int n = static_cast<int>(state.range(0));
  const LayerSetUp<T> layer(n);
  if (!layer.fft) {
    state.SkipWithError("the transform could not be planned");
    return;
  }
  const auto signal = Signal<T>(n);
  auto x = Signal<T>(n);
  const int batch = BatchOf<T>(n, roundTrip);
  TimeBatches(
      state, batch, [&] { SetBack(x.get(), signal.get(), n, roundTrip); },
      [&] { LayerPass(layer, x.get(), roundTrip); });
  Report<T>(state, batch * n);
}
BENCHMARK_CAPTURE(LayerRun, FloatForward, 0.0f, false)->Apply(BatchedSizes);
BENCHMARK_CAPTURE(LayerRun, FloatRoundTrip, 0.0f, true)->Apply(BatchedSizes);
BENCHMARK_CAPTURE(LayerRun, DoubleForward, 0.0, false)->Apply(BatchedSizes);
BENCHMARK_CAPTURE(LayerRun, DoubleRoundTrip, 0.0, true)->Apply(BatchedSizes);

// FFTW's real plans of one size and planning for the reference rows, made once per process:
// the repetitions then time the same plans. Planning again per repetition could pick another
// algorithm each time, and measures anew whenever the first planning ran into the time limit
// (FFTW keeps no wisdom of a plan cut short).
template <typename T>
const ipp::detail::PlanPair<T>& ReferenceFor(int n, unsigned flags) {
  using D = ipp::detail::Fftw<T>;
  static std::map<std::pair<int, unsigned>, ipp::detail::PlanPair<T>> made;
  const auto found = made.find({n, flags});
  if (found != made.end()) return found->second;
  auto scratch = Aligned<T>(n);
  auto half = Aligned<typename D::Complex>(n / 2 + 1);
  ipp::detail::PlanPair<T> plans;
  const auto plan = [&] {
    plans.forward = D::PlanForward(n, scratch.get(), half.get(), flags);
    plans.inverse = D::PlanInverse(n, half.get(), scratch.get(), flags);
  };
  if (flags & FFTW_ESTIMATE) {
    const std::string wisdom = D::ExportWisdom();
    D::ForgetWisdom();
    plan();
    D::ImportWisdom(wisdom);
  } else {
    plan();
  }
  return made.emplace(std::make_pair(n, flags), plans).first->second;
}

// One pass of FFTW's own transforms between real data x and its half-spectrum layout, the
// round trip scaled by 1/N as the layer's. The plans run on other arrays of the same alignment.
template <typename T>
void FFTWPass(const ipp::detail::PlanPair<T>& plans, T* x,
              typename ipp::detail::Fftw<T>::Complex* half, int n, bool roundTrip) {
  using D = ipp::detail::Fftw<T>;
  D::Forward(plans.forward, x, half);
  if (roundTrip) {
    D::Inverse(plans.inverse, half, x);
    ipp::MulC(T(1) / static_cast<T>(n), x, n);
  }
  benchmark::DoNotOptimize(half);
  benchmark::ClobberMemory();
}

// In the same batches as the layer's rows; FFTW's real transform out of place leaves the signal
// as it was.
template <typename T>
void FFTWDirect(benchmark::State& state, T, bool roundTrip, unsigned flags) {
  using D = ipp::detail::Fftw<T>;
  const int n = static_cast<int>(state.range(0));
  auto x = Signal<T>(n);
  auto half = Aligned<typename D::Complex>(n / 2 + 1);
  const ipp::detail::PlanPair<T>& plans = ReferenceFor<T>(n, flags);
  const int batch = BatchOf<T>(n, roundTrip);
  TimeBatches(
      state, batch, [] {}, [&] { FFTWPass(plans, x.get(), half.get(), n, roundTrip); });
  Report<T>(state, batch * n);
}
BENCHMARK_CAPTURE(FFTWDirect, FloatForwardMeasured, 0.0f, false, FFTW_MEASURE)
    ->Apply(BatchedSizes);
BENCHMARK_CAPTURE(FFTWDirect, FloatRoundTripMeasured, 0.0f, true, FFTW_MEASURE)
    ->Apply(BatchedSizes);
BENCHMARK_CAPTURE(FFTWDirect, DoubleForwardMeasured, 0.0, false, FFTW_MEASURE)
    ->Apply(BatchedSizes);
BENCHMARK_CAPTURE(FFTWDirect, DoubleRoundTripMeasured, 0.0, true, FFTW_MEASURE)
    ->Apply(BatchedSizes);
BENCHMARK_CAPTURE(FFTWDirect, FloatRoundTripEstimated, 0.0f, true, FFTW_ESTIMATE)
    ->Apply(BatchedSizes);
BENCHMARK_CAPTURE(FFTWDirect, DoubleRoundTripEstimated, 0.0, true, FFTW_ESTIMATE)
    ->Apply(BatchedSizes);

// The layer against FFTW's measured real plans, both timed in every iteration, one batch
// after the other, after an untimed prepare: a busy machine then slows both alike, where rows
// measured seconds apart differ by more than the layer costs. The counter layerToFFTW is the
// median of the iterations' ratios of the layer's time to FFTW's; the row's own time is the
// pair's.
template <typename Prepare, typename Ours, typename Theirs>
void TimePaired(benchmark::State& state, int batch, Prepare prepare, Ours ours, Theirs theirs) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> ratios;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    const auto start = Clock::now();
    for (int i = 0; i < batch; ++i) ours();
    const auto between = Clock::now();
    for (int i = 0; i < batch; ++i) theirs();
    const std::chrono::duration<double> oursTime = between - start;
    const std::chrono::duration<double> theirsTime = Clock::now() - between;
    ratios.push_back(oursTime / theirsTime);
  }
  state.counters["layerToFFTW"] = detail::Median(ratios);
}

// The largest difference between the layer's pass and FFTW's on the signal, over the largest
// value of FFTW's: the spectra (the layer's Perm form against FFTW's bins 0 to N/2), or for the
// round trip the signals each gives back.
template <typename T>
double PassDifference(const LayerSetUp<T>& layer, const ipp::detail::PlanPair<T>& plans,
                      const T* signal, int n, bool roundTrip) {
  using Complex = typename ipp::detail::Fftw<T>::Complex;
  auto ours = Aligned<T>(n), theirs = Aligned<T>(n);
  auto half = Aligned<Complex>(n / 2 + 1);
  std::copy(signal, signal + n, ours.get());
  std::copy(signal, signal + n, theirs.get());
  LayerPass(layer, ours.get(), roundTrip);
  FFTWPass(plans, theirs.get(), half.get(), n, roundTrip);
  if (!roundTrip) {
    theirs[0] = half[0][0];
    theirs[1] = half[n / 2][0];
    for (int k = 1; k < n / 2; ++k) {
      theirs[2 * k] = half[k][0];
      theirs[2 * k + 1] = half[k][1];
    }
  }
  double difference = 0.0, largest = 0.0;
  for (int i = 0; i < n; ++i) {
    difference = std::max(difference, std::fabs(double(ours[i]) - double(theirs[i])));
    largest = std::max(largest, std::fabs(double(theirs[i])));
  }
  return difference / largest;
}

template <typename T>
void LayerToFFTW(benchmark::State& state, T, bool roundTrip) {
  const int n = static_cast<int>(state.range(0));
  const LayerSetUp<T> layer(n);
  if (!layer.fft) {
    state.SkipWithError("the transform could not be planned");
    return;
  }
  const ipp::detail::PlanPair<T>& plans = ReferenceFor<T>(n, FFTW_MEASURE);
  const auto signal = Signal<T>(n);
  // Far above either side's rounding (about N log N epsilons of the largest value), far below
  // any wrong bin.
  const double difference = PassDifference(layer, plans, signal.get(), n, roundTrip);
  state.counters["difference"] = difference;
  if (!(difference < 1e3 * std::numeric_limits<T>::epsilon() * std::log2(double(n)))) {
    state.SkipWithError("the layer's transform differs from FFTW's");
    return;
  }
  auto x = Signal<T>(n), y = Signal<T>(n);
  auto half = Aligned<typename ipp::detail::Fftw<T>::Complex>(n / 2 + 1);
  const int batch = BatchOf<T>(n, roundTrip);
  TimePaired(
      state, batch, [&] { SetBack(x.get(), signal.get(), n, roundTrip); },
      [&] { LayerPass(layer, x.get(), roundTrip); },
      [&] { FFTWPass(plans, y.get(), half.get(), n, roundTrip); });
  Report<T>(state, 2 * batch * n);
}
BENCHMARK_CAPTURE(LayerToFFTW, FloatForward, 0.0f, false)->Apply(Sizes);
BENCHMARK_CAPTURE(LayerToFFTW, FloatRoundTrip, 0.0f, true)->Apply(Sizes);
BENCHMARK_CAPTURE(LayerToFFTW, DoubleForward, 0.0, false)->Apply(Sizes);
BENCHMARK_CAPTURE(LayerToFFTW, DoubleRoundTrip, 0.0, true)->Apply(Sizes);

// The complex transform in double as the minimum-phase conversion runs it: forward from one
// array into another and the inverse back, divided by N. FFTW's reference runs the plans the
// layer planned (its wisdom hands them out again) the same way, with the scale as a pass of its
// own.
struct ComplexLayerSetUp {
  std::unique_ptr<unsigned char[], ipp::Deleter> spec, work;
  const ipp::FFTSpecC64* fft = nullptr;

  explicit ComplexLayerSetUp(int n) {
    MeasuredPlanning();
    ipp::FFTSizes sizes;
    ipp::FFTGetSizeC64(OrderOf(n), sizes);
    spec = Aligned<unsigned char>(sizes.specBytes);
    work = Aligned<unsigned char>(sizes.workBytes);
    auto init = Aligned<unsigned char>(sizes.initBytes);
    fft = ipp::FFTInitC64(OrderOf(n), ipp::FFTScaling::DivideInverseByN, spec.get(), init.get());
  }

  void RoundTrip(double* x, double* y) const {
    ipp::FFTFwdCToC64(x, y, *fft, work.get());
    ipp::FFTInvCToC64(y, x, *fft, work.get());
    benchmark::DoNotOptimize(x);
    benchmark::ClobberMemory();
  }
};

// FFTW's complex plans of N from x to a second array and back; planned after the layer's, so
// that the wisdom hands out the same algorithms.
class ComplexReference {
 public:
  explicit ComplexReference(int n) : n_(n), x_(Signal<double>(2 * n)), y_(Aligned<fftw_complex>(n)) {
    auto* in = reinterpret_cast<fftw_complex*>(x_.get());
    const unsigned flags = FFTW_MEASURE | FFTW_PRESERVE_INPUT;
    forward_ = fftw_plan_dft_1d(n, in, y_.get(), FFTW_FORWARD, flags);
    inverse_ = fftw_plan_dft_1d(n, y_.get(), in, FFTW_BACKWARD, flags);
  }
  ~ComplexReference() {
    fftw_destroy_plan(forward_);
    fftw_destroy_plan(inverse_);
  }
  ComplexReference(const ComplexReference&) = delete;
  ComplexReference& operator=(const ComplexReference&) = delete;

  void RoundTrip() {
    auto* in = reinterpret_cast<fftw_complex*>(x_.get());
    fftw_execute_dft(forward_, in, y_.get());
    fftw_execute_dft(inverse_, y_.get(), in);
    ipp::MulC(1.0 / n_, x_.get(), 2 * n_);
    benchmark::DoNotOptimize(x_.get());
    benchmark::ClobberMemory();
  }

 private:
  int n_;
  std::unique_ptr<double[], ipp::Deleter> x_;
  std::unique_ptr<fftw_complex[], ipp::Deleter> y_;
  fftw_plan forward_ = nullptr, inverse_ = nullptr;
};

void LayerComplexRoundTrip(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ComplexLayerSetUp layer(n);
  if (!layer.fft) {
    state.SkipWithError("the transform could not be planned");
    return;
  }
  auto x = Signal<double>(2 * n), y = Signal<double>(2 * n);
  for (auto _ : state) layer.RoundTrip(x.get(), y.get());
  Report<double>(state, 2 * n);
}
BENCHMARK(LayerComplexRoundTrip)->Apply(Sizes);

void FFTWComplexRoundTrip(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  { const ComplexLayerSetUp layer(n); }
  ComplexReference reference(n);
  for (auto _ : state) reference.RoundTrip();
  Report<double>(state, 2 * n);
}
BENCHMARK(FFTWComplexRoundTrip)->Apply(Sizes);

void ComplexLayerToFFTW(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ComplexLayerSetUp layer(n);
  if (!layer.fft) {
    state.SkipWithError("the transform could not be planned");
    return;
  }
  ComplexReference reference(n);
  auto x = Signal<double>(2 * n), y = Signal<double>(2 * n);
  const int batch = BatchOf<double>(n, true);
  TimePaired(
      state, batch, [] {}, [&] { layer.RoundTrip(x.get(), y.get()); },
      [&] { reference.RoundTrip(); });
  Report<double>(state, 2 * batch * 2 * n);
}
BENCHMARK(ComplexLayerToFFTW)->Apply(Sizes);

// A textbook iterative radix-2 transform of the signal as complex values, twiddles precomputed.
class NaiveRadix2 {
 public:
  explicit NaiveRadix2(int n) : n_(n), twiddles_(n / 2), data_(n) {
    for (int k = 0; k < n / 2; ++k)
      twiddles_[k] = std::polar(1.0f, static_cast<float>(-2 * std::numbers::pi * k / n));
  }

  void Forward(const float* x) {
    // Bit-reversed load: j runs through the indices with their bits reversed.
    for (int i = 0, j = 0; i < n_; ++i) {
      data_[j] = x[i];
      for (int bit = n_ >> 1; (j ^= bit) < bit; bit >>= 1) {
      }
    }
    for (int length = 2; length <= n_; length <<= 1) {
      const int half = length / 2;
      const int stride = n_ / length;
      for (int start = 0; start < n_; start += length) {
        for (int k = 0; k < half; ++k) {
          const std::complex<float> t = twiddles_[k * stride] * data_[start + k + half];
          data_[start + k + half] = data_[start + k] - t;
          data_[start + k] += t;
        }
      }
    }
  }
  const std::complex<float>* Data() const { return data_.data(); }

 private:
  int n_;
  std::vector<std::complex<float>> twiddles_;
  std::vector<std::complex<float>> data_;
};

void NaiveRadix2Forward(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto x = Signal<float>(n);
  NaiveRadix2 fft(n);
  for (auto _ : state) {
    fft.Forward(x.get());
    benchmark::DoNotOptimize(fft.Data());
    benchmark::ClobberMemory();
  }
  Report<float>(state, n);
}
BENCHMARK(NaiveRadix2Forward)->Apply(Sizes);

}  // namespace
