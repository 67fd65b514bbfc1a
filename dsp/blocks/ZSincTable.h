#pragma once

#include <cstdint>

// The shared windowed-sinc kernel: h(d) at distances d = k/128, k = 0 .. 2559, of a low-pass at
// 0.8314723729548406 of the Nyquist frequency under a Kaiser window that reaches 0 at distance
// 19.2421875 (entry 2463 and all later entries are 0). h(0) = 0.8314723729548406, and the
// values at integer distances from any sub-position sum to 1 within 1e-5. Built once, read-only,
// safe to read from any thread.
class ZSincTable {
 public:
  static constexpr int32_t kPhases = 128;  // entries per sample of distance
  static constexpr int32_t kSize = 2560;

  static const ZSincTable& Get();

  double operator[](int32_t k) const { return h_[k]; }
  // h at distance whole + phase/128 (phase in 0..128), interpolated linearly between entries.
  double At(int32_t whole, double phase) const;

 private:
  ZSincTable();
  double h_[kSize + 1];  // one zero past the end, for the interpolation at the last entry
};
