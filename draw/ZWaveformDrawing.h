#pragma once

// DrawWaveform: a range of a sample buffer painted into a bitmap, time along x (or along y, first
// sample at the bottom), values along the other axis. With at least one sample per pixel every
// pixel of the time axis gets the span between its slice's smallest and largest sample, joined
// to the previous span so the picture never breaks; with fewer, anti-aliased lines run from
// sample to sample. Both blend by averaging with what is there and leave drawn pixels nearly
// opaque (alpha 240).
//
// Threads: any; the buffer and the bitmap belong to the caller for the call.

#include <cstdint>

class ZBitmap;
class ZSampleBuffer;

// The value transfer applied before mapping: 0 (and anything outside 1..4) identity, 1 |x|,
// 2 x*x, 3 80 dB onto 0..1, 4 120 dB onto 0..1.
double WaveformScale(double x, int32_t scale) noexcept;

// Channels 0, 2, 4 ... take colourA, 1, 3, 5 ... colourB (0xAARRGGBB). low and high are the
// scaled values at the bottom (right) and top (left) edge of the value axis. first..last are both
// included. A bitmap without pixels raises "Bitmap is not initialized.".
void DrawWaveform(const ZSampleBuffer& buffer, ZBitmap& bitmap, bool vertical, int32_t first,
                  int32_t last, double low, double high, const uint32_t* colourA,
                  const uint32_t* colourB, int32_t scale);
