// Recorded audio as a waveform source: a whole sample as the custom sample cycle, or a
// recording's pitch detected, its periods cut at rising crossings, stretched to 8192 points,
// averaged and analysed into the sample spectrum of mode "Harmonics".

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "core/ZPath.h"
#include "core/ZStringFormatter.h"
#include "core/ZValueTexts.h"
#include "dsp/blocks/ZPitchDetector.h"
#include "io/ZFile.h"
#include "modulation/ZSignalGenerator.h"

namespace {

constexpr int32_t kPeriodPoints = ZSignalGenerator::kTableSize;

// The first index from 1 whose sample is at least 0 after a negative one; count when none.
int32_t FirstRisingCrossing(const float* x, int32_t count) {
  for (int32_t m = 1; m < count; ++m)
    if (x[m] >= 0.0f && x[m - 1] < 0.0f) return m;
  return count;
}

}  // namespace

void StretchPeriodLinear(const float* source, int32_t n, float* destination) {
  if (n < 1) return;
  if (n == kPeriodPoints) {
    std::memmove(destination, source, sizeof(float) * kPeriodPoints);
    return;
  }
  if (n == 1) {
    std::fill(destination, destination + kPeriodPoints, source[0]);
    return;
  }
  const double a = (n - 1) / 8191.0;
  const float first = source[0];
  const float last = source[n - 1];
  for (int32_t i = 1; i < kPeriodPoints - 1; ++i) {
    const double x = i * a;
    const auto k = static_cast<int32_t>(x);
    destination[i] = static_cast<float>(source[k] + (source[k + 1] - source[k]) * (x - k));
  }
  destination[0] = first;
  destination[kPeriodPoints - 1] = last;
}

void ResamplePeriodCatmullRom(const float* source, int32_t n, float* destination, double step) {
  if (n < 1) return;
  for (int32_t i = 0; i < kPeriodPoints; ++i) {
    const double x = i * step;
    const double c = std::trunc(x);
    const double t = x - c;
    const auto base = static_cast<int64_t>(std::fmod(c, static_cast<double>(n)));
    const double y0 = source[(base + n - 1) % n];
    const double y1 = source[base % n];
    const double y2 = source[(base + 1) % n];
    const double y3 = source[(base + 2) % n];
    destination[i] = static_cast<float>(
        y1 + 0.5 * (y2 - y0) * t + (y0 - 2.5 * y1 + 2 * y2 - 0.5 * y3) * t * t +
        0.5 * (y3 - y0 + 3 * y1 - 3 * y2) * t * t * t);
  }
}

void ZSignalGenerator::SetCustomSample(ZSampleBuffer& sample) {
  if (sample.GetLength() < 1 || sample.GetChannelCount() < 1)
    throw ZException(ZString(), ZString("The specified sample is empty."), ZException::kGeneral);
  // The whole sample, whatever its length, becomes one cycle.
  if (sample.GetLength() != kTableSize) sample.Resample(kTableSize, true, false);
  // Made aside, so that the lock is held only for the swap; the cycle it replaces goes after it.
  std::vector<float> cycle(sample.GetChannel(0), sample.GetChannel(0) + kTableSize);
  float peak = 0.0f;
  for (float& v : cycle) {
    if (!std::isfinite(v)) v = 0.0f;
    peak = std::max(peak, std::fabs(v));
  }
  // A louder cycle is brought to peak 1; a quieter one is not raised.
  if (peak > 1.0f)
    for (float& v : cycle) v /= peak;
  {
    const ZLockGuard guard(*lock_, true, true);
    Settings.CustomSampleCycle.swap(cycle);
    Settings.CustomSample = true;
  }
  MarkChanged(false);
}

void ZSignalGenerator::ClearCustomSample() {
  {
    const ZLockGuard guard(*lock_, true, true);
    Settings.CustomSample = false;
  }
  MarkChanged(false);
}

void ZSignalGenerator::LoadSample(const ZString& path) {
  const ZException tooLong(ZString(), ZString("The sample is too long."), ZException::kGeneral);
  if (ZFile::GetFileSize(path) > kMaxSampleFileBytes) throw tooLong;
  ZSampleBuffer sample;
  const ZString extension = detail::PathExtension(path);
  if (extension.CompareNoCase(0, ZString("flac"), 0, 5) == 0 && extension.Length() == 4)
    sample.LoadFLACFile(path, kMaxSampleFrames);
  else
    sample.LoadAudioFile(path);
  if (sample.GetLength() > kMaxSampleFrames) throw tooLong;
  {
    ZLockGuard guard(*lock_, true, true);
    loadedSample_.CopyFrom(sample);
    Settings.SampleFilePath = path;
  }
}

void ZSignalGenerator::AnalyseSample() {
  ZLockGuard guard(*lock_, true, true);
  const int32_t n = loadedSample_.GetChannelCount() >= 1 ? loadedSample_.GetLength() : 0;
  if (n < kTableSize) {
    analysisMessage_ = ZString("Sample was not loaded or is too short.");
    Settings.SampleAvailable = false;
    return;
  }
  const double position = std::isfinite(Settings.SamplePosition) ? Settings.SamplePosition : 0.0;
  const double start = std::clamp(std::trunc(n * position), 0.0, static_cast<double>(n));
  const int32_t s = std::max(std::min(static_cast<int32_t>(start), n - 16384), 0);
  const float* x = loadedSample_.GetChannel(0) + s;
  const int32_t r = n - s;

  const double rate = loadedSample_.GetSampleRate();
  ZPitchDetector detector;
  detector.SetOverlap(0.5);
  detector.GetEstimator().SetFrequencyRange(20.0, 1000.0);
  if (rate >= 1.0) {
    const int32_t frame = ZPitchFrameSize(rate);
    if (frame != detector.GetSize()) detector.SetSize(frame);
    detector.GetEstimator().Setup(detector.GetOverlap(), rate, frame);
    detector.Clear();
  }
  const auto second = static_cast<int32_t>(std::min<double>(std::round(rate), r));
  detector.Feed(x, std::min(std::max(second, kTableSize), r));
  const double pitch = detector.GetEstimator().GetPitch();
  if (!(pitch > 10.0)) {
    analysisMessage_ = ZString("Unable to detect the sample pitch.");
    Settings.SampleAvailable = false;
    return;
  }

  const double expected = rate / pitch;
  const auto p = static_cast<int32_t>(std::min(std::trunc(expected), 8192.0));
  int32_t m = FirstRisingCrossing(x, r);
  const float level = m < r ? x[m] : 0.0f;
  int32_t count = 0;
  int32_t length = 0;
  {
    const ZLockGuard render(renderLock_, true, true);
    const WorkScope scope(*this);
    Scratch& work = *scope;
    float* sum = work.s3.data();
    float* period = work.s2.data();
    std::fill(sum, sum + kTableSize, 0.0f);
    double remaining = Settings.SampleAveraging;
    while (remaining > 0.1) {
      if (m + p - 1 >= r) {
        length = p - 2;
        break;
      }
      int32_t e = std::max(m + p - 2, 1);
      while (e <= r - 2 && !(x[e - 1] < level && level <= x[e])) ++e;
      if (e > r - 2) {
        length = r - 1 - m;
        break;
      }
      const int32_t j = e - m;
      switch (Settings.DetectionMode) {
        case ZSignalGeneratorSettings::kDetectQuick:
          // Stretched straight from the recording: a period longer than the buffer needs no copy.
          StretchPeriodLinear(x + m, j, period);
          break;
        case ZSignalGeneratorSettings::kDetectByDetection:
          ResamplePeriodCatmullRom(x + m, j, period, static_cast<float>(j + level - 1.0f) / 8191.0);
          break;
        case ZSignalGeneratorSettings::kDetectByPitch:
          ResamplePeriodCatmullRom(x + m, j, period, expected / 8191.0);
          break;
        default:
          break;
      }
      const auto weight = static_cast<float>(remaining >= 1.0 ? 1.0 : remaining);
      for (int32_t i = 0; i < kTableSize; ++i) sum[i] += period[i] * weight;
      m = e;
      ++count;
      remaining -= 1.0;
      length = j;
    }
    float peak = 0.0f;
    for (int32_t i = 0; i < kTableSize; ++i) peak = std::max(peak, std::fabs(sum[i]));
    if (peak > 0.0001f)
      for (int32_t i = 0; i < kTableSize; ++i) sum[i] /= peak;
    resampledPeriod_.Prepare(1, rate, kTableSize, false);
    std::copy(sum, sum + kTableSize, resampledPeriod_.GetChannel(0));
  }
  // Outside the working memory's scope: the analysis renders and posts.
  AnalyzeTable(resampledPeriod_.GetChannel(0), Settings.SampleMagnitudes.data(),
               Settings.SamplePhases.data());

  ZStringFormatter message(ZString(
      "Sample was analyzed successfully.\nDetected pitch {0} Hz ({4}), length of a period {1} "
      "samples ({2}), analyzed {3}"));
  message.AppendDouble(pitch)
      .AppendInt(length)
      .AppendString(FormatTimeMs(length / rate))
      .AppendString(FormatTimeMs(static_cast<double>(length) * count / rate))
      .AppendString(NoteNameWithCents(pitch));
  analysisMessage_ = message.GetOutput();
  Settings.SampleAvailable = true;
}
