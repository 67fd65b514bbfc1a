#include "views/graph/ZSonogramDrawing.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "io/audio/ZSampleBuffer.h"
#include "platform/Thread.h"

namespace {

constexpr int32_t kLogPoints = 1024;

}  // namespace

ZSonogramSettings::ZSonogramSettings() = default;

ZSonogramSettings::~ZSonogramSettings() {
  // A task still queued would run on freed settings.
  for (const auto& task : tasks) task->SpinWait(true);
}

int32_t SonogramFFTSize(double sampleRate) noexcept {
  const auto n = static_cast<int64_t>(std::llround(sampleRate * 0.08533333333333333));
  if (n < 3) return static_cast<int32_t>(std::max<int64_t>(n, 1));
  int64_t p = 1;
  while (p < n) p <<= 1;
  return static_cast<int32_t>(std::llabs(p - n) < std::llabs(p / 2 - n) ? p : p / 2);
}

uint32_t SonogramColour(const ZSonogramSettings& settings, float level) noexcept {
  const float l = std::clamp(level * 5.0f, 0.0f, 4.0f);
  const int32_t s = std::min(static_cast<int32_t>(l), 3);
  const auto t = static_cast<uint32_t>(std::lround((l - static_cast<float>(s)) * 255.0f));
  const uint32_t a = settings.colours[s];
  const uint32_t b = settings.colours[s + 1];
  if (t == 0) return a;
  if (t == 255) return b;
  uint32_t out = 0;
  for (uint32_t shift = 0; shift < 32; shift += 8)
    out |= ((((b >> shift) & 0xFFu) * t + ((a >> shift) & 0xFFu) * (255 - t)) >> 8) << shift;
  return out;
}

void ZSonogramTask::Prepare(ZSonogramSettings& settings, const ZSampleBuffer& buffer,
                            ZBitmap& bitmap, int32_t first, int32_t last) noexcept {
  settings_ = &settings;
  buffer_ = &buffer;
  bitmap_ = &bitmap;
  first_ = first;
  last_ = last;
}

void ZSonogramTask::Run(ZThreadPool*, ZThreadPoolWorker*) {
  const double rate = buffer_->GetSampleRate();
  const int32_t size = SonogramFFTSize(rate);
  map_.Setup(size, kLogPoints, rate, 20.0, 20000.0);
  window_.Ensure(size, ZSignalWindow::kHann, false);
  if (fft_.GetSize() != size) fft_.SetSize(size);
  // Kept between runs rather than put on the worker's stack: sizes reach 32k floats.
  const auto needed = static_cast<size_t>(size + kLogPoints);
  if (scratch_.size() < needed) scratch_.resize(std::bit_ceil(needed));
  const int32_t timeLength =
      settings_->orientation == 0 ? bitmap_->Width() : bitmap_->Height();
  for (int32_t c = first_; c < last_; ++c) PaintColumn(c, size, timeLength, scratch_.data());
}

void ZSonogramTask::PaintColumn(int32_t column, int32_t size, int32_t timeLength,
                                float* scratch) {
  const ZSonogramSettings& s = *settings_;
  const double lo = s.levelFloor;
  const double hi = std::max(lo + 1.0, s.levelCeiling);
  const auto linearFloor = static_cast<float>(std::pow(10.0, lo / 20.0));
  const auto linearCeiling = static_cast<float>(std::pow(10.0, hi / 20.0));
  float* frame = scratch;
  float* spectrum = scratch + size;
  std::fill(frame, frame + size, 0.0f);

  const double span = static_cast<double>(s.lastSample) - s.firstSample;
  const int64_t m =
      (timeLength > 1 ? std::llround(column * span / (timeLength - 1)) : 0) + s.firstSample;
  const int64_t half = size / 2;
  const int64_t length = buffer_->GetLength();
  const int64_t from = std::max<int64_t>(m - half, 0);
  const int64_t to = std::min<int64_t>(m + half - 1, length);
  const int64_t offset = std::max<int64_t>(0, half - m);
  const int64_t count = std::min(to - from, size - offset);
  if (count > 0 && buffer_->GetChannelCount() > 0)
    std::copy_n(buffer_->GetChannel(0) + from, count, frame + offset);

  const float* w = window_.GetValues();
  for (int32_t i = 0; i < size; ++i) frame[i] *= w[i];
  fft_.Forward(frame);
  // The magnitudes go over the packed spectrum in place: bin k reads floats 2k and 2k+1.
  const float gain = window_.GetSum() / static_cast<float>(size);
  const bool divide = std::fabs(gain - 1.0f) >= 1e-10f;
  frame[0] = std::fabs(frame[0]);
  for (int32_t k = 1; k < size / 2; ++k) frame[k] = std::hypot(frame[2 * k], frame[2 * k + 1]);
  if (divide)
    for (int32_t k = 0; k < size / 2; ++k) frame[k] /= gain;
  map_.Map(frame, spectrum, false, false);
  for (int32_t i = 0; i < kLogPoints; ++i) {
    const float x = std::max(std::clamp(spectrum[i], linearFloor, linearCeiling), 1e-15f);
    spectrum[i] = static_cast<float>((std::log(x) * 8.68588924407959 - lo) / (hi - lo));
  }

  const int32_t width = bitmap_->Width();
  const int32_t height = bitmap_->Height();
  const int32_t bins = s.orientation == 0 ? height : width;
  uint32_t* pixels = bitmap_->Pixels();
  for (int32_t j = 0; j < bins; ++j) {
    const double p = std::clamp(
        (s.frequencyLow + (s.frequencyHigh - s.frequencyLow) * j / bins) * kLogPoints, 0.0,
        static_cast<double>(kLogPoints - 1));
    const auto i = static_cast<int32_t>(p);
    const float v = i >= kLogPoints - 1
                        ? spectrum[kLogPoints - 1]
                        : spectrum[i] + (spectrum[i + 1] - spectrum[i]) * static_cast<float>(p - i);
    const uint32_t colour = SonogramColour(s, v);
    if (s.orientation == 0)
      pixels[column + static_cast<int64_t>(height - 1 - j) * width] = colour;
    else
      pixels[j + static_cast<int64_t>(height - 1 - column) * width] = colour;
  }
}

void DrawSonogram(ZSonogramSettings& settings, const ZSampleBuffer& buffer, ZBitmap& bitmap) {
  if (bitmap.Width() < 1 || bitmap.Height() < 1 || bitmap.Pixels() == nullptr)
    throw ZException({}, ZString("Bitmap is not initialized."), ZException::kGeneral);
  if (buffer.GetLength() < 1) {
    bitmap.Fill(0x00000000u);
    return;
  }
  const int32_t timeLength = settings.orientation == 0 ? bitmap.Width() : bitmap.Height();
  if (settings.tasks.empty()) {
    const int32_t h = platform::HardwareConcurrency();
    const int32_t count = h < 3 ? 1 : h - 1;
    for (int32_t i = 0; i < count; ++i) settings.tasks.push_back(std::make_unique<ZSonogramTask>());
  }
  const int32_t k = std::min(static_cast<int32_t>(settings.tasks.size()), timeLength);
  if (k < 1) return;
  ZThreadPool& pool = ZThreadPool::Started();
  for (int32_t i = 0; i < k; ++i) {
    ZSonogramTask& task = *settings.tasks[static_cast<size_t>(i)];
    task.Prepare(settings, buffer, bitmap, static_cast<int32_t>(int64_t{i} * timeLength / k),
                 static_cast<int32_t>(int64_t{i + 1} * timeLength / k));
    pool.AddTask(&task, 0, false);
  }
  for (int32_t i = 0; i < k; ++i) settings.tasks[static_cast<size_t>(i)]->SpinWait(true);
}
