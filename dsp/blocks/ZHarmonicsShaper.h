#pragma once
// ZHarmonicsShaper: adds chosen amounts of the 2nd to 5th harmonics with Chebyshev
// polynomials. For a full-scale sine cos θ, T_k(cos θ) = cos kθ, so each coefficient sets the
// level of one harmonic. With v = gain·x and u = v clamped to [-1, 1]:
//   y = H1·v + H2·(T2(u) + 1) + H3·T3(u) + H4·(T4(u) - 1) + H5·T5(u)
// The even terms are shifted so that every harmonic term is 0 for a silent input; for a
// full-scale sine they carry a constant offset (+H2, -H4) besides their harmonic. Single
// precision throughout.

#include <cstdint>

struct ZHarmonicsShaper {
  // [audio thread] Replaces the block by the shaped signal. Allocates nothing; the scratch is
  // a fixed number of samples on the stack, whatever the block length.
  void Process(float* block, int32_t count) const;

  double InputGain = 1.0;
  double H1 = 1.0;  // the fundamental: the scaled input itself, unclamped
  double H2 = 0.0;
  double H3 = 0.0;
  double H4 = 0.0;
  double H5 = 0.0;

 private:
  // The highest harmonic whose coefficient exceeds 1e-8 in magnitude, 0 when none does.
  int32_t Order() const noexcept;
  void ProcessChunk(float* block, int32_t count, int32_t order) const;
};
