#pragma once
// ZStageDelay: the latency compensation of one stage of a modular rack. When the modules of a
// stage differ in latency, every line is delayed by the stage's largest latency minus the
// latency of the module that wrote it in this stage, so that all lines leave the stage aligned.
// A line that still carries a container input is first filled from that input, and from then on
// counts as a line buffer.
//
// Routing builds and sizes it off the audio path; Process runs on the audio thread after the
// stage's last module and never allocates.

#include <cstdint>
#include <vector>

#include "plugin/containers/ZLineBuffers.h"

struct ZProcessCall;

class ZStageDelay {
 public:
  // One channel of one line: a ring of Delay samples.
  struct DelayLine {
    ZLineBuffer Ring;
    int32_t Delay = 0;
    int32_t Position = 0;
  };

  struct Line {
    // Samples; 0 or less leaves the line untouched.
    int32_t Delay = 0;
    // The container input bus copied into the line first, -1 for none.
    int32_t InputBus = -1;
    // The line's current half, one pointer per channel.
    std::vector<float*> Channels;
    std::vector<DelayLine> Rings;
  };

  // [routing] Gives line a delay, its channel pointers and its input bus; the rings are sized
  // for every channel, zeroed.
  void SetLine(int32_t line, int32_t delay, std::vector<float*> channels, int32_t inputBus);
  // [audio thread] Copies the inputs that lines still need, then delays every line in place over
  // the call's samples and channels.
  void Process(const ZProcessCall& call);

  int32_t LineCount() const { return static_cast<int32_t>(lines_.size()); }
  const Line& GetLine(int32_t line) const { return lines_[static_cast<size_t>(line)]; }

 private:
  std::vector<Line> lines_;
};
