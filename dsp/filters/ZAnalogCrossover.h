#pragma once
// ZAnalogCrossover: the recursive multiband crossover. Each boundary j between band j (below)
// and band j + 1 (above) has a high-pass, a low-pass and an all-pass record of up to five
// second-order sections; the slope mode picks their design:
//   0, 1  first-order cascade: band 0 = LP0(x), band b = LPb(HP(b-1)(...HP0(x))), the top band
//         the remainder of the cascade, so the bands add up to the input exactly;
//   2     12 dB/oct: LP and HP of Q 0.5 and a first-order all-pass; odd bands are negated;
//   3..7  Linkwitz-Riley 24..120 dB/oct: Butterworth sections of (mode - 2) sections, each
//         high-pass and low-pass run twice.
// For modes 2 and up band b runs AP(0) .. AP(b-2), then HP(b-1), then LP(b) .. LP(N-2), so the
// bands add up to the all-pass AP(0) .. AP(N-2) of the input.

#include <array>
#include <cstdint>

#include "dsp/filters/ZFilter.h"
#include "platform/ipp/IppMemory.h"

// Up to five second-order sections run in series; a record without sections passes the signal.
struct ZCrossoverSections {
  static constexpr int32_t kMaxSections = 5;
  ZFilter sections[kMaxSections];
  int32_t count = kMaxSections;
};

// The filter memories of one use of a section record.
struct ZCrossoverSectionStates {
  ZFilterState states[ZCrossoverSections::kMaxSections];
};

// The memories of one channel: for N bands, 4 N N records; record (4 a + k) N + j belongs to
// band a: k = 0 its high-pass (first pass at j, second at j + 1), k = 1 the all-pass of
// boundary j, k = 2 and 3 the two passes of boundary j's low-pass.
class ZAnalogCrossoverState {
 public:
  // 144 records (six bands) live in the object.
  static constexpr int32_t kInlineRecords = 144;

  // Sizes for bandCount bands; a changed count zeroes every record.
  void Reserve(int32_t bandCount);
  // Zeroes every record and forgets the band count; storage is kept.
  void Clear() noexcept;
  // Grows the remainder buffer to hold count samples (powers of two above 2).
  void ReserveRemainder(int32_t count);

  ZCrossoverSectionStates& Record(int32_t index) noexcept;
  int32_t GetBandCount() const noexcept { return bandCount_; }
  float* Remainder() noexcept { return remainder_.Data(); }
  int32_t GetRemainderCapacity() const noexcept { return remainder_.Size(); }

 private:
  int32_t bandCount_ = 0;
  std::array<ZCrossoverSectionStates, kInlineRecords> inline_{};
  std::unique_ptr<ZCrossoverSectionStates[]> heap_;
  int32_t heapCount_ = 0;
  ipp::AlignedArray<float> remainder_;
};

class ZAnalogCrossover {
 public:
  static constexpr int32_t kMaxBands = 16;

  // frequencies: bandCount - 1 boundaries in Hz; mode 0 to 7.
  void Design(int32_t bandCount, const double* frequencies, double sampleRate, int32_t mode);

  // Band b of one channel, independent of the other bands (the whole chain from the input);
  // out may be in.
  void RenderBand(ZAnalogCrossoverState& state, int32_t band, const float* in, float* out,
                  int32_t count);
  // [audio thread] Band b of one channel in a block; the bands of a block must come in
  // increasing order, since each continues the cascade or all-pass chain in the state's
  // remainder. out may be in.
  void ProcessBand(ZAnalogCrossoverState& state, int32_t band, const float* in, float* out,
                   int32_t count);
  // [audio thread] ProcessBand for several channels (channel c through states[c], in[c] and
  // out[c]): each channel gets the bits it would get alone, while the recursions of two
  // channels run side by side.
  static constexpr int32_t kSideBySideChannels = 2;
  void ProcessBand(ZAnalogCrossoverState* const* states, int32_t band, const float* const* in,
                   float* const* out, int32_t channels, int32_t count);
  // [audio thread] The all-pass of every boundary (modes 2 and up), for a channel that is not
  // split but must stay in phase with the split ones; a copy for the first-order modes.
  void ProcessAllPass(ZAnalogCrossoverState& state, const float* in, float* out, int32_t count);

  int32_t GetBandCount() const noexcept { return bandCount_; }
  int32_t GetMode() const noexcept { return mode_; }
  const ZCrossoverSections& HighPass(int32_t j) const noexcept { return highPass_[j]; }
  const ZCrossoverSections& LowPass(int32_t j) const noexcept { return lowPass_[j]; }
  const ZCrossoverSections& AllPass(int32_t j) const noexcept { return allPass_[j]; }

 private:
  // ProcessBand for one or two channels, as every step below.
  void ProcessBandSideBySide(ZAnalogCrossoverState* const* states, int32_t band,
                             const float* const* in, float* const* out, int32_t channels,
                             int32_t count);
  // HP(band - 1) and LP(band) .. LP(N - 2) on out in place, each once or twice by the mode.
  void RunTail(ZAnalogCrossoverState* const* states, int32_t band, float* const* out,
               int32_t channels, int32_t count);
  // The record on each channel, channel c through record `index` of states[c]; at most
  // kSideBySideChannels channels, as RunTail's.
  void Run(ZCrossoverSections& record, ZAnalogCrossoverState* const* states, int32_t index,
           const float* const* in, float* const* out, int32_t channels, int32_t count);
  bool TwoPasses() const noexcept { return mode_ >= 3; }

  int32_t bandCount_ = 0;
  int32_t mode_ = 3;
  std::array<ZCrossoverSections, kMaxBands - 1> highPass_{};
  std::array<ZCrossoverSections, kMaxBands - 1> lowPass_{};
  std::array<ZCrossoverSections, kMaxBands> allPass_{};
};
