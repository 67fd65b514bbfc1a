#include "dsp/filters/ZFrameProcessor.h"

#include <algorithm>
#include <cmath>

#include "platform/ipp/IppVector.h"

void ZFrameProcessor::Reset() {
  ZAnalysisFrame::Reset();
  inputFrame_.Grow(size_);
  accumulator_.Grow(2 * size_);
  workFrame_.Grow(size_);
  ipp::Zero(inputFrame_.Data(), size_);
  ipp::Zero(accumulator_.Data(), 2 * size_);
  ipp::Zero(workFrame_.Data(), size_);
  // Planned here, with the buffers, rather than by the first block.
  fft_.SetDivideInverse(false);
  fft_.SetSize(size_);
}

void ZFrameProcessor::ProcessFrame() {
  const int32_t n = size_;
  float* input = inputFrame_.Data();
  float* work = workFrame_.Data();
  const float* window = window_.GetValues();
  OnFrame(n, input);
  ipp::Mul(input, window, work, n);
  OnWindowedFrame(n, work);
  fft_.Forward(work);
  OnSpectrum(n, work);
  fft_.Inverse(work);
  const float scale = fft_.GetScale();
  if (std::fabs(scale - 1.0f) >= 1e-10f) ipp::MulC(scale, work, n);
  if (synthesisWindow_) ipp::Mul(window, work, n);
  ipp::Add(work, accumulator_.Data() + n - keep_, n);
}

void ZFrameProcessor::FeedOverlapAdd(const float* input, float* output, int32_t count) {
  if (count <= 0) return;
  const int32_t n = size_;
  if (n == 0) {
    ipp::Zero(output, count);
    return;
  }
  // Unit average gain needs the hop actually taken: 1 - overlap differs from it when
  // overlap x N is not whole, and is 0 for an overlap of 1 (a frame per sample).
  const double hopFraction = static_cast<double>(n - keep_) / n;
  const float norm = synthesisWindow_ ? window_.GetEnergy() : window_.GetSum();
  fft_.SetScale(static_cast<float>(hopFraction / norm));

  const int32_t hop = n - keep_;
  float* frame = inputFrame_.Data();
  float* accumulator = accumulator_.Data();
  int32_t taken = std::min(count, n - fill_);
  ipp::Copy(input, frame + fill_, taken);
  fill_ += taken;
  int32_t written = 0;
  while (fill_ == n) {
    ProcessFrame();
    const int32_t delivered = std::min(hop, count - written);
    ipp::Copy(accumulator + readOffset_, output + written, delivered);
    written += delivered;
    readOffset_ += delivered - hop;
    ipp::Move(accumulator + hop, accumulator, n + keep_);
    ipp::Zero(accumulator + n + keep_, hop);
    ipp::Move(frame + hop, frame, keep_);
    fill_ = keep_;
    const int32_t more = std::min(count - taken, n - keep_);
    ipp::Copy(input + taken, frame + fill_, more);
    fill_ += more;
    taken += more;
  }
  const int32_t owed = count - written;
  ipp::Copy(accumulator + readOffset_, output + written, owed);
  readOffset_ += owed;
}
