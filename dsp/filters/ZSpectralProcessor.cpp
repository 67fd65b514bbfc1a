#include "dsp/filters/ZSpectralProcessor.h"

#include <algorithm>
#include <cmath>

#include "platform/ipp/IppVector.h"

void ZSpectralProcessor::SetFrameSize(int32_t size) {
  ZFFT::CheckSize(size);
  size_ = size;
}

void ZSpectralProcessor::SetLayout(int32_t channels, int32_t channelStride, int32_t inputGroups,
                                   int32_t outputs) {
  channels_ = std::max(channels, 0);
  channelStride_ = std::max(channelStride, channels_);
  inputGroups_ = std::max(inputGroups, 0);
  outputs_ = std::max(outputs, 0);
}

void ZSpectralProcessor::BuildTable(std::vector<float*>& table,
                                    ipp::AlignedArray<float>& storage, int32_t groups,
                                    int32_t length) {
  storage.Resize(groups * channels_ * length);
  ipp::Zero(storage.Data(), storage.Size());
  table.assign(static_cast<size_t>(groups * channelStride_), nullptr);
  for (int32_t g = 0; g < groups; ++g)
    for (int32_t c = 0; c < channels_; ++c)
      table[static_cast<size_t>(c + channelStride_ * g)] =
          storage.Data() + (g * channels_ + c) * length;
}

void ZSpectralProcessor::Allocate() {
  UpdateKeep();
  if (size_ > 0 && size_ != window_.GetCount()) window_.Build(size_, ZSignalWindow::kHann, true);
  BuildTable(inputFrames_, frameStorage_, inputGroups_, size_);
  BuildTable(inputSpectra_, inputSpectrumStorage_, inputGroups_, size_);
  BuildTable(outputAccumulators_, accumulatorStorage_, outputs_, 2 * size_);
  BuildTable(outputSpectra_, outputSpectrumStorage_, outputs_, size_);
  fft_.SetDivideInverse(false);
  fft_.SetSize(size_);
  ClearFrames();
}

void ZSpectralProcessor::ClearFrames() {
  UpdateKeep();
  readOffset_ = 0;
  fill_ = keep_;
  ipp::Zero(frameStorage_.Data(), frameStorage_.Size());
  ipp::Zero(accumulatorStorage_.Data(), accumulatorStorage_.Size());
}

void ZSpectralProcessor::ProcessFrame(bool synthesise) {
  const int32_t n = size_;
  const float* window = window_.GetValues();
  for (size_t i = 0; i < inputFrames_.size(); ++i) {
    if (inputFrames_[i] == nullptr) continue;
    ipp::Mul(inputFrames_[i], window, inputSpectra_[i], n);
    fft_.Forward(inputSpectra_[i]);
  }
  ProcessSpectra(inputSpectra_.data(), outputSpectra_.data(), n);
  if (!synthesise) return;
  const float scale = fft_.GetScale();
  for (size_t i = 0; i < outputSpectra_.size(); ++i) {
    float* frame = outputSpectra_[i];
    if (frame == nullptr) continue;
    fft_.Inverse(frame);
    if (std::fabs(scale - 1.0f) >= 1e-10f) ipp::MulC(scale, frame, n);
    if (synthesisWindow_) ipp::Mul(window, frame, n);
    ipp::Add(frame, outputAccumulators_[i] + n - keep_, n);
  }
}

void ZSpectralProcessor::RunFrames(const float* const* inputs, float* const* outputs,
                                   int32_t samples) {
  const int32_t n = size_;
  if (samples <= 0 || n == 0 || fft_.GetSize() != n) return;
  // Unit average gain needs the hop actually taken: 1 - overlap differs from it when
  // overlap x N is not whole.
  const int32_t hop = n - keep_;
  const float norm = synthesisWindow_ ? window_.GetEnergy() : window_.GetSum();
  fft_.SetScale(static_cast<float>(static_cast<double>(hop) / n / norm));

  const size_t inputCount = inputFrames_.size();
  const size_t outputCount = outputAccumulators_.size();
  // Appends `count` samples from `from` on to every input frame.
  auto collect = [&](int32_t from, int32_t count) {
    for (size_t i = 0; i < inputCount; ++i) {
      float* frame = inputFrames_[i];
      if (frame == nullptr) continue;
      if (inputs != nullptr && inputs[i] != nullptr)
        ipp::Copy(inputs[i] + from, frame + fill_, count);
      else
        ipp::Zero(frame + fill_, count);
    }
    fill_ += count;
  };
  // Copies `count` owed samples from every accumulator at the read position.
  auto deliver = [&](int32_t to, int32_t count) {
    if (outputs == nullptr) return;
    for (size_t i = 0; i < outputCount; ++i)
      if (outputAccumulators_[i] != nullptr && outputs[i] != nullptr)
        ipp::Copy(outputAccumulators_[i] + readOffset_, outputs[i] + to, count);
  };

  int32_t taken = std::min(samples, n - fill_);
  collect(0, taken);
  int32_t written = 0;
  while (fill_ == n) {
    ProcessFrame(outputs != nullptr);
    const int32_t delivered = std::min(hop, samples - written);
    deliver(written, delivered);
    if (outputs != nullptr) {
      for (float* accumulator : outputAccumulators_) {
        if (accumulator == nullptr) continue;
        ipp::Move(accumulator + hop, accumulator, n + keep_);
        ipp::Zero(accumulator + n + keep_, hop);
      }
    }
    written += delivered;
    readOffset_ += delivered - hop;
    for (float* frame : inputFrames_)
      if (frame != nullptr) ipp::Move(frame + hop, frame, keep_);
    fill_ = keep_;
    const int32_t more = std::min(samples - taken, hop);
    collect(taken, more);
    taken += more;
  }
  const int32_t owed = samples - written;
  deliver(written, owed);
  readOffset_ += owed;
}
