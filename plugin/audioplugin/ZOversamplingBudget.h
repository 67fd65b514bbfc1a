#pragma once
// The memory one instance may spend on oversampling, and the estimate of what a factor asks for:
// a module's own factor, and the product's own, which runs the whole rack at the higher rate.
//
// The figure: 1 GiB at any host rate for every factor of the instance together and the routing
// lines' share (below), on top of what the rack at 1x uses. It admits the product's own factor,
// with its modules at 1x, up to 64x at 44.1 and 48 kHz, 32x at 88.2 and 96 kHz and 16x at 176.4
// and 192 kHz (at 192 kHz the rack at 32x holds about 1.6 GB resident, at 1024x it would pass
// 40 GB), the routing lines' share beside it; for one stereo module at 192 kHz under the
// product at 1x, factors up to 64x, and under the product at 16x one module at 2x.
//
// The same budget holds the room that settings size by their values at the processing rate (the
// detector windows and delay lines of a modulator set and of a follower): a factor or a setting
// that would take the instance past it together with everything else it holds is refused; a
// refused time that must give way runs at the longest that fits (ShortenToFit). The equalisers'
// detector windows and the modulator sets' pitch detectors, sized by the rate, are claimed as
// they are sized, so that the admissions count them; an equaliser's detector that grows after
// its module's factor was admitted asks first (the longest windows, else those its times use,
// else none).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <tuple>

namespace detail {

inline constexpr int64_t kOversamplingBudgetBytes = int64_t{1} << 30;

// The routing lines' share of the budget: the racks' stage delays, the multiband containers'
// band and dry delays, the latency-compensation lines and the gain control's delay, counted by
// the samples they delay by (the room they keep beyond stays unwritten until a retune reaches
// it). Measured at 192 kHz, stereo, in the default rack: 0.2 KB at the defaults, at most
// 12.3 MB with one entry of the list at its top, 51.4 MB with every entry at its top together
// (the look-aheads, the equalisers' and crossovers' linear phases, the oversampling filters);
// set at 64 MiB there, about a quarter above the largest, for the stages that retune within
// their room inside blocks, and in proportion to the host rate below it (16 MiB at 48 kHz), as
// the lines' samples are; never more, so that a higher rate leaves the budget to the factors.
// The other claims leave its unused part to the routing lines; lines beyond it take from the
// rest of the budget, and a look-ahead whose lines would pass the budget is refused
// (ZFollowerRoom).
inline constexpr double kRoutingLinesShareRate = 192000.0;
inline constexpr int64_t kRoutingLinesShareBytes = int64_t{64} << 20;

// The routing lines' share at a host rate (Hz).
constexpr int64_t RoutingLinesShare(double rate) noexcept {
  if (!(rate > 0.0)) return 0;
  return static_cast<int64_t>(static_cast<double>(kRoutingLinesShareBytes) *
                              std::min(rate / kRoutingLinesShareRate, 1.0));
}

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

// Halvings of ShortenToFit's search for the largest time that fits: far below any time's step.
inline constexpr int32_t kRoomSearchSteps = 40;

// Shortens times (each down to its shortest at most) until bytes(times) fits room: the time
// that asks for most gives way first, to the largest that fits with the others as they stand;
// the next only when that is not enough.
template <class Times, class Bytes>
void ShortenToFit(Times& times, const Times& shortest, const Bytes& bytes, int64_t room) {
  const auto fits = [&] { return bytes(times) <= room; };
  // What a time asks for: the bytes it adds to the others at their lengths.
  std::array<int64_t, std::tuple_size_v<Times>> asked{};
  for (size_t i = 0; i < asked.size(); ++i) {
    Times without = times;
    without[i] = shortest[i];
    asked[i] = bytes(times) - bytes(without);
  }
  std::array<size_t, std::tuple_size_v<Times>> order{};
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return asked[a] > asked[b]; });
  for (const size_t i : order) {
    if (fits()) return;
    double low = shortest[i];
    double high = times[i];
    times[i] = low;
    if (!fits()) continue;
    for (int32_t step = 0; step < kRoomSearchSteps; ++step) {
      times[i] = 0.5 * (low + high);
      if (fits())
        low = times[i];
      else
        high = times[i];
    }
    times[i] = low;
  }
}

}  // namespace detail
