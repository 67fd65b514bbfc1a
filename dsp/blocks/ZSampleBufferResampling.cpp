// The resampling operations of ZSampleBuffer. They live with the DSP library because they run
// on the cubic reader kernel and the shared sinc table.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ZException.h"
#include "dsp/blocks/ZSincTable.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "io/audio/ZSampleBuffer.h"
#include "platform/ipp/IppVector.h"

namespace {

constexpr int32_t kSincReach = 18;   // input samples on each side of an output
constexpr int32_t kRenderChunk = 1024;

// Output k of the sinc resampler sits at t = k·ratio; x holds the channel with kSincReach zeros
// on both sides. y = h(f)·x[i] + Σ h(k + f)·x[i - k] + Σ h(k - f)·x[i + k], k = 1..18, in double.
void ResampleSinc(const float* channel, int32_t length, float* out, int32_t newLength,
                  double ratio) {
  const ZSincTable& h = ZSincTable::Get();
  std::vector<float> padded(static_cast<size_t>(length) + 2 * kSincReach + 1, 0.0f);
  std::copy(channel, channel + length, padded.begin() + kSincReach);
  const float* x = padded.data() + kSincReach;
  for (int32_t k = 0; k < newLength; ++k) {
    const double t = k * ratio;
    if (!(t < length)) {
      out[k] = 0.0f;  // beyond the last input block
      continue;
    }
    const auto i = static_cast<int32_t>(t);
    const double phase = (t - i) * ZSincTable::kPhases;       // of h(k + f)
    const double mirrored = ZSincTable::kPhases - phase;      // of h(k - f) = h(k - 1 + (1 - f))
    double y = h.At(0, phase) * x[i];
    for (int32_t j = 1; j <= kSincReach; ++j) {
      y += h.At(j, phase) * x[i - j];
    }
    for (int32_t j = 1; j <= kSincReach; ++j) {
      y += h.At(j - 1, mirrored) * x[i + j];
    }
    out[k] = static_cast<float>(y);
  }
}

}  // namespace

void ZSampleBuffer::TakeChannels(ZSampleBuffer& from) {
  Free();
  channelCount_ = from.channelCount_;
  channels_.SetCount(channelCount_);
  blocks_.SetCount(channelCount_);
  for (int32_t i = 0; i < channelCount_; ++i) {
    channels_[i] = from.channels_[i];
    blocks_[i] = from.blocks_[i];
  }
  length_ = from.length_;
  capacity_ = from.length_;
  from.Detach();
}

void ZSampleBuffer::Resample(int32_t newLength, bool sinc, bool compensate) {
  if (newLength == length_) return;
  name_ = ZString();
  if (newLength < 1) {
    Free();
    return;
  }
  const double ratio = static_cast<double>(length_) / newLength;
  // An empty buffer resamples to silence of the new length.
  const bool readable = length_ > 0 && channels_.Count() == channelCount_;
  ZSampleBuffer resampled;
  resampled.SetReservedMaximum(reservedMaximum_);
  resampled.Prepare(channelCount_, sampleRate_, newLength, !readable);
  if (readable && sinc) {
    for (int32_t c = 0; c < channelCount_; ++c) {
      ResampleSinc(channels_[c], length_, resampled.channels_[c], newLength, ratio);
      if (compensate) ipp::MulC(static_cast<float>(ratio), resampled.channels_[c], newLength);
    }
  } else if (readable) {
    resampled.RenderFrom(0, newLength, *this, 0.0, ratio,
                         compensate ? static_cast<float>(ratio) : 1.0f);
  }
  TakeChannels(resampled);
}

void ZSampleBuffer::ResampleToRate(double rate, bool sinc, bool compensate) {
  if (!(rate > 0.0) || !std::isfinite(rate)) {
    throw ZException(ZString(), ZString("Invalid sample rate."), ZException::kGeneral);
  }
  if (std::lround(rate) == std::lround(sampleRate_) || length_ < 1) return;
  const double newLength = std::trunc(length_ * rate / sampleRate_);
  if (!(newLength <= 2147483647.0)) {
    throw ZException(ZString(), ZString("Invalid sample rate."), ZException::kGeneral);
  }
  Resample(static_cast<int32_t>(newLength), sinc, compensate);
  sampleRate_ = rate;
}

// Channels are read through the guard sample before them: the reader sees sample -1 and the
// samples after the end as the zeros the buffer keeps there.
double ZSampleBuffer::RenderFrom(int32_t offset, int32_t count, const ZSampleBuffer& source,
                                 double position, double step, float gain) {
  if (count <= 0) return position;
  double p = position;
  for (int32_t done = 0; done < count; done += kRenderChunk) {
    const int32_t chunk = std::min(kRenderChunk, count - done);
    // Samples whose position stays at or below the source's last sample; none for a step that
    // does not advance or a position past the end.
    const double fit = (source.length_ - p - 1.0) / step;
    const auto valid = static_cast<int32_t>(std::clamp(std::isnan(fit) ? 0.0 : fit, 0.0,
                                                       static_cast<double>(chunk)));
    for (int32_t c = 0; c < channelCount_; ++c) {
      float* out = channels_[c] + offset + done;
      if (source.channelCount_ > 0 && valid > 0) {
        const float* from = source.channels_[c % source.channelCount_] - 1;
        VecReadCubicPhase32(out, valid, from, source.length_ + 4, p + 1.0, step);
        ipp::MulC(gain, out, valid);
      }
      const int32_t filled = source.channelCount_ > 0 ? valid : 0;
      ipp::Zero(out + filled, chunk - filled);
    }
    p += step * chunk;
  }
  return p;
}
