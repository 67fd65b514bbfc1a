#include "dsp/filters/ZInterpolatedDelay.h"

#include <algorithm>
#include <bit>

#include "dsp/blocks/ZSincTable.h"
#include "platform/ipp/IppVector.h"

namespace {

constexpr int32_t kSideTaps = 18;  // on each side of the centre tap

}  // namespace

ZInterpolatedDelay::ZInterpolatedDelay() { buffer_.Resize(1); }

bool ZInterpolatedDelay::SetLength(int32_t n) {
  requestedLength_ = n;
  // A length that is not a power of two would break the index masking.
  const auto length =
      static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(std::clamp(n, 1, 1 << 30))));
  if (length == length_) return false;
  if (length > buffer_.Size()) {
    buffer_.Grow(length);
  } else {
    buffer_.Resize(length);
  }
  length_ = length;
  writePosition_ = 0;
  return true;
}

void ZInterpolatedDelay::Clear() { ipp::Zero(buffer_.Data(), length_); }

// The centre tap at c and 18 on each side: h(k + 1 + f) before c and h(k + 1 - f) after it,
// each interpolated linearly between two table entries at sub-positions x = 128·f and
// y = 128 - x.
template <bool kWrap>
double ZInterpolatedDelay::Taps(int32_t c, double x) const {
  const ZSincTable& h = ZSincTable::Get();
  const float* b = buffer_.Data();
  const int32_t mask = length_ - 1;
  const double y = ZSincTable::kPhases - x;
  const auto xi = static_cast<int32_t>(x);
  const auto yi = static_cast<int32_t>(y);
  const double xf = x - xi;
  const double yf = y - yi;
  const auto at = [&h](int32_t k, double f) { return h[k] + f * (h[k + 1] - h[k]); };
  double sum = b[c] * at(xi, xf);
  for (int32_t k = 0; k < kSideTaps; ++k) {
    const int32_t before = kWrap ? (c - 1 - k) & mask : c - 1 - k;
    const int32_t after = kWrap ? (c + 1 + k) & mask : c + 1 + k;
    const int32_t row = k * ZSincTable::kPhases;
    sum += b[before] * at(row + ZSincTable::kPhases + xi, xf) + b[after] * at(row + yi, yf);
  }
  return sum;
}

float ZInterpolatedDelay::ReadSinc(int32_t index, double fraction) const {
  const double x = fraction * ZSincTable::kPhases;
  const int32_t c = (index + length_) & (length_ - 1);
  const bool inside = length_ > 2 * kSideTaps && c > kSideTaps - 1 && c + kSideTaps < length_;
  return static_cast<float>(inside ? Taps<false>(c, x) : Taps<true>(c, x));
}
