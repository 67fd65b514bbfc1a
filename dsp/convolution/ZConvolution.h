#pragma once
// ZConvolution: zero-latency convolution of one channel with an impulse of any length.
//
// The impulse is split into a direct-form head of up to 256 taps, computed on every sample,
// followed by up to six levels of uniform partitions of 128, 512, 2048, 8192, 32768 and 131072
// samples, each convolved in the frequency domain with an FFT of twice its partition size. Level
// k begins at impulse sample s(k) = 2 N(k) + D(k), where D(k) sums the input delays of levels 1
// to k (each counted in partitions of the level below): that identity is what lets every level's
// output arrive exactly on time.
//
// The engine holds the impulse in processing form; the run-time side of a channel (input history,
// frequency-domain delay lines, output rings, worker tasks) is a separate State, so that engines
// and states come in pairs. Order of use: Initialize, InitializeState, then Process for every
// block. To change the impulse: ClearState, Initialize, InitializeState.
//
// Threads: Process runs on the audio thread and computes the 128-sample level there; larger
// levels run as FFTStage tasks on the process-wide worker pool, each with one partition period of
// slack. Initialize, InitializeState and ClearState run off the audio thread, never while a state
// of this engine is being processed.
//
// Late workers: inside a real-time block (ZBlockDeadline) the audio thread waits for a stage no
// longer than the block's deadline. A stage still running then is late: its level is left out of
// the output until its run ends, and the block it was due to take waits aside for it; a block
// that finds one waiting already replaces it, and the replaced one is left out (silence in the
// level's delay line, its result silence in the ring), so that the level stays aligned with the
// rest. Both are counted (GetGlitches). Without a deadline the wait is unbounded, as offline
// renders need: their output never depends on timing.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZPointerArray.h"
#include "core/ZThreadPool.h"
#include "dsp/filters/ZFFT.h"
#include "platform/ipp/IppMemory.h"

class ZConvolution {
 public:
  static constexpr int32_t kMaxLevels = 6;
  static constexpr int32_t kBasePartition = 128;
  static constexpr int32_t kHeadCapacity = 384;
  static constexpr int32_t kMaxHeadTaps = 256;
  // The input history: the head's reach (256 samples) plus one block of the base level.
  static constexpr int32_t kHistoryLength = kMaxHeadTaps + kBasePartition;

  // A buffer record: 32-byte aligned float storage (capacity floats allocated, size in use) and,
  // for an impulse partition, the number of impulse samples it holds. Owns its storage.
  class Segment {
   public:
    Segment() = default;
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    // Makes size floats usable, growing the storage (contents not kept) when the capacity is
    // smaller. Throws std::bad_alloc when the storage cannot be had.
    void SetSize(int32_t size);
    // Exchanges storage, capacity and size with other (the used counts stay).
    void SwapStorage(Segment& other) noexcept;

    float* Data() noexcept { return data_.get(); }
    const float* Data() const noexcept { return data_.get(); }
    int32_t Capacity() const noexcept { return capacity_; }
    int32_t Size() const noexcept { return size_; }
    int32_t Used() const noexcept { return used_; }
    void SetUsed(int32_t used) noexcept { used_ = used; }

   private:
    std::unique_ptr<float[], ipp::Deleter> data_;
    int32_t capacity_ = 0;
    int32_t size_ = 0;
    int32_t used_ = 0;
  };

  class FFTStage;

  // What late workers cost: results left out of the output at the deadline (late), and input
  // blocks of a level left out (dropped).
  struct Glitches {
    uint64_t late = 0;
    uint64_t dropped = 0;
  };

  // The run-time state of one channel. A state is bound to the engine layout that last
  // initialised it; with any other engine or layout Process treats the engine as empty.
  class State {
   public:
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // Stops the stages first: one may still be running on the pool.
    ~State();

    int32_t GetStageCount() const { return stages_.Count(); }
    // [any thread] The state's glitches since it was created.
    Glitches GetGlitches() const noexcept;

   private:
    friend class ZConvolution;
    void CountLate() noexcept;
    void CountDropped() noexcept;

    alignas(32) float history_[kHistoryLength] = {};
    int32_t position_ = kMaxHeadTaps;
    ZPointerArray<FFTStage> stages_;
    const ZConvolution* engine_ = nullptr;
    uint32_t layout_ = 0;
    std::atomic<uint64_t> late_{0};
    std::atomic<uint64_t> dropped_{0};
  };

  // The frequency-domain work of one partition level, run as a task of the worker pool (or
  // inline for the base level). While it is queued or running the worker owns its delay line,
  // accumulator, FFT, current slot, write position, skip count and the 2N ring elements from the
  // write position on (every ring element while the stage is late); the audio thread owns the
  // input block, fill, delay ring and the waiting block with its counts.
  class FFTStage final : public ZTask {
   public:
    FFTStage(ZConvolution& owner, int32_t level) : owner_(&owner), level_(level) {}
    ~FFTStage() override;

    void Run(ZThreadPool* pool, ZThreadPoolWorker* worker) override;
    // Takes a queued stage off the pool or waits for a running one; the stage is idle when this
    // returns. Never throws.
    void StopThread() noexcept;

   private:
    friend class ZConvolution;
    Segment input_;
    int32_t fill_ = 0;
    ipp::AlignedArray<float> accumulator_;
    ZPointerArray<Segment> delayLine_;
    ZFFT fft_;
    int32_t currentSlot_ = 0;
    ZPointerArray<Segment> delayRing_;
    int32_t delayRingPosition_ = 0;
    ipp::AlignedArray<float> outputRing_;
    int32_t readPosition_ = 0;
    int32_t writePosition_ = 0;
    // The newest complete input block while it waits for the stage (hasPending_), else spare
    // storage of the same size.
    Segment pending_;
    bool hasPending_ = false;
    // Blocks left out since the last run was queued; the run makes them silence first (skips_).
    int32_t missed_ = 0;
    int32_t skips_ = 0;
    // The ring is left out of the output: a run it needs has not ended.
    bool late_ = false;
    ZConvolution* owner_;
    int32_t level_;
  };

  ZConvolution() = default;
  ZConvolution(const ZConvolution&) = delete;
  ZConvolution& operator=(const ZConvolution&) = delete;
  ~ZConvolution();

  // Lays out n impulse samples (directHead: the first up to 256 in the time-domain head). n <= 0
  // empties the engine, and so does any failure: Process then copies its input. Allocates and
  // runs FFTs; no state of this engine may have stages queued or running (ClearState first).
  void Initialize(const float* impulse, int32_t n, bool directHead);
  // Builds the state for the current layout. On failure the state is left without stages and
  // unbound, so that Process copies its input.
  void InitializeState(State& state);
  // Stops and destroys every stage of the state; the state is then unbound. Blocks while a stage
  // runs; never throws.
  static void ClearState(State& state);
  // Convolves count samples; in and out may be the same buffer. Audio thread; never allocates.
  void Process(State& state, const float* in, float* out, int32_t count);
  // The frequency-domain work of one stage for its newest input block.
  void ProcessStage(FFTStage& stage, int32_t level);

  // [any thread] Every state's glitches since the process started.
  static Glitches GetGlitchTotals() noexcept;

  int32_t GetLevelCount() const { return levelCount_; }
  bool IsThreaded() const { return threaded_; }
  int32_t GetPartitionSize(int32_t level) const { return partitionSize_[level]; }
  int32_t GetLevelDelay(int32_t level) const { return levelDelay_[level]; }
  int32_t GetLargestPartition() const { return largestPartition_; }
  int32_t GetHeadLength() const { return headLength_; }
  const float* GetHead() const { return head_; }
  int32_t GetPartitionCount(int32_t level) const { return partitions_[level].Count(); }
  const Segment& GetPartition(int32_t level, int32_t index) const {
    return *partitions_[level][index];
  }

 private:
  void Layout(const float* impulse, int32_t n, bool directHead);
  void LayOutLevel(int32_t level, int32_t count, const float*& impulse, int32_t& remaining);
  void Empty() noexcept;
  bool IsBound(const State& state) const { return state.engine_ == this && state.layout_ == layout_; }
  void BuildStage(FFTStage& stage, int32_t level);
  // The block boundary: hands the newest 128 samples to the levels and runs the due stages.
  void CompleteBlock(State& state);
  // Starts the waiting blocks of the stages that can take them; lastDue is the highest level
  // whose block completed at this boundary.
  void HandOverBlocks(State& state, int32_t lastDue);
  // Moves the stage's waiting block into its delay line after the blocks left out and runs or
  // queues it; false (the block still waiting) when the pool refused it.
  bool StartRun(FFTStage& stage, int32_t level);
  // Makes the blocks a run must leave out silence and moves the ring past their results.
  void SkipRuns(FFTStage& stage, int32_t level);

  int32_t levelCount_ = 0;
  bool threaded_ = true;
  int32_t partitionSize_[kMaxLevels] = {};
  int32_t levelDelay_[kMaxLevels] = {};
  int32_t largestPartition_ = 0;
  alignas(32) float head_[kHeadCapacity] = {};
  int32_t headLength_ = 0;
  ZPointerArray<Segment> partitions_[kMaxLevels];
  // Counts layouts, so that a state built for an earlier one is recognised as stale.
  uint32_t layout_ = 0;
};
