#pragma once
// The memory one instance may spend on oversampling, and the estimate of what a factor asks for:
// a module's own factor, and the product's own, which runs the whole rack at the higher rate.
//
// The figure: 1 GiB at any host rate for every factor of the instance together, on top of what
// the rack at 1x uses. It admits the product's own factor, with its modules at 1x, up to 64x at
// 44.1 and 48 kHz, 32x at 88.2 and 96 kHz and 16x at 176.4 and 192 kHz (at 192 kHz the rack at
// 32x holds about 1.6 GB resident, at 1024x it would pass 40 GB); for one stereo module at
// 192 kHz under the product at 1x, factors up to 64x, and under the product at 16x one module at
// 2x.

#include <cstdint>

namespace detail {

inline constexpr int64_t kOversamplingBudgetBytes = int64_t{1} << 30;

// What a module sizes by its processing rate (delay lines, look-ahead and band buffers, filter
// states), in bytes per channel and per sample of one second: set above the largest module's,
// the crossover's (about 1.3 GiB for a stereo 512x at 48 kHz), so that the estimate errs on the
// side of refusing.
inline constexpr int64_t kOversamplingBytesPerChannelSample = 32;

// What the product's own factor adds per channel and per sample of one second: every module of
// the rack sized at the higher rate. Measured (resident, stereo, factors 2x to 64x) at about 140
// bytes at 48 kHz and 115 at 192 kHz; set above both.
inline constexpr int64_t kRackOversamplingBytesPerChannelSample = 160;

// The memory a factor adds to what the plug-in uses at 1x, at the rate its container runs it
// (Hz) with `channels` channels, at bytesPerChannelSample.
constexpr int64_t OversamplingNeed(int32_t factor, int32_t channels, double rate,
                                   int64_t bytesPerChannelSample =
                                       kOversamplingBytesPerChannelSample) noexcept {
  if (factor <= 1 || channels <= 0 || !(rate > 0.0)) return 0;
  const double bytes = static_cast<double>(bytesPerChannelSample) * rate *
                       static_cast<double>(factor - 1) * static_cast<double>(channels);
  // Past the budget many times over is past it: no figure overflows.
  return bytes >= 4.0 * static_cast<double>(kOversamplingBudgetBytes)
             ? 4 * kOversamplingBudgetBytes
             : static_cast<int64_t>(bytes);
}

}  // namespace detail
