#pragma once
// The analysis taps of a plug-in tree and the displays they feed.
//
// ZAnalysisTapBuffers: 16 tap points that the modules of a container write (the container's
// shared settings own them); the root hands what they gathered to the displays after each
// sub-block and empties them.
//
// ZAnalysisDisplays: the 16 display slots of the editor (a spectrum analyser and a pitch display
// per tap, either may be missing), their displays-active flag and the display lock that
// separates the audio thread, which feeds them, from the GUI thread, which repaints, builds and
// deletes them. The displays themselves belong to the editor; the slots see them through the two
// small interfaces below.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLockable.h"
#include "platform/ipp/IppMemory.h"

struct ZAnalysisTap {
  int32_t sampleCount = 0;
  int32_t secondCounter = 0;
  std::vector<ipp::AlignedArray<float>> channels;
};

struct ZAnalysisTapBuffers {
  static constexpr int32_t kTapCount = 16;
  std::array<ZAnalysisTap, kTapCount> taps;
};

// A spectrum analyser of the editor as the taps see it.
class ZAnalyzerDisplay {
 public:
  virtual ~ZAnalyzerDisplay() = default;
  // [set-up] Prepares the analysis for the processing rate; the analyser takes processingLock
  // (the plug-in's second lock) around its own processing.
  virtual void Setup(ZLockable& processingLock, double sampleRate) = 0;
  // [audio thread] One block of the tap; the channels serve as input, output and side-chain.
  virtual void ProcessAudio(float* const* inputs, float* const* outputs, float* const* sideChain,
                            int32_t count, int32_t channelCount) = 0;
  // Either of the analyser's two activity flags is set.
  virtual bool IsRunning() const = 0;
  // [GUI thread] Asks every view attached to the analyser to repaint.
  virtual void InvalidateViews() = 0;
};

// A pitch display of the editor as the taps see it.
class ZPitchDisplay {
 public:
  virtual ~ZPitchDisplay() = default;
  // [set-up] Recomputes the detection settings and sets the detector and the display up for
  // the processing rate.
  virtual void Setup(double sampleRate) = 0;
  // [audio thread] The tap's first channel, to the display's detector.
  virtual void ProcessAudio(const float* samples, int32_t count) = 0;
  // [GUI thread]
  virtual void Invalidate() = 0;
};

struct ZAnalysisDisplays {
  static constexpr int32_t kSlotCount = ZAnalysisTapBuffers::kTapCount;

  ZCriticalSection displayLock;
  std::atomic<bool> active{false};
  std::array<std::unique_ptr<ZAnalyzerDisplay>, kSlotCount> analyzers;
  std::array<std::unique_ptr<ZPitchDisplay>, kSlotCount> pitchDisplays;
};
