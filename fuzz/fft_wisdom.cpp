// The FFT wisdom files kept in the user data folder: read back at the first measured planning.
// Whatever the text, the import either refuses it or yields plans that transform correctly.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ipp/IppFftw.h"

namespace {

template <typename T>
void FuzzWisdom(const std::string& text) {
  using Fftw = ipp::detail::Fftw<T>;
  Fftw::ForgetWisdom();
  if (Fftw::ImportWisdom(text)) {
    for (const int n : {64, 256}) {
      std::vector<T> in(static_cast<size_t>(n));
      std::vector<T> back(static_cast<size_t>(n));
      std::vector<typename Fftw::Complex> spectrum(static_cast<size_t>(n / 2 + 1));
      // Only what the wisdom holds: a plan rebuilt from it, never a new measurement.
      const auto forward =
          Fftw::PlanForward(n, in.data(), spectrum.data(), FFTW_MEASURE | FFTW_WISDOM_ONLY);
      const auto inverse =
          Fftw::PlanInverse(n, spectrum.data(), back.data(), FFTW_MEASURE | FFTW_WISDOM_ONLY);
      if (forward != nullptr && inverse != nullptr) {
        for (int i = 0; i < n; ++i) in[static_cast<size_t>(i)] = static_cast<T>(std::sin(0.37 * i));
        Fftw::Forward(forward, in.data(), spectrum.data());
        Fftw::Inverse(inverse, spectrum.data(), back.data());
        for (int i = 0; i < n; ++i) {
          const T error = back[static_cast<size_t>(i)] / static_cast<T>(n) - in[static_cast<size_t>(i)];
          if (!(std::fabs(error) < T(1e-3))) std::abort();
        }
      }
      if (forward != nullptr) Fftw::Destroy(forward);
      if (inverse != nullptr) Fftw::Destroy(inverse);
    }
  }
  Fftw::ForgetWisdom();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FuzzWisdom<float>(text);
  FuzzWisdom<double>(text);
  return 0;
}
