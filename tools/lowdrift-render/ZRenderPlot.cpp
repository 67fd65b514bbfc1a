#include "tools/lowdrift-render/ZRenderPlot.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZTextLayout.h"
#include "dsp/filters/ZFFT.h"
#include "io/audio/ZSampleBuffer.h"
#include "tools/lowdrift-render/ZRenderError.h"

namespace {

constexpr int32_t kWidth = 1200;
constexpr int32_t kPanelHeight = 260;
constexpr int32_t kGap = 12;
// Room for the title above the panels, each panel's caption, and the tick labels beside and
// below each panel.
constexpr int32_t kTitleHeight = 34;
constexpr int32_t kCaptionHeight = 20;
constexpr int32_t kLeftMargin = 78;
constexpr int32_t kTickHeight = 18;
constexpr int32_t kPanelStep = kCaptionHeight + kPanelHeight + kTickHeight + kGap;
constexpr int32_t kHeight = kTitleHeight + 3 * kPanelStep;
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
constexpr uint32_t kTextColour = 0xFFD8DCE2u;
constexpr uint32_t kTickColour = 0xFF9AA1AEu;

uint32_t Argb(Colour colour) {
  return 0xFF000000u | uint32_t(colour.r) << 16 | uint32_t(colour.g) << 8 | colour.b;
}

// The picture on the drawing library's bitmap, with text in the bundled face.
class Canvas {
 public:
  Canvas() : bitmap_(ZSize{kWidth, kHeight}), drawer_(&bitmap_) {
    Fill(0, 0, kWidth, kHeight, kBackground);
    font_.SetBundledFace(
        ZFontRequest{ZString::FromCString(ZFont::kBundledFaceName), false, false, true, 12, 0});
    titleFont_.SetBundledFace(
        ZFontRequest{ZString::FromCString(ZFont::kBundledFaceName), true, false, true, 16, 0});
  }

  void Set(int32_t x, int32_t y, Colour colour) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    bitmap_.Pixels()[static_cast<size_t>(y) * kWidth + x] = Argb(colour);
  }
  void Fill(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour) {
    for (int32_t j = y; j < y + h; ++j)
      for (int32_t i = x; i < x + w; ++i) Set(i, j, colour);
  }
  // A vertical run between two rows, whichever is higher.
  void Column(int32_t x, int32_t y0, int32_t y1, Colour colour) {
    for (int32_t y = std::min(y0, y1); y <= std::max(y0, y1); ++y) Set(x, y, colour);
  }
  // One line of text in the rectangle, with ZTextLayout's alignment flags.
  void Text(const ZRect& rect, const std::string& text, uint8_t flags, uint32_t colour,
            bool title = false) {
    drawer_.AlignedTextOut(title ? titleFont_ : font_, rect, ZString::FromUtf8(text),
                           flags | ZTextLayout::kSingleLine, colour, ZBlendModes::AlphaBlend);
  }
  // The picture as 8-bit RGB rows.
  std::vector<uint8_t> Rgb() const {
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    const uint32_t* pixels = bitmap_.Pixels();
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
      rgb[3 * i] = uint8_t(pixels[i] >> 16);
      rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
      rgb[3 * i + 2] = uint8_t(pixels[i]);
    }
    return rgb;
  }

 private:
  ZBitmap bitmap_;
  ZDrawerToZBitmap drawer_;
  ZFont font_;
  ZFont titleFont_;
};

struct Panel {
  int32_t x, y, width, height;

  int32_t Row(double fraction) const {  // 0 at the bottom, 1 at the top
    return y + height - 1 -
           static_cast<int32_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * (height - 1)));
  }
};

Panel PanelAt(int32_t index) {
  return {kLeftMargin, kTitleHeight + index * kPanelStep + kCaptionHeight,
          kWidth - kLeftMargin - kGap, kPanelHeight};
}

std::string Format(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.*f", decimals, value);
  return text;
}

// The panel's caption above it and the label of its vertical axis beside its top.
void Caption(Canvas& canvas, const Panel& panel, const std::string& caption,
             const std::string& unit) {
  canvas.Text({panel.x, panel.y - kCaptionHeight, panel.x + panel.width - 1, panel.y - 3}, caption,
              ZTextLayout::kBottom, kTextColour);
  canvas.Text({0, panel.y - kCaptionHeight, panel.x - 8, panel.y - 3}, unit,
              ZTextLayout::kRight | ZTextLayout::kBottom, kTickColour);
}

// A tick label left of the panel at a row, and one below the panel at a column.
void LeftTick(Canvas& canvas, const Panel& panel, int32_t row, const std::string& text) {
  canvas.Text({0, row - 8, panel.x - 8, row + 8}, text, ZTextLayout::kRight | ZTextLayout::kVCentre,
              kTickColour);
}
void BottomTick(Canvas& canvas, const Panel& panel, int32_t x, const std::string& text) {
  x = std::min(x, kWidth - 41);  // the last label stays inside the picture
  canvas.Text({x - 40, panel.y + panel.height + 2, x + 40, panel.y + panel.height + kTickHeight},
              text, ZTextLayout::kCentre, kTickColour);
}

// Levels in dBFS at the amplitudes the waveform's grid marks, and seconds along the time axis.
void WaveformAxes(Canvas& canvas, const Panel& panel, const ZSampleBuffer& buffer) {
  for (double amplitude : {1.0, 0.5, 0.25}) {
    const std::string level = Format(20.0 * std::log10(amplitude), 0) + " dBFS";
    LeftTick(canvas, panel, panel.Row(0.5 + 0.5 * amplitude), level);
    LeftTick(canvas, panel, panel.Row(0.5 - 0.5 * amplitude), level);
  }
  LeftTick(canvas, panel, panel.Row(0.5), "-inf");
  const double rate = buffer.GetSampleRate() > 0.0 ? buffer.GetSampleRate() : 48000.0;
  const double seconds = static_cast<double>(buffer.GetLength()) / rate;
  double step = 0.001;
  while (seconds / step > 10.0) step *= seconds / step > 50.0 ? 5.0 : 2.0;
  for (double t = 0.0; t <= seconds + 1e-9 && seconds > 0.0; t += step) {
    const auto x = panel.x + static_cast<int32_t>(std::lround(t / seconds * (panel.width - 1)));
    BottomTick(canvas, panel, x,
               Format(t, step < 0.01  ? 3
                         : step < 0.1 ? 2
                         : step < 1   ? 1
                                      : 0) +
                   " s");
  }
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
  for (double decibels = 0.0; decibels >= kFloorDecibels; decibels -= 20.0) {
    const int32_t row = panel.Row(1.0 - decibels / kFloorDecibels);
    if (decibels < 0.0 && decibels > kFloorDecibels)
      canvas.Fill(panel.x, row, panel.width, 1, kGrid);
    LeftTick(canvas, panel, row, Format(decibels, 0) + " dBFS");
  }
  const double span = std::log(nyquist / kLowestFrequency);
  struct Tick {
    double frequency;
    const char* label;
  };
  for (const Tick& tick :
       {Tick{20.0, "20 Hz"}, Tick{50.0, "50"}, Tick{100.0, "100 Hz"}, Tick{200.0, "200"},
        Tick{500.0, "500"}, Tick{1000.0, "1 kHz"}, Tick{2000.0, "2k"}, Tick{5000.0, "5k"},
        Tick{10000.0, "10 kHz"}, Tick{20000.0, "20k"}}) {
    if (tick.frequency >= nyquist) continue;
    const auto x =
        static_cast<int32_t>(std::log(tick.frequency / kLowestFrequency) / span * panel.width);
    if (x > 0) canvas.Fill(panel.x + x, panel.y, 1, panel.height, kGrid);
    BottomTick(canvas, panel, panel.x + x, tick.label);
  }
}

// The title over the panels and the legend of the two signals at its right.
void TitleAndLegend(Canvas& canvas) {
  canvas.Text({kLeftMargin, 0, kWidth - 1, kTitleHeight - 6}, "lowdrift-render: input and output",
              ZTextLayout::kBottom, kTextColour, true);
  int32_t x = kWidth - kGap - 190;
  for (const auto& [name, colour] :
       {std::pair{"Input", kInputColour}, std::pair{"Output", kOutputColour}}) {
    canvas.Fill(x, kTitleHeight - 18, 24, 10, colour);
    canvas.Text({x + 30, kTitleHeight - 26, x + 100, kTitleHeight - 4}, name, ZTextLayout::kVCentre,
                kTextColour);
    x += 100;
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
  const std::vector<uint8_t> rgb = canvas.Rgb();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr))
    ThrowRenderError(std::string("The plot could not be encoded: ") + image.message);
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
    ThrowRenderError(std::string("The plot could not be encoded: ") + image.message);
  bytes.resize(size);
  return bytes;
}

// The font library for the plot's lifetime.
struct FontLibrary {
  FontLibrary() { ZFont::AddLibraryRef(); }
  ~FontLibrary() { ZFont::ReleaseLibraryRef(); }
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;
};

}  // namespace

std::vector<uint8_t> ZDrawRenderPlot(const ZSampleBuffer& input, const ZSampleBuffer& output) {
  const FontLibrary fonts;
  Canvas canvas;
  TitleAndLegend(canvas);
  const struct {
    const ZSampleBuffer& buffer;
    const char* caption;
    Colour colour;
  } waveforms[] = {{input, "Input waveform", kInputColour},
                   {output, "Output waveform", kOutputColour}};
  for (int32_t i = 0; i < 2; ++i) {
    const Panel panel = PanelAt(i);
    DrawWaveform(canvas, panel, waveforms[i].buffer, waveforms[i].colour);
    Caption(canvas, panel, waveforms[i].caption, "level");
    WaveformAxes(canvas, panel, waveforms[i].buffer);
  }
  const Panel spectrum = PanelAt(2);
  Caption(canvas, spectrum, "Spectrum (frequency on a log scale)", "level");
  const double rate = input.GetSampleRate();
  DrawSpectrumGrid(canvas, spectrum, rate / 2.0);
  DrawSpectrum(canvas, spectrum, Spectrum(input), rate, kInputColour);
  DrawSpectrum(canvas, spectrum, Spectrum(output), rate, kOutputColour);
  return EncodePNG(canvas);
}
