#pragma once
// The memory one instance may spend on its modules' own oversampling, and the estimate of what
// a module's factor asks for. The product's own factors are not counted: every one of them stays
// allowed.
//
// The figure: 1 GiB at any host rate for the modules' own factors together, on top of what the
// product's own factor and the rack at 1x use. The default rack, whose modules run at 1x, needs
// none of it at its most demanding legal use (192 kHz, the product's highest own factor); the
// room admits, for one stereo module at 192 kHz under the product at 1x, factors up to 64x, and
// under the product at 32x one module at 2x.

#include <cstdint>

namespace detail {

inline constexpr int64_t kOversamplingBudgetBytes = int64_t{1} << 30;

// What a module sizes by its processing rate (delay lines, look-ahead and band buffers, filter
// states), in bytes per channel and per sample of one second: set above the largest module's,
// the crossover's (about 1.3 GiB for a stereo 512x at 48 kHz), so that the estimate errs on the
// side of refusing.
inline constexpr int64_t kOversamplingBytesPerChannelSample = 32;

// The memory a module's own factor adds to what it uses at 1x, at the rate its container runs
// it (Hz) with `channels` channels.
constexpr int64_t OversamplingNeed(int32_t factor, int32_t channels, double rate) noexcept {
  if (factor <= 1 || channels <= 0 || !(rate > 0.0)) return 0;
  const double bytes = static_cast<double>(kOversamplingBytesPerChannelSample) * rate *
                       static_cast<double>(factor - 1) * static_cast<double>(channels);
  // Past the budget many times over is past it: no figure overflows.
  return bytes >= 4.0 * static_cast<double>(kOversamplingBudgetBytes)
             ? 4 * kOversamplingBudgetBytes
             : static_cast<int64_t>(bytes);
}

}  // namespace detail
