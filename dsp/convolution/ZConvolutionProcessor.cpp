#include "dsp/convolution/ZConvolutionProcessor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ZException.h"
#include "dsp/convolution/ZStopTask.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "platform/ipp/IppVector.h"

namespace {

constexpr int32_t kPreparationPriority = 2;
constexpr double kNegligible = 1e-10;

}  // namespace

ZConvolutionProcessor::ZConvolutionProcessor() { ZThreadPool::Started(); }

ZConvolutionProcessor::~ZConvolutionProcessor() {
  WaitForPreparation();
  setA_.Clear();
  setB_.Clear();
}

void ZConvolutionProcessor::WaitForPreparation() {
  ZStopTask(task_, "ZConvolutionProcessor::WaitForPreparation");
}

void ZConvolutionProcessor::Setup(int32_t channels, double sampleRate, bool rebuildNow) {
  // The task reads the channel count: it is stopped before anything changes.
  WaitForPreparation();
  channelCount_ = std::max(channels, 0);
  sampleRate_ = sampleRate;
  taskInFlight_.store(0, std::memory_order_release);
  pendingReady_.store(0, std::memory_order_release);
  fadeGain_ = 0.0f;
  fadeStep_ = 0.0f;
  fadeRemaining_ = 0;
  rebuildRequested_.store(0, std::memory_order_release);
  crossfading_.store(0, std::memory_order_release);
  scratch_.Resize(channelCount_ * kScratchLength);
  pieceIn_.resize(static_cast<size_t>(channelCount_));
  pieceOut_.resize(static_cast<size_t>(channelCount_));
  if (rebuildNow) {
    PrepareSet(*pending_);
    std::swap(active_, pending_);
  }
}

void ZConvolutionProcessor::Process(const float* const* in, float* const* out, int32_t count) {
  if (synchronous_) FinishRebuildHere();
  if (pendingReady_.load(std::memory_order_acquire) != 0) StartCrossfade();
  if (rebuildRequested_.load(std::memory_order_acquire) != 0 &&
      crossfading_.load(std::memory_order_relaxed) == 0 &&
      taskInFlight_.load(std::memory_order_acquire) == 0)
    StartRequestedTask();
  ProcessSet(*active_, in, out, count, channelCount_);
  if (crossfading_.load(std::memory_order_relaxed) != 0 && count > 0) Crossfade(in, out, count);
}

void ZConvolutionProcessor::FinishRebuildHere() noexcept {
  const auto set = [](const std::atomic<uint8_t>& flag) {
    return flag.load(std::memory_order_acquire) != 0;
  };
  if (set(taskInFlight_) && !set(pendingReady_)) {
    WaitForPreparation();
    // A task taken off the pool before it ran is run here.
    if (set(taskInFlight_) && !set(pendingReady_)) RunPreparation();
  }
  if (set(rebuildRequested_) && !set(crossfading_) && !set(taskInFlight_)) {
    rebuildRequested_.store(0, std::memory_order_release);
    taskInFlight_.store(1, std::memory_order_release);
    RunPreparation();
  }
}

void ZConvolutionProcessor::StartCrossfade() {
  const int32_t length = static_cast<int32_t>(sampleRate_ * kFadeSeconds);
  fadeGain_ = 1.0f;
  fadeStep_ = static_cast<float>(1.0 / length);
  fadeRemaining_ = length;
  crossfading_.store(1, std::memory_order_release);
  taskInFlight_.store(0, std::memory_order_release);
  pendingReady_.store(0, std::memory_order_release);
}

void ZConvolutionProcessor::StartRequestedTask() noexcept {
  rebuildRequested_.store(0, std::memory_order_release);
  taskInFlight_.store(1, std::memory_order_release);
  // Retried at the next block, below.
  if (!ZQueueTask(task_, kPreparationPriority)) {
    taskInFlight_.store(0, std::memory_order_release);
    rebuildRequested_.store(1, std::memory_order_release);
  }
}

void ZConvolutionProcessor::Crossfade(const float* const* in, float* const* out, int32_t count) {
  const float g = fadeGain_;
  const float s = fadeStep_;
  const bool flat = std::fabs(s) < kNegligible;
  // The samples of this block that still fade; the rest carry the pending set alone.
  const float steps = std::ceil(g / s);
  const int32_t faded =
      steps >= static_cast<float>(count) ? count : std::max(static_cast<int32_t>(steps), 0);

  if (!flat || std::fabs(g - 1.0f) >= kNegligible) {
    for (int32_t c = 0; c < channelCount_; ++c)
      VecGainRamp(out[c], out[c], faded, g, flat ? 0.0 : -static_cast<double>(s));
  }
  const bool addPending = !flat || std::fabs(1.0f - g) >= kNegligible;
  for (int32_t start = 0; start < count; start += kScratchLength) {
    const int32_t length = std::min(kScratchLength, count - start);
    for (int32_t c = 0; c < channelCount_; ++c) {
      pieceIn_[c] = in[c] + start;
      pieceOut_[c] = scratch_.Data() + c * kScratchLength;
    }
    ProcessSet(*pending_, pieceIn_.data(), pieceOut_.data(), length, channelCount_);
    const int32_t fadeEnd = std::clamp(faded - start, 0, length);
    for (int32_t c = 0; c < channelCount_; ++c) {
      float* o = out[c] + start;
      const float* t = pieceOut_[c];
      if (addPending) {
        const double rise = flat ? 0.0 : static_cast<double>(s);
        VecAddGainRamp(o, t, fadeEnd, (1.0 - g) + start * rise, rise);
      }
      ipp::Copy(t + fadeEnd, o + fadeEnd, length - fadeEnd);
    }
  }
  fadeGain_ = g - static_cast<float>(faded) * s;
  fadeRemaining_ -= faded;
  // A gain that rounding has used up early ends the fade too: this block already carries the
  // pending set alone, and a fade that never ends would block every later rebuild.
  if (fadeRemaining_ <= 0 || faded == 0) {
    std::swap(active_, pending_);
    crossfading_.store(0, std::memory_order_release);
  }
}

void ZConvolutionProcessor::ProcessSet(ZConvolutionChannelSet& set, const float* const* in,
                                       float* const* out, int32_t count, int32_t channels) {
  for (int32_t c = 0; c < channels; ++c) {
    if (c < set.GetChannelCount()) {
      set.GetEngine(c).Process(set.GetState(c), in[c], out[c], count);
    } else if (count > 0 && in[c] != out[c]) {
      ipp::Copy(in[c], out[c], count);
    }
  }
}

void ZConvolutionProcessor::PrepareSet(ZConvolutionChannelSet& set) {
  set.SetChannelCount(channelCount_);
  for (int32_t c = 0; c < set.GetChannelCount(); ++c) ZConvolution::ClearState(set.GetState(c));
  BuildEngines(set);
  for (int32_t c = 0; c < set.GetChannelCount(); ++c)
    set.GetEngine(c).InitializeState(set.GetState(c));
}

void ZConvolutionProcessor::RunPreparation() noexcept {
  try {
    PrepareSet(*pending_);
    pendingReady_.store(1, std::memory_order_release);
    return;
  } catch (const ZException& exception) {
    ZDebugLog(exception.GetMessage());
  } catch (...) {
    ZReportSystemException("ZConvolutionProcessor::RunPreparation");
  }
  // The active set plays on; the next request is served by a new task.
  taskInFlight_.store(0, std::memory_order_release);
}
