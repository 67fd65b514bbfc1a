#include "modules/equalizer/ZFreeformFilters.h"

#include <algorithm>

#include "platform/ipp/IppVector.h"

// Frame F = N/2 samples, transform T = 4F = 2N. The kernel's taps run from -F to F - 1, so a
// frame's convolution spans -F .. 2F - 2 relative to its first sample: within T without wrap,
// its negative part at the transform's end. The accumulator holds the F samples of lead, the
// frame and its F samples of tail behind the hop still to be output.

void ZFreeformBlockProcessor::Reset() {
  ZAnalysisFrame::Reset();
  const int32_t f = size_;
  frame_.Grow(f);
  work_.Grow(4 * f);
  accumulator_.Grow(4 * f);
  ipp::Zero(frame_.Data(), f);
  ipp::Zero(accumulator_.Data(), 4 * f);
  fft_.SetDivideInverse(false);
  fft_.SetSize(4 * f);
  // Unit gain: the windows a hop apart add up to (window sum / hop), and the inverse transform
  // is not divided by its size.
  const double windowSum = window_.GetSum();
  fft_.SetScale(f > 0 && windowSum > 0.0
                    ? static_cast<float>((f - keep_) / (windowSum * 4.0 * f))
                    : 0.0f);
}

void ZFreeformBlockProcessor::ProcessFrame() {
  const int32_t f = size_;
  float* work = work_.Data();
  float* lead = accumulator_.Data() + readOffset_;
  ipp::Mul(frame_.Data(), window_.GetValues(), work, f);
  ipp::MulC(fft_.GetScale(), work, f);
  ipp::Zero(work + f, 3 * f);
  fft_.Forward(work);
  owner_.ApplySpectrumGains(work, 4 * f);
  fft_.Inverse(work);
  ipp::Add(work + 3 * f, lead, f);
  ipp::Add(work, lead + f, 2 * f);
}

void ZFreeformBlockProcessor::FeedOverlapAdd(const float* input, float* output, int32_t count) {
  if (count <= 0) return;
  const int32_t f = size_;
  if (f == 0) {
    ipp::Zero(output, count);
    return;
  }
  const int32_t hop = f - keep_;
  float* frame = frame_.Data();
  float* accumulator = accumulator_.Data();
  int32_t done = 0;
  while (done < count) {
    const int32_t take = std::min(count - done, f - fill_);
    ipp::Copy(input + done, frame + fill_, take);
    ipp::Copy(accumulator + readOffset_, output + done, take);
    fill_ += take;
    readOffset_ += take;
    done += take;
    if (fill_ < f) break;
    // readOffset_ == hop here: every frame takes hop new samples.
    ProcessFrame();
    ipp::Move(accumulator + hop, accumulator, 3 * f);
    ipp::Zero(accumulator + 3 * f, hop);
    readOffset_ -= hop;
    ipp::Move(frame + hop, frame, keep_);
    fill_ = keep_;
  }
}

ZFreeformConvolutionProcessor::~ZFreeformConvolutionProcessor() { WaitForPreparation(); }

void ZFreeformConvolutionProcessor::BuildEngines(ZConvolutionChannelSet& set) {
  owner_.BuildImpulse(kernel_, fft_, minimumPhase_);
  for (int32_t c = 0; c < set.GetChannelCount(); ++c)
    set.GetEngine(c).Initialize(kernel_.Data(), kernel_.Size(), true);
}
