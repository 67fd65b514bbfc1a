// The real FFT round trip (forward, inverse, 1/N) and the forward transform alone: our layer
// (IppFFT, in place with the Perm packing, measured plans) against FFTW called directly with its
// own measured plans, in single and double precision, and against a plain radix-2 complex FFT,
// so that the cost of the layer and the worth of FFTW are both visible. Sizes 64 to 65536.
// FFTW's estimated plans are shown for comparison.
//
// FFTW hands out the best plan its wisdom holds for a size, so every reference plan is made
// after the wisdom is forgotten: a measured plan of the same size (the layer's, or another row's)
// can then neither stand in for an estimated one nor for the reference's own measurement.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "platform/ipp/IppFFT.h"
#include "platform/ipp/IppMemory.h"
#include "platform/ipp/IppVector.h"

namespace {

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n = 64; n <= 65536; n *= 2) b->Arg(n);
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

// Our layer in place on the signal, dividing the inverse by N.
// The precision comes in as a value of it: the registration macro takes no template.
template <typename T>
void LayerRun(benchmark::State& state, T, bool roundTrip) {
  const int n = static_cast<int>(state.range(0));
  ipp::FFTSizes sizes;
  ipp::FFTGetSizeR<T>(OrderOf(n), sizes);
  auto spec = Aligned<unsigned char>(sizes.specBytes);
  auto init = Aligned<unsigned char>(sizes.initBytes);
  auto work = Aligned<unsigned char>(sizes.workBytes);
  const ipp::FFTSpecR<T>* fft = ipp::FFTInitR<T>(
      OrderOf(n), ipp::FFTScaling::DivideInverseByN, spec.get(), init.get());
  if (!fft) {
    state.SkipWithError("the transform could not be planned");
    return;
  }
  auto x = Signal<T>(n);
  for (auto _ : state) {
    ipp::FFTFwdRToPerm(x.get(), x.get(), *fft, work.get());
    if (roundTrip) ipp::FFTInvPermToR(x.get(), x.get(), *fft, work.get());
    benchmark::DoNotOptimize(x.get());
    benchmark::ClobberMemory();
  }
  Report<T>(state, n);
}
BENCHMARK_CAPTURE(LayerRun, FloatForward, 0.0f, false)->Apply(Sizes);
BENCHMARK_CAPTURE(LayerRun, FloatRoundTrip, 0.0f, true)->Apply(Sizes);
BENCHMARK_CAPTURE(LayerRun, DoubleForward, 0.0, false)->Apply(Sizes);
BENCHMARK_CAPTURE(LayerRun, DoubleRoundTrip, 0.0, true)->Apply(Sizes);

template <typename T>
struct Direct;

template <>
struct Direct<float> {
  using Plan = fftwf_plan;
  using Complex = fftwf_complex;
  static Plan Forward(int n, float* in, Complex* out, unsigned flags) {
    return fftwf_plan_dft_r2c_1d(n, in, out, flags);
  }
  static Plan Inverse(int n, Complex* in, float* out, unsigned flags) {
    return fftwf_plan_dft_c2r_1d(n, in, out, flags);
  }
  static void Run(Plan plan, float* in, Complex* out) { fftwf_execute_dft_r2c(plan, in, out); }
  static void Run(Plan plan, Complex* in, float* out) { fftwf_execute_dft_c2r(plan, in, out); }
  static void Destroy(Plan plan) { fftwf_destroy_plan(plan); }
  static void Fresh() {
    fftwf_forget_wisdom();
    fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
  }
};

template <>
struct Direct<double> {
  using Plan = fftw_plan;
  using Complex = fftw_complex;
  static Plan Forward(int n, double* in, Complex* out, unsigned flags) {
    return fftw_plan_dft_r2c_1d(n, in, out, flags);
  }
  static Plan Inverse(int n, Complex* in, double* out, unsigned flags) {
    return fftw_plan_dft_c2r_1d(n, in, out, flags);
  }
  static void Run(Plan plan, double* in, Complex* out) { fftw_execute_dft_r2c(plan, in, out); }
  static void Run(Plan plan, Complex* in, double* out) { fftw_execute_dft_c2r(plan, in, out); }
  static void Destroy(Plan plan) { fftw_destroy_plan(plan); }
  static void Fresh() {
    fftw_forget_wisdom();
    fftw_set_timelimit(FFTW_NO_TIMELIMIT);
  }
};

// FFTW's own transforms between real data and its half-spectrum layout, the round trip scaled
// by 1/N as the layer's.
template <typename T>
void FFTWDirect(benchmark::State& state, T, bool roundTrip, unsigned flags) {
  using D = Direct<T>;
  const int n = static_cast<int>(state.range(0));
  auto x = Signal<T>(n);
  auto scratch = Aligned<T>(n);
  auto half = Aligned<typename D::Complex>(n / 2 + 1);
  D::Fresh();
  const typename D::Plan forward = D::Forward(n, scratch.get(), half.get(), flags);
  const typename D::Plan inverse = D::Inverse(n, half.get(), scratch.get(), flags);
  const T scale = T(1) / static_cast<T>(n);
  for (auto _ : state) {
    D::Run(forward, x.get(), half.get());
    if (roundTrip) {
      D::Run(inverse, half.get(), x.get());
      ipp::MulC(scale, x.get(), n);
    }
    benchmark::DoNotOptimize(half.get());
    benchmark::ClobberMemory();
  }
  D::Destroy(forward);
  D::Destroy(inverse);
  Report<T>(state, n);
}
BENCHMARK_CAPTURE(FFTWDirect, FloatForwardMeasured, 0.0f, false, FFTW_MEASURE)->Apply(Sizes);
BENCHMARK_CAPTURE(FFTWDirect, FloatRoundTripMeasured, 0.0f, true, FFTW_MEASURE)->Apply(Sizes);
BENCHMARK_CAPTURE(FFTWDirect, DoubleForwardMeasured, 0.0, false, FFTW_MEASURE)->Apply(Sizes);
BENCHMARK_CAPTURE(FFTWDirect, DoubleRoundTripMeasured, 0.0, true, FFTW_MEASURE)->Apply(Sizes);
BENCHMARK_CAPTURE(FFTWDirect, FloatRoundTripEstimated, 0.0f, true, FFTW_ESTIMATE)->Apply(Sizes);
BENCHMARK_CAPTURE(FFTWDirect, DoubleRoundTripEstimated, 0.0, true, FFTW_ESTIMATE)->Apply(Sizes);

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
