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
    // The plans of the real transforms of 64 and 256 points: complex ones of their pairs.
    for (const int n : {32, 128}) {
      std::vector<typename Fftw::Complex> in(static_cast<size_t>(n));
      std::vector<typename Fftw::Complex> spectrum(static_cast<size_t>(n));
      std::vector<typename Fftw::Complex> back(static_cast<size_t>(n));
      // Only what the wisdom holds: a plan rebuilt from it, never a new measurement.
      const unsigned flags = FFTW_MEASURE | FFTW_WISDOM_ONLY;
      const auto forward =
          Fftw::PlanComplex(n, in.data(), spectrum.data(), FFTW_FORWARD, flags);
      const auto inverse = Fftw::PlanComplex(n, spectrum.data(), back.data(), FFTW_BACKWARD,
                                             flags | FFTW_DESTROY_INPUT);
      if (forward != nullptr && inverse != nullptr) {
        for (int i = 0; i < n; ++i) {
          in[static_cast<size_t>(i)][0] = static_cast<T>(std::sin(0.37 * i));
          in[static_cast<size_t>(i)][1] = static_cast<T>(std::cos(0.11 * i));
        }
        Fftw::RunComplex(forward, in.data(), spectrum.data());
        Fftw::RunComplex(inverse, spectrum.data(), back.data());
        for (int i = 0; i < n; ++i) {
          for (int part = 0; part < 2; ++part) {
            const T error = back[static_cast<size_t>(i)][part] / static_cast<T>(n) -
                            in[static_cast<size_t>(i)][part];
            if (!(std::fabs(error) < T(1e-3))) std::abort();
          }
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
