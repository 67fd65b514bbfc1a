#include "tools/lowdrift-render/ZRenderReport.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "io/audio/ZSampleBuffer.h"

namespace {

constexpr int32_t kBarWidth = 40;

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
  char text[160];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  return text;
}

std::string Decibels(double value) {
  return std::isfinite(value) ? Format("%.2f dBFS", value) : std::string("-inf dBFS");
}

}  // namespace

ZLevels ZMeasureLevels(const ZSampleBuffer& buffer) {
  double peak = 0.0;
  double energy = 0.0;
  for (int32_t c = 0; c < buffer.GetChannelCount(); ++c) {
    const float* samples = buffer.GetChannel(c);
    for (int32_t i = 0; i < buffer.GetLength(); ++i) {
      peak = std::max(peak, std::fabs(static_cast<double>(samples[i])));
      energy += static_cast<double>(samples[i]) * samples[i];
    }
  }
  const double count = static_cast<double>(buffer.GetChannelCount()) * buffer.GetLength();
  const double rms = count > 0.0 ? std::sqrt(energy / count) : 0.0;
  const auto decibels = [](double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -std::numeric_limits<double>::infinity();
  };
  return {decibels(peak), decibels(rms)};
}

ZProgressBar::~ZProgressBar() {
  if (shown_ && percent_ >= 0) std::fputs("\r\x1b[K", stderr);
}

void ZProgressBar::Update(double fraction) {
  const auto percent = static_cast<int32_t>(std::clamp(fraction, 0.0, 1.0) * 100.0);
  if (!shown_ || percent == percent_) return;
  percent_ = percent;
  const int32_t filled = percent * kBarWidth / 100;
  std::fprintf(stderr, "\r[%.*s%*s] %3d%%", static_cast<int>(filled),
               "########################################", static_cast<int>(kBarWidth - filled), "",
               static_cast<int>(percent));
  std::fflush(stderr);
}

std::string ZRenderSummary(const ZSampleBuffer& input, const ZSampleBuffer& output,
                           const ZRenderTiming& timing) {
  const uint32_t latency = timing.latency;
  const double rate = input.GetSampleRate();
  const double seconds = output.GetLength() / rate;
  const ZLevels in = ZMeasureLevels(input);
  const ZLevels out = ZMeasureLevels(output);
  std::string text;
  text += Format("Length:      %.3f s (%d samples at %.0f Hz, %d channels)\n", seconds,
                 static_cast<int>(output.GetLength()), rate,
                 static_cast<int>(output.GetChannelCount()));
  text +=
      Format("Latency:     %u samples (%.2f ms), compensated\n", latency, latency * 1000.0 / rate);
  text +=
      "Input:       peak " + Decibels(in.peakDecibels) + ", RMS " + Decibels(in.rmsDecibels) + "\n";
  text += "Output:      peak " + Decibels(out.peakDecibels) + ", RMS " + Decibels(out.rmsDecibels) +
          "\n";
  // Processing time over audio time: below 1 renders faster than real time.
  const double factor = timing.totalSeconds / seconds;
  text += Format("Real time:   factor %.4f (%.1fx faster than real time)\n", factor,
                 factor > 0.0 ? 1.0 / factor : 0.0);
  if (timing.glitchesReported)
    text += Format("Glitches:    %llu late convolution results, %llu dropped blocks\n",
                   static_cast<unsigned long long>(timing.lateResults),
                   static_cast<unsigned long long>(timing.droppedBlocks));
  return text;
}
