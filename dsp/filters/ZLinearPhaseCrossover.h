#pragma once
// ZLinearPhaseCrossover: splits a signal into bands not by frequency but by how loud (level
// mode) or how transient (transient mode) each frequency bin of each frame is. Every band gets
// a real gain per bin, so the split adds no phase shift, only the frame latency (the frame
// size). At a split value both neighbouring bands are at -6 dB; a bin 6/slope dB beyond it is at
// 0 dB in one band and attenuated by the slope in the other.
//
// Owner sequence: fill a ZCrossoverDesign, Configure, Reset on transport reset, Process per
// block for bands 0, 1, ... in order with the same inputs. Single-threaded.

#include <cstdint>
#include <vector>

#include "core/ZArray.h"
#include "core/ZOwnedArray.h"
#include "dsp/blocks/ZDspStateBuffers.h"
#include "dsp/filters/ZSpectralProcessor.h"
#include "dsp/filters/ZTransientDetector.h"

struct ZCrossoverDesign {
  static constexpr int32_t kLevelMode = 0;
  static constexpr int32_t kTransientMode = 1;

  int32_t mode = kLevelMode;
  int32_t channels = 2;
  // The table stride; Configure writes back max(channels, maxChannels).
  int32_t maxChannels = 2;
  int32_t frameSize = 1024;
  int32_t bandCount = 2;
  double sampleRate = 44100.0;
  double overlap = 0.75;
  // bandCount - 1 split values in dB (levels, or transient amounts in transient mode).
  const double* splitValues = nullptr;
  int32_t splitCount = 0;
  double slope = 1.0;
  double tone = 0.0;  // dB per octave above 20 Hz
  int32_t smoothingBins = 0;
  double transientResolution = 0.01;  // s
  double transientRelease = 0.1;      // s
};

// Band edges in dB: split i has its transition from lower[i] to upper[i], 12/slope dB wide,
// centred on its value.
class ZLevelSplit {
 public:
  // count bands from count - 1 values (missing values read as 0 dB); slope is taken as |slope|.
  void Set(int32_t count, const double* values, double slope);
  // Room for splits of up to count bands, so that Set up to them allocates nothing.
  void Reserve(int32_t count);
  // Gain in dB of `band` for a bin at `level` dB: a single band gets 0 dB.
  double GainDb(int32_t band, double level) const noexcept;

  int32_t GetCount() const noexcept { return count_; }
  double GetSlope() const noexcept { return slope_; }
  const std::vector<double>& GetUpper() const noexcept { return upper_; }
  const std::vector<double>& GetLower() const noexcept { return lower_; }

 private:
  int32_t count_ = 0;
  std::vector<double> upper_;
  std::vector<double> lower_;
  double slope_ = 0.0;
};

class ZLinearPhaseCrossover : public ZSpectralProcessor {
 public:
  // Frame size 0, overlap 0.875, one channel, stride, input group and output; nothing
  // allocated until Configure.
  ZLinearPhaseCrossover();

  // Copies the design, sizes everything and builds the split and, in transient mode, the
  // detectors (histories are kept where the window length did not change). Throws ZException
  // "Invalid FFT size." for a frame size that is not a power of two.
  void Configure(ZCrossoverDesign& design);
  // Reserves the band buffers for blocks of up to `samples`, so that Process allocates nothing.
  void Reserve(int32_t samples);
  // Back to the start of the stream, detectors cleared.
  void Reset();
  // [audio thread] Band 0 runs the frames for all bands; every call copies band `band`'s
  // channels to outputs (table as the inputs: channel + stride * 0).
  void Process(int32_t band, const float* const* inputs, float* const* outputs, int32_t samples);

  const ZLevelSplit& GetSplit() const noexcept { return split_; }
  int32_t GetBandCount() const noexcept { return bandCount_; }

 protected:
  void ProcessSpectra(float* const* inputSpectra, float* const* outputSpectra,
                      int32_t size) override;

 private:
  ZLevelSplit split_;
  int32_t mode_ = ZCrossoverDesign::kLevelMode;
  int32_t bandCount_ = 0;
  double sampleRate_ = 0.0;
  std::vector<double> splitValues_;
  double tone_ = 0.0;
  int32_t smoothingBins_ = 0;
  double transientResolution_ = 0.0;
  double transientRelease_ = 0.0;
  // Transient mode: channel c's detector of bin k at c x detectorBins_ + k.
  ZOwnedArray<ZTransientDetector> detectors_;
  int32_t detectorBins_ = 0;
  // The output block handed to callers: band b's channel c at c + stride x b.
  ZDspStateBuffers bandBuffers_;
  // One frame's magnitudes, phases, levels and smoothing scratch.
  ipp::AlignedArray<float> scratch_;
};
