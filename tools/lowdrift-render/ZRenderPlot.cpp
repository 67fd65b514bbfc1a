#include "tools/lowdrift-render/ZRenderPlot.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "dsp/filters/ZFFT.h"
#include "io/audio/ZSampleBuffer.h"
#include "tools/lowdrift-render/ZRenderError.h"

namespace {

constexpr int32_t kWidth = 1200;
constexpr int32_t kPanelHeight = 260;
constexpr int32_t kGap = 12;
constexpr int32_t kHeight = 3 * kPanelHeight + 4 * kGap;
constexpr int32_t kFFTSize = 8192;
constexpr double kLowestFrequency = 20.0;
constexpr double kFloorDecibels = -120.0;

struct Colour {
  uint8_t r, g, b;
};
constexpr Colour kBackground{22, 24, 28};
constexpr Colour kPanel{32, 35, 41};
constexpr Colour kGrid{58, 63, 73};
constexpr Colour kInputColour{111, 168, 220};
constexpr Colour kOutputColour{246, 165, 58};

class Canvas {
 public:
  Canvas() : pixels_(static_cast<size_t>(kWidth) * kHeight * 3) {
    Fill(0, 0, kWidth, kHeight, kBackground);
  }

  void Set(int32_t x, int32_t y, Colour colour) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    uint8_t* at = &pixels_[(static_cast<size_t>(y) * kWidth + x) * 3];
    at[0] = colour.r;
    at[1] = colour.g;
    at[2] = colour.b;
  }
  void Fill(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour) {
    for (int32_t j = y; j < y + h; ++j)
      for (int32_t i = x; i < x + w; ++i) Set(i, j, colour);
  }
  // A vertical run between two rows, whichever is higher.
  void Column(int32_t x, int32_t y0, int32_t y1, Colour colour) {
    for (int32_t y = std::min(y0, y1); y <= std::max(y0, y1); ++y) Set(x, y, colour);
  }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 private:
  std::vector<uint8_t> pixels_;
};

struct Panel {
  int32_t x, y, width, height;

  int32_t Row(double fraction) const {  // 0 at the bottom, 1 at the top
    return y + height - 1 -
           static_cast<int32_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * (height - 1)));
  }
};

Panel PanelAt(int32_t index) {
  return {kGap, kGap + index * (kPanelHeight + kGap), kWidth - 2 * kGap, kPanelHeight};
}

void DrawWaveform(Canvas& canvas, const Panel& panel, const ZSampleBuffer& buffer, Colour colour) {
  canvas.Fill(panel.x, panel.y, panel.width, panel.height, kPanel);
  for (double level : {0.25, 0.5, 0.75})
    canvas.Fill(panel.x, panel.Row(level), panel.width, 1, kGrid);
  const int64_t length = buffer.GetLength();
  for (int32_t x = 0; x < panel.width; ++x) {
    const int64_t first = length * x / panel.width;
    const int64_t last = std::max(first + 1, length * (x + 1) / panel.width);
    float low = 0.0f;
    float high = 0.0f;
    for (int32_t c = 0; c < buffer.GetChannelCount(); ++c) {
      const float* samples = buffer.GetChannel(c);
      for (int64_t i = first; i < std::min(last, length); ++i) {
        low = std::min(low, samples[i]);
        high = std::max(high, samples[i]);
      }
    }
    canvas.Column(panel.x + x, panel.Row(0.5 + 0.5 * low), panel.Row(0.5 + 0.5 * high), colour);
  }
}

// Average power per bin (kFFTSize / 2 + 1 bins) in dB relative to a full-scale sine.
std::vector<double> Spectrum(const ZSampleBuffer& buffer) {
  ZFFT fft;
  fft.SetSize(kFFTSize);
  std::vector<float> window(kFFTSize);
  double windowSum = 0.0;
  for (int32_t i = 0; i < kFFTSize; ++i) {
    window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kFFTSize));
    windowSum += window[i];
  }
  const int64_t length = buffer.GetLength();
  const int64_t hop = kFFTSize / 2;
  const int64_t frames = std::max<int64_t>(1, (length - kFFTSize) / hop + 1);
  std::vector<double> power(kFFTSize / 2 + 1, 0.0);
  std::vector<float> frame(kFFTSize);
  const float mean = 1.0f / static_cast<float>(buffer.GetChannelCount());
  for (int64_t f = 0; f < frames; ++f) {
    for (int32_t i = 0; i < kFFTSize; ++i) {
      const int64_t at = f * hop + i;
      float sum = 0.0f;
      if (at < length)
        for (int32_t c = 0; c < buffer.GetChannelCount(); ++c) sum += buffer.GetChannel(c)[at];
      frame[i] = sum * mean * window[i];
    }
    fft.Forward(frame.data());
    power[0] += double{frame[0]} * frame[0];
    power[kFFTSize / 2] += double{frame[1]} * frame[1];
    for (int32_t k = 1; k < kFFTSize / 2; ++k)
      power[k] += double{frame[2 * k]} * frame[2 * k] + double{frame[2 * k + 1]} * frame[2 * k + 1];
  }
  // A sine of amplitude A gives a bin of A * windowSum / 2.
  const double fullScale = windowSum / 2.0;
  for (double& p : power) {
    const double level = std::sqrt(p / static_cast<double>(frames)) / fullScale;
    p = level > 0.0 ? 20.0 * std::log10(level) : kFloorDecibels;
  }
  return power;
}

void DrawSpectrumGrid(Canvas& canvas, const Panel& panel, double nyquist) {
  canvas.Fill(panel.x, panel.y, panel.width, panel.height, kPanel);
  for (double decibels = -20.0; decibels > kFloorDecibels; decibels -= 20.0)
    canvas.Fill(panel.x, panel.Row(1.0 - decibels / kFloorDecibels), panel.width, 1, kGrid);
  const double span = std::log(nyquist / kLowestFrequency);
  for (double frequency : {100.0, 1000.0, 10000.0}) {
    if (frequency >= nyquist) continue;
    const auto x =
        static_cast<int32_t>(std::log(frequency / kLowestFrequency) / span * panel.width);
    canvas.Fill(panel.x + x, panel.y, 1, panel.height, kGrid);
  }
}

void DrawSpectrum(Canvas& canvas, const Panel& panel, const std::vector<double>& decibels,
                  double rate, Colour colour) {
  const double nyquist = rate / 2.0;
  const double binWidth = rate / kFFTSize;
  const double span = std::log(nyquist / kLowestFrequency);
  int32_t previous = -1;
  for (int32_t x = 0; x < panel.width; ++x) {
    const double low = kLowestFrequency * std::exp(span * x / panel.width);
    const double high = kLowestFrequency * std::exp(span * (x + 1) / panel.width);
    const auto first =
        std::min(static_cast<size_t>(std::lround(low / binWidth)), decibels.size() - 1);
    const auto last =
        std::clamp(static_cast<size_t>(std::lround(high / binWidth)), first, decibels.size() - 1);
    const double level =
        *std::max_element(decibels.begin() + static_cast<std::ptrdiff_t>(first),
                          decibels.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    const int32_t row = panel.Row(1.0 - level / kFloorDecibels);
    canvas.Column(panel.x + x, previous < 0 ? row : previous, row, colour);
    previous = row;
  }
}

std::vector<uint8_t> EncodePNG(const Canvas& canvas) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, canvas.Pixels().data(), 0, nullptr))
    ThrowRenderError(std::string("The plot could not be encoded: ") + image.message);
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, canvas.Pixels().data(), 0,
                                 nullptr))
    ThrowRenderError(std::string("The plot could not be encoded: ") + image.message);
  bytes.resize(size);
  return bytes;
}

}  // namespace

std::vector<uint8_t> ZDrawRenderPlot(const ZSampleBuffer& input, const ZSampleBuffer& output) {
  Canvas canvas;
  DrawWaveform(canvas, PanelAt(0), input, kInputColour);
  DrawWaveform(canvas, PanelAt(1), output, kOutputColour);
  const Panel spectrum = PanelAt(2);
  const double rate = input.GetSampleRate();
  DrawSpectrumGrid(canvas, spectrum, rate / 2.0);
  DrawSpectrum(canvas, spectrum, Spectrum(input), rate, kInputColour);
  DrawSpectrum(canvas, spectrum, Spectrum(output), rate, kOutputColour);
  return EncodePNG(canvas);
}
