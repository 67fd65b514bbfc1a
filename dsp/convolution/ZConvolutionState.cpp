// The engine's run-time side: per-channel states, the FFT stages and block processing.

#include <algorithm>
#include <memory>

#include "core/ZBlockDeadline.h"
#include "core/ZException.h"
#include "dsp/convolution/ZConvolution.h"
#include "dsp/convolution/ZStopTask.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "platform/Thread.h"
#include "platform/ipp/IppComplex.h"
#include "platform/ipp/IppVector.h"

namespace {

// The pool lists of queued stages: the nearest deadline (the smallest partition) first.
constexpr int32_t kStagePriorities[] = {4, 3};
constexpr int32_t kLaterStagePriority = 2;

std::atomic<uint64_t> gLateStages{0};
std::atomic<uint64_t> gDroppedBlocks{0};

int32_t StagePriority(int32_t level) {
  return level - 1 < static_cast<int32_t>(std::size(kStagePriorities)) ? kStagePriorities[level - 1]
                                                                        : kLaterStagePriority;
}

// The largest partition whose due run the block takes back from the pool.
constexpr int32_t kLargestRunHere = 2048;

bool IsIdle(const ZTask& task) { return task.GetState() == ZTask::kIdle; }

// Inside a real-time block, until the block's deadline; elsewhere for as long as it takes.
bool WaitForStage(ZTask& stage) {
  if (IsIdle(stage)) return true;
  if (!ZBlockDeadline::InForce()) {
    stage.SpinWait(false);
    return true;
  }
  while (!IsIdle(stage) && !ZBlockDeadline::Passed()) {
    for (int32_t i = 0; i < 16; ++i) platform::CpuPause();
  }
  return IsIdle(stage);
}

// The Perm pair at 0 holds the real values at 0 Hz and at half the rate: their products are
// plain ones.
void MultiplyRealBins(const float* x, const float* h, float* a) {
  a[0] = x[0] * h[0];
  a[1] = x[1] * h[1];
}

void AddRealBins(const float* x, const float* h, float* a) {
  a[0] += x[0] * h[0];
  a[1] += x[1] * h[1];
}

}  // namespace

ZConvolution::State::~State() { ZConvolution::ClearState(*this); }

ZConvolution::Glitches ZConvolution::State::GetGlitches() const noexcept {
  return {late_.load(std::memory_order_relaxed), dropped_.load(std::memory_order_relaxed)};
}

void ZConvolution::State::CountLate() noexcept {
  late_.fetch_add(1, std::memory_order_relaxed);
  gLateStages.fetch_add(1, std::memory_order_relaxed);
}

void ZConvolution::State::CountDropped() noexcept {
  dropped_.fetch_add(1, std::memory_order_relaxed);
  gDroppedBlocks.fetch_add(1, std::memory_order_relaxed);
}

ZConvolution::Glitches ZConvolution::GetGlitchTotals() noexcept {
  return {gLateStages.load(std::memory_order_relaxed),
          gDroppedBlocks.load(std::memory_order_relaxed)};
}

ZConvolution::FFTStage::~FFTStage() { StopThread(); }

void ZConvolution::FFTStage::Run(ZThreadPool*, ZThreadPoolWorker*) {
  owner_->ProcessStage(*this, level_);
}

void ZConvolution::FFTStage::StopThread() noexcept {
  ZStopTask(*this, "ZConvolution::FFTStage::StopThread");
}

void ZConvolution::ClearState(State& state) {
  for (FFTStage* stage : state.stages_) stage->StopThread();
  state.stages_.Clear(false, true);
  state.engine_ = nullptr;
}

void ZConvolution::InitializeState(State& state) {
  ClearState(state);
  try {
    ipp::Zero(state.history_, kHistoryLength);
    state.position_ = kMaxHeadTaps;
    for (int32_t k = 0; k < levelCount_; ++k) {
      auto stage = std::make_unique<FFTStage>(*this, k);
      BuildStage(*stage, k);
      state.stages_.Push(stage.get());
      stage.release();
    }
    // Larger levels run on the pool: its workers must be there before the first block.
    if (threaded_ && levelCount_ > 1) ZThreadPool::Started();
    state.engine_ = this;
    state.layout_ = layout_;
  } catch (const ZException&) {
    ClearState(state);
  } catch (...) {
    ZReportSystemException("ZConvolution::InitializeState");
    ClearState(state);
  }
}

void ZConvolution::BuildStage(FFTStage& stage, int32_t level) {
  const int32_t size = partitionSize_[level];
  stage.fft_.SetSize(2 * size);
  stage.input_.SetSize(2 * size);
  stage.pending_.SetSize(2 * size);
  stage.hasPending_ = false;
  stage.missed_ = 0;
  stage.skips_ = 0;
  stage.late_ = false;
  stage.fill_ = 0;
  stage.accumulator_.Resize(2 * largestPartition_);
  for (int32_t m = 0; m < partitions_[level].Count(); ++m) {
    auto slot = std::make_unique<Segment>();
    slot->SetSize(2 * size);
    ipp::Zero(slot->Data(), 2 * size);
    stage.delayLine_.Push(slot.get());
    slot.release();
  }
  const int32_t delay = level > 0 ? levelDelay_[level] : 0;
  for (int32_t m = 0; m < delay; ++m) {
    auto slot = std::make_unique<Segment>();
    slot->SetSize(size);
    ipp::Zero(slot->Data(), size);
    stage.delayRing_.Push(slot.get());
    slot.release();
  }
  stage.outputRing_.Resize(3 * size);
  ipp::Zero(stage.outputRing_.Data(), 3 * size);
  // One transform of zeros makes the FFT take its work buffer now, not on the audio thread.
  stage.fft_.Forward(stage.delayLine_[0]->Data());
  stage.readPosition_ = 0;
  stage.writePosition_ = 2 * size;
  stage.currentSlot_ = 0;
  stage.delayRingPosition_ = 0;
}

void ZConvolution::Process(State& state, const float* in, float* out, int32_t count) {
  if (count <= 0) return;
  if (headLength_ == 0 || !IsBound(state)) {
    if (in != out) ipp::Copy(in, out, count);
    return;
  }
  while (count > 0) {
    const int32_t chunk = std::min(count, kHistoryLength - state.position_);
    const int32_t p = state.position_;
    ipp::Copy(in, state.history_ + p, chunk);
    state.position_ += chunk;

    if (levelCount_ > 0) {
      for (int32_t k = 0; k < levelCount_; ++k) {
        FFTStage& stage = *state.stages_[k];
        const float* ring = stage.outputRing_.Data() + stage.readPosition_;
        if (k == 0) {
          ipp::Copy(ring, out, chunk);
        } else if (!stage.late_) {
          ipp::Add(ring, out, chunk);
        }
        stage.readPosition_ += chunk;
        if (stage.readPosition_ == 3 * partitionSize_[k]) stage.readPosition_ = 0;
      }
    } else {
      ipp::Zero(out, chunk);
    }
    VecFirAccumulate(state.history_ + p, out, chunk, head_, headLength_);

    if (state.position_ == kHistoryLength) CompleteBlock(state);
    count -= chunk;
    in += chunk;
    out += chunk;
  }
}

void ZConvolution::CompleteBlock(State& state) {
  if (levelCount_ > 0) {
    FFTStage& base = *state.stages_[0];
    float* newest = base.delayLine_[base.currentSlot_]->Data();
    ipp::Copy(state.history_ + kMaxHeadTaps, newest, kBasePartition);
    // Each completed block of a level is also the next piece of the level above's input,
    // delayed by that level's ring; a level whose input block fills up is due.
    int32_t lastDue = 0;
    while (lastDue < levelCount_ - 1) {
      FFTStage& upper = *state.stages_[lastDue + 1];
      const int32_t size = partitionSize_[lastDue];
      float* target = upper.input_.Data() + upper.fill_;
      if (upper.delayRing_.Count() > 0) {
        float* slot = upper.delayRing_[upper.delayRingPosition_]->Data();
        ipp::Copy(slot, target, size);
        ipp::Copy(newest, slot, size);
        upper.delayRingPosition_ = (upper.delayRingPosition_ + 1) % upper.delayRing_.Count();
      } else {
        ipp::Copy(newest, target, size);
      }
      upper.fill_ += size;
      if (upper.fill_ < partitionSize_[lastDue + 1]) break;
      ++lastDue;
      // A block still waiting for a late stage gives way to the newer one.
      if (upper.hasPending_) {
        ++upper.missed_;
        state.CountDropped();
      }
      upper.input_.SwapStorage(upper.pending_);
      upper.hasPending_ = true;
      upper.fill_ = 0;
      newest = upper.pending_.Data();
    }
    ProcessStage(base, 0);
    HandOverBlocks(state, lastDue);
  }
  ipp::Move(state.history_ + kBasePartition, state.history_, kMaxHeadTaps);
  state.position_ = kMaxHeadTaps;
}

void ZConvolution::HandOverBlocks(State& state, int32_t lastDue) {
  for (int32_t k = 1; k < levelCount_; ++k) {
    FFTStage& stage = *state.stages_[k];
    // A small due stage that no worker has begun runs here: its run is short next to any
    // block's period, and waiting would add a worker's wake to the block, or leave it out.
    if (k <= lastDue && partitionSize_[k] <= kLargestRunHere && !IsIdle(stage) &&
        ZTakeBackTask(stage))
      ProcessStage(stage, k);
    // Only a due stage is waited for: a late one is looked at again at every boundary.
    if (k <= lastDue ? !WaitForStage(stage) : !IsIdle(stage)) {
      if (k <= lastDue) {
        stage.late_ = true;
        state.CountLate();
      }
      continue;
    }
    // Idle, the stage's ring holds every run but those of the blocks left out, which the next
    // run makes silence while the ring stays left out of the output.
    const bool leavesOut = stage.missed_ > 0;
    if (stage.hasPending_ && StartRun(stage, k)) {
      stage.late_ = leavesOut;
    } else {
      stage.late_ = stage.missed_ > 0;
    }
  }
}

bool ZConvolution::StartRun(FFTStage& stage, int32_t level) {
  const int32_t count = stage.delayLine_.Count();
  const int32_t previous = stage.currentSlot_;
  const int32_t slot = ((previous - stage.missed_ % count) % count + count) % count;
  stage.currentSlot_ = slot;
  stage.pending_.SwapStorage(*stage.delayLine_[slot]);
  stage.skips_ = stage.missed_;
  if (!threaded_) {
    ProcessStage(stage, level);
  } else if (!ZQueueTask(stage, StagePriority(level))) {
    // Outside a real-time block nothing may be lost: the run is done here, late but whole.
    if (ZBlockDeadline::InForce()) {
      stage.pending_.SwapStorage(*stage.delayLine_[slot]);
      stage.currentSlot_ = previous;
      stage.skips_ = 0;
      return false;
    }
    ProcessStage(stage, level);
  }
  stage.hasPending_ = false;
  stage.missed_ = 0;
  return true;
}

void ZConvolution::SkipRuns(FFTStage& stage, int32_t level) {
  const int32_t skips = stage.skips_;
  if (skips <= 0) return;
  stage.skips_ = 0;
  const int32_t size = partitionSize_[level];
  const int32_t count = stage.delayLine_.Count();
  // The current slot takes the newest block; the ones just before it are the blocks left out.
  for (int32_t m = 1; m <= std::min(skips, count - 1); ++m)
    ipp::Zero(stage.delayLine_[(stage.currentSlot_ + m) % count]->Data(), 2 * size);
  // Each left-out run would have completed the region at the write position and begun the next.
  float* ring = stage.outputRing_.Data();
  for (int32_t j = 1; j <= std::min(skips, 3); ++j)
    ipp::Zero(ring + (stage.writePosition_ + j * size) % (3 * size), size);
  stage.writePosition_ = (stage.writePosition_ + (skips % 3) * size) % (3 * size);
}

void ZConvolution::ProcessStage(FFTStage& stage, int32_t level) {
  SkipRuns(stage, level);
  const int32_t size = partitionSize_[level];
  const int32_t count = stage.delayLine_.Count();
  const int32_t current = stage.currentSlot_;
  const ZPointerArray<Segment>& partitions = partitions_[level];
  float* x = stage.delayLine_[current]->Data();
  float* a = stage.accumulator_.Data();

  ipp::Zero(x + size, size);
  stage.fft_.Forward(x);
  MultiplyRealBins(x, partitions[0]->Data(), a);
  ipp::MulComplex(x + 2, partitions[0]->Data() + 2, a + 2, size - 1);
  for (int32_t m = 1; m < count; ++m) {
    // The slot m places after the current one holds the block of m blocks ago.
    const float* y = stage.delayLine_[(current + m) % count]->Data();
    const float* h = partitions[m]->Data();
    AddRealBins(y, h, a);
    ipp::AddProductComplex(y + 2, h + 2, a + 2, size - 1);
  }
  stage.fft_.Inverse(a);
  const float scale = stage.fft_.GetScale();
  if (scale - 1.0f >= 1e-10f || 1.0f - scale >= 1e-10f) ipp::MulC(scale, a, 2 * size);

  // The ring region at the write position completes N output samples (the last result's tail
  // plus this result's head); the next region receives this result's tail.
  float* ring = stage.outputRing_.Data();
  int32_t& write = stage.writePosition_;
  if (write == 2 * size) {
    ipp::Copy(a + size, ring, size);
    ipp::Add(a, ring + 2 * size, size);
    write = 0;
  } else {
    ipp::Add(a, ring + write, size);
    ipp::Copy(a + size, ring + write + size, size);
    write += size;
  }
  stage.currentSlot_ = current == 0 ? count - 1 : current - 1;
}
