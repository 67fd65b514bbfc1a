#include "dsp/filters/ZSpectrumFrame.h"

#include <algorithm>

#include "platform/ipp/IppVector.h"

void ZSpectrumFrame::SetSize(int32_t size) {
  ZFFT::CheckSize(size);
  // The collected samples move to the front, where a frame of the new size has room.
  if (start_ > 0) ipp::Move(input_.Data() + start_, input_.Data(), fill_);
  start_ = 0;
  size_ = size;
  fill_ = std::min(fill_, size);
  window_.Build(size, ZSignalWindow::kHann, false);
  UpdateKeep();
  input_.Grow(kFramesOfRoom * size);
  work_.Grow(size);
  // Here rather than at the first frame, which an audio thread feeds.
  fft_.SetSize(size);
}

void ZSpectrumFrame::Clear() {
  if (size_ == 0) return;
  fill_ = 0;
  start_ = 0;
  ipp::Zero(input_.Data(), size_);
  ipp::Zero(work_.Data(), size_);
}

void ZSpectrumFrame::Feed(const float* samples, int32_t count) {
  if (size_ == 0) return;
  fft_.SetSize(size_);
  while (count > 0) {
    const int32_t n = std::min(count, size_ - fill_);
    ipp::Copy(samples, input_.Data() + start_ + fill_, n);
    fill_ += n;
    samples += n;
    count -= n;
    if (fill_ == size_) RunFrame();
  }
}

void ZSpectrumFrame::RunFrame() {
  float* input = input_.Data() + start_;
  float* work = work_.Data();
  OnFrame(size_, input);
  ipp::Mul(input, window_.GetValues(), work, size_);
  OnWindowedFrame(size_, work);
  fft_.Forward(work);
  OnSpectrum(size_, work);
  // The next frame starts a hop later; the kept samples move back to the front only when the
  // room behind the frame runs out, once every few frames at a small hop.
  start_ += size_ - keep_;
  fill_ = keep_;
  if (start_ + size_ > input_.Size()) {
    ipp::Move(input_.Data() + start_, input_.Data(), keep_);
    start_ = 0;
  }
}
