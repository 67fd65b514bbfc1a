#pragma once
// The bass enhancer's linear-phase crossover kernels, kept in two banks so that they are never
// built on the audio thread. The audio thread reads the front bank; a change of the crossover
// builds the back bank on the thread that made it, and the audio thread swaps the two before its
// next block. The set-up (processing stopped) builds the front bank directly.
//
// Threads: Build and BuildFront on any thread but the audio thread (they serialise on a mutex
// the audio thread never takes); TakeReady and Front on the audio thread.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "dsp/filters/ZAnalogCrossover.h"
#include "dsp/filters/ZFFTFilterBank.h"

class ZBassCrossoverKernels {
 public:
  static constexpr int32_t kBands = 2;

  // The kernel length N for a sample rate: the power of two nearest to round(0.1706 rate)
  // (8192 at 44.1 and 48 kHz).
  static int32_t KernelLength(double sampleRate);
  // The banks' lag at a sample rate.
  static int32_t LatencyAt(double sampleRate) {
    return ZFFTFilterBank::LatencyForTaps(KernelLength(sampleRate));
  }

  // [set-up] Builds the front bank for a crossover at frequency (Hz) with a separation mode and
  // drops a back bank that was not taken yet.
  void BuildFront(double frequency, double sampleRate, int32_t mode);
  // [not the audio thread] Builds the back bank and offers it to the audio thread.
  void Build(double frequency, double sampleRate, int32_t mode);
  // [audio thread] Brings an offered bank to the front when its kernels have the front's length
  // (the length the channel states were sized for); true when it did.
  bool TakeReady() noexcept;

  // [audio thread, or the set-up]
  ZFFTFilterBank& Front() noexcept {
    return banks_[state_.load(std::memory_order_acquire) & kFront];
  }

 private:
  static constexpr uint8_t kFront = 0x01;
  static constexpr uint8_t kReady = 0x02;

  void Design(ZFFTFilterBank& bank, double frequency, double sampleRate, int32_t mode);

  std::mutex buildMutex_;
  // The builders' own minimum-phase design, the source of the kernels' magnitudes.
  ZAnalogCrossover design_;
  ZFFTFilterBank banks_[2];
  // Bit 0: the front bank's index; bit 1: the back bank is built and waits to be taken.
  std::atomic<uint8_t> state_{0};
  // The FFT lengths of the offered back bank and of the front bank.
  std::atomic<int32_t> readyFFTSize_{0};
  int32_t frontFFTSize_ = 0;
};
