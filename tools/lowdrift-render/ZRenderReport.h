#pragma once
// What the tool tells its user: the progress bar while a render runs, and the closing summary.

#include <cstdint>
#include <string>

#include "tools/lowdrift-render/ZBlockRenderer.h"

class ZSampleBuffer;

// Peak and RMS over every sample of every channel, in dBFS (full scale 1.0 is 0 dBFS; a
// full-scale sine has an RMS of -3.01 dBFS). Silence gives -infinity.
struct ZLevels {
  double peakDecibels = 0.0;
  double rmsDecibels = 0.0;
};
ZLevels ZMeasureLevels(const ZSampleBuffer& buffer);

// A bar drawn on standard error, redrawn in place when the whole percentage changes; nothing at
// all when shown is false.
class ZProgressBar {
 public:
  explicit ZProgressBar(bool shown) : shown_(shown) {}
  ZProgressBar(const ZProgressBar&) = delete;
  ZProgressBar& operator=(const ZProgressBar&) = delete;
  // Clears the bar's line.
  ~ZProgressBar();

  void Update(double fraction);

 private:
  bool shown_;
  int32_t percent_ = -1;
};

// Length, latency, peak and RMS in and out, the real-time factor and, when the plug-in reports
// them, its glitches, one item a line.
std::string ZRenderSummary(const ZSampleBuffer& input, const ZSampleBuffer& output,
                           const ZRenderTiming& timing);
