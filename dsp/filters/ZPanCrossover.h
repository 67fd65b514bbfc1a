#pragma once
// ZPanCrossover: splits a stereo pair into bands by position. Each band has a gain pair (A, B):
// in panorama mode the band takes A of the left and B of the right channel; in mid/side mode
// it takes A of the mid (L + R) and B of the side (L - R). After a new design the bands ramp
// over one block from their previous pairs.

#include <array>
#include <cstddef>
#include <cstdint>

class ZPanCrossover {
 public:
  static constexpr int32_t kMaxBands = 16;

  // positions: bandCount - 1 boundaries in 0..1. With an unchanged band count the current
  // pairs become the previous ones and every band ramps to the new pair.
  void Configure(int32_t bandCount, const double* positions, bool midSide);
  // Forgets the band count and the pending ramps, so the next design applies at once.
  void ClearRamps() noexcept;
  // [audio thread] Band b on one stereo pair; outputs may be the inputs.
  void ApplyBand(int32_t band, const float* x0, const float* x1, float* y0, float* y1,
                 int32_t count);

  int32_t GetBandCount() const noexcept { return bandCount_; }
  bool IsMidSide() const noexcept { return midSide_; }
  double GetA(int32_t band) const noexcept { return a_[static_cast<size_t>(band)]; }
  double GetB(int32_t band) const noexcept { return b_[static_cast<size_t>(band)]; }

 private:
  int32_t bandCount_ = 0;
  bool midSide_ = false;
  std::array<double, kMaxBands> a_{};
  std::array<double, kMaxBands> b_{};
  std::array<double, kMaxBands> previousA_{};
  std::array<double, kMaxBands> previousB_{};
  std::array<bool, kMaxBands> changed_{};
};
