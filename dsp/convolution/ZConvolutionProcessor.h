#pragma once
// ZConvolutionProcessor: multichannel convolution whose impulse can be replaced at any moment
// without a click. It owns two channel sets: the active set convolves the audio, the pending set
// receives the next impulse. Building an impulse allocates and runs large FFTs, so it runs as a
// task on the worker pool; the audio thread only starts the task and, once it has finished,
// crossfades linearly from the active to the pending set over 50 ms and exchanges the sets.
//
// Rebuild protocol: idle -> requested (RequestRebuild, any thread) -> in flight (the next block
// queues the task) -> ready (the task has filled the pending set) -> crossfading (from the next
// block on) -> idle (sets exchanged). A request is acted on only when idle, so the pending set
// always has exactly one user; requests made meanwhile coalesce into one rebuild.
//
// A derived class decides which impulse goes into a set (BuildEngines). Its destructor must call
// WaitForPreparation first, so that no task builds into it while it is being destroyed.

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/ZThreadPool.h"
#include "dsp/convolution/ZConvolutionChannelSet.h"
#include "platform/ipp/IppMemory.h"

class ZConvolutionProcessor {
 public:
  static constexpr double kFadeSeconds = 0.05;
  // Longer blocks are crossfaded piece by piece through the processor's own scratch.
  static constexpr int32_t kScratchLength = 1024;

  ZConvolutionProcessor();
  ZConvolutionProcessor(const ZConvolutionProcessor&) = delete;
  ZConvolutionProcessor& operator=(const ZConvolutionProcessor&) = delete;
  virtual ~ZConvolutionProcessor();

  // [main thread] The owner's set-up, while no block is processed. Waits for a running task and
  // drops its result, any crossfade and any request; with rebuildNow the new impulse is laid out
  // on this thread and plays from the next block on, without a crossfade. Failures propagate.
  virtual void Setup(int32_t channels, double sampleRate, bool rebuildNow);
  // [audio thread] Convolves every channel of one block; in and out must be different buffers
  // (during a crossfade the input is read again for the pending set).
  virtual void Process(const float* const* in, float* const* out, int32_t count);
  // [audio thread] Every channel of the set; a channel the set does not hold passes through.
  virtual void ProcessSet(ZConvolutionChannelSet& set, const float* const* in, float* const* out,
                          int32_t count, int32_t channels);
  // Sizes the set, stops its stages, builds its engines and their states.
  virtual void PrepareSet(ZConvolutionChannelSet& set);
  // Lays out the impulse of every channel of the set (ZConvolution::Initialize on each engine).
  // Runs on a pool worker, or on the set-up thread inside Setup.
  virtual void BuildEngines(ZConvolutionChannelSet& set) = 0;

  // [any thread] The impulse must be rebuilt; the next blocks start and adopt the rebuild.
  void RequestRebuild() noexcept { rebuildRequested_.store(1, std::memory_order_release); }
  // [audio thread] Offline rendering: a rebuild asked for (or under way on the pool) is finished
  // on the calling thread at the next block, which starts its crossfade, so that a render never
  // depends on when the pool got to it. Allocates then.
  void SetSynchronous(bool synchronous) noexcept { synchronous_ = synchronous; }

  int32_t GetChannelCount() const { return channelCount_; }
  double GetSampleRate() const { return sampleRate_; }
  bool IsCrossfading() const { return crossfading_.load(std::memory_order_acquire) != 0; }
  bool IsTaskInFlight() const { return taskInFlight_.load(std::memory_order_acquire) != 0; }
  bool IsPendingReady() const { return pendingReady_.load(std::memory_order_acquire) != 0; }
  bool IsRebuildRequested() const {
    return rebuildRequested_.load(std::memory_order_acquire) != 0;
  }
  ZConvolutionChannelSet& GetActiveSet() { return *active_; }

 protected:
  // Takes a queued task off the pool or waits for a running one.
  void WaitForPreparation();

 private:
  class PreparationTask final : public ZTask {
   public:
    explicit PreparationTask(ZConvolutionProcessor& owner) : owner_(owner) {}
    void Run(ZThreadPool*, ZThreadPoolWorker*) override { owner_.RunPreparation(); }

   private:
    ZConvolutionProcessor& owner_;
  };

  void RunPreparation() noexcept;
  // The synchronous form's part of a block: the rebuild owed, finished here.
  void FinishRebuildHere() noexcept;
  void StartCrossfade();
  void StartRequestedTask() noexcept;
  void Crossfade(const float* const* in, float* const* out, int32_t count);

  PreparationTask task_{*this};
  ZConvolutionChannelSet setA_;
  ZConvolutionChannelSet setB_;
  ZConvolutionChannelSet* active_ = &setA_;
  ZConvolutionChannelSet* pending_ = &setB_;
  float fadeGain_ = 0.0f;
  float fadeStep_ = 0.0f;
  int32_t fadeRemaining_ = 0;
  std::atomic<uint8_t> rebuildRequested_{0};
  std::atomic<uint8_t> crossfading_{0};
  int32_t channelCount_ = 0;
  double sampleRate_ = 0.0;
  std::atomic<uint8_t> taskInFlight_{0};
  std::atomic<uint8_t> pendingReady_{0};
  bool synchronous_ = false;
  // kScratchLength samples per channel for the pending set's output during a crossfade, and
  // the channel pointers of one piece; sized by Setup so that blocks allocate nothing.
  ipp::AlignedArray<float> scratch_;
  std::vector<const float*> pieceIn_;
  std::vector<float*> pieceOut_;
};
