// The real FFT: our wrapper (ZFFT, in place with the Perm packing) against FFTW called directly
// with the same planning, and against a plain radix-2 complex FFT, so that the cost of the
// wrapper and the worth of FFTW are both visible. Sizes 64 to 65536. The round trips (forward,
// inverse, 1/N) keep the data bounded; FFTW's measured planning is shown for comparison with
// the estimated plans the wrapper makes.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "dsp/filters/ZFFT.h"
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

std::unique_ptr<float[], ipp::Deleter> Signal(int n) {
  auto x = Aligned<float>(n);
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  for (int i = 0; i < n; ++i) x[i] = uniform(rng);
  return x;
}

void Report(benchmark::State& state, int n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * n * static_cast<int64_t>(sizeof(float)));
}

void ZFFTRun(benchmark::State& state, bool roundTrip) {
  const int n = static_cast<int>(state.range(0));
  ZFFT fft;
  fft.SetSize(n);
  auto x = Signal(n);
  for (auto _ : state) {
    fft.Forward(x.get());
    if (roundTrip) fft.Inverse(x.get());
    benchmark::DoNotOptimize(x.get());
    benchmark::ClobberMemory();
  }
  Report(state, n);
}
BENCHMARK_CAPTURE(ZFFTRun, Forward, false)->Apply(Sizes);
BENCHMARK_CAPTURE(ZFFTRun, RoundTrip, true)->Apply(Sizes);

// FFTW's own transforms between real data and its half-spectrum layout.
void FFTWDirect(benchmark::State& state, bool roundTrip, unsigned flags) {
  const int n = static_cast<int>(state.range(0));
  auto x = Signal(n);
  auto scratch = Aligned<float>(n);
  auto half = Aligned<fftwf_complex>(n / 2 + 1);
  const fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, scratch.get(), half.get(), flags);
  const fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, half.get(), scratch.get(), flags);
  const float scale = 1.0f / static_cast<float>(n);
  for (auto _ : state) {
    fftwf_execute_dft_r2c(forward, x.get(), half.get());
    if (roundTrip) {
      fftwf_execute_dft_c2r(inverse, half.get(), x.get());
      ipp::MulC(scale, x.get(), n);
    }
    benchmark::DoNotOptimize(half.get());
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  Report(state, n);
}
BENCHMARK_CAPTURE(FFTWDirect, Forward, false, FFTW_ESTIMATE)->Apply(Sizes);
BENCHMARK_CAPTURE(FFTWDirect, RoundTrip, true, FFTW_ESTIMATE)->Apply(Sizes);
BENCHMARK_CAPTURE(FFTWDirect, ForwardMeasured, false, FFTW_MEASURE)->Apply(Sizes);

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
  auto x = Signal(n);
  NaiveRadix2 fft(n);
  for (auto _ : state) {
    fft.Forward(x.get());
    benchmark::DoNotOptimize(fft.Data());
    benchmark::ClobberMemory();
  }
  Report(state, n);
}
BENCHMARK(NaiveRadix2Forward)->Apply(Sizes);

}  // namespace
