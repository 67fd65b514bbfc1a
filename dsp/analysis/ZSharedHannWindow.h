#pragma once
// ZSharedHannWindow: the periodic Hann window w[i] = 0.5 - 0.5 cos(2 pi i / N) of N floats, with
// the gain 2 / sum(w) that makes a sine of amplitude 1 peak at 1. One per size for the whole
// process: built by the first Get of its size, never freed, so that any thread may read it.

#include <cstdint>
#include <vector>

struct ZSharedHannWindow {
  std::vector<float> values;
  double gain = 1.0;

  // [not the audio thread] The window of size values (at least 1), built when missing.
  static const ZSharedHannWindow& Get(int32_t size);
};
