#pragma once

// DrawSonogram: a time-frequency picture of a sample buffer. Every pixel of the time axis is the
// magnitude spectrum of a window of the first channel around its time, read on a logarithmic
// axis from 20 Hz to 20 kHz and coloured through a five-stop gradient. The columns are painted
// by tasks of the worker pool, which the settings keep between calls with their FFT, window,
// map and scratch.
//
// Threads: [caller] DrawSonogram waits for its tasks; the buffer, the settings and the bitmap
// must not change meanwhile, and one settings object is painted from one thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZThreadPool.h"
#include "dsp/blocks/ZLogSpectrumMap.h"
#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZSignalWindow.h"

class ZBitmap;
class ZSampleBuffer;
class ZSonogramTask;

struct ZSonogramSettings {
  ZSonogramSettings();
  ~ZSonogramSettings();
  ZSonogramSettings(const ZSonogramSettings&) = delete;
  ZSonogramSettings& operator=(const ZSonogramSettings&) = delete;

  // 0: time along x, low frequencies at the bottom; 1: time along y, first sample at the bottom.
  uint8_t orientation = 0;
  int32_t firstSample = 0;
  int32_t lastSample = 2147483647;
  // The shown part of the log frequency axis, 0..1.
  double frequencyLow = 0.0;
  double frequencyHigh = 1.0;
  // dB shown as the first and the last colour.
  double levelFloor = -140.0;
  double levelCeiling = 0.0;
  uint32_t colours[5] = {0x00000000u, 0xFF143C78u, 0xFFBE6E00u, 0xFFFFBE00u, 0xFFFFFFFFu};
  // Made on the first call: one per hardware thread but one.
  std::vector<std::unique_ptr<ZSonogramTask>> tasks;
};

// The FFT size for a sample rate: the power of two nearest to 0.08533 s of it.
int32_t SonogramFFTSize(double sampleRate) noexcept;

// The gradient colour of a level 0..1 (0xAARRGGBB).
uint32_t SonogramColour(const ZSonogramSettings& settings, float level) noexcept;

// Paints the whole bitmap. A bitmap without pixels raises "Bitmap is not initialized."; an
// empty buffer clears it to transparent black. The task count is settings.tasks' size, made on
// the first call when empty (callers may fill it themselves beforehand).
void DrawSonogram(ZSonogramSettings& settings, const ZSampleBuffer& buffer, ZBitmap& bitmap);

class ZSonogramTask final : public ZTask {
 public:
  ZSonogramTask() = default;
  // The pixels first..last-1 of the time axis.
  void Prepare(ZSonogramSettings& settings, const ZSampleBuffer& buffer, ZBitmap& bitmap,
               int32_t first, int32_t last) noexcept;
  void Run(ZThreadPool* pool, ZThreadPoolWorker* worker) override;
  int32_t First() const noexcept { return first_; }
  int32_t Last() const noexcept { return last_; }

 private:
  void PaintColumn(int32_t column, int32_t size, int32_t timeLength, float* scratch);

  ZSonogramSettings* settings_ = nullptr;
  const ZSampleBuffer* buffer_ = nullptr;
  ZBitmap* bitmap_ = nullptr;
  int32_t first_ = 0;
  int32_t last_ = 0;
  ZFFT fft_;
  ZSignalWindow window_;
  ZLogSpectrumMap map_;
  std::vector<float> scratch_;
};
