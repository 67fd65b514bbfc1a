#pragma once
// ZStageDelay: the latency compensation of one stage of a modular rack. When the modules of a
// stage differ in latency, every line is delayed by the stage's largest latency minus the
// latency of the module that wrote it in this stage, so that all lines leave the stage aligned.
// A line that still carries a container input is first filled from that input, and from then on
// counts as a line buffer.
//
// Routing builds and sizes it off the audio path, with room beyond the amounts for a stage whose
// modules change their latency. The audio thread retunes it to the figures its members have in
// force after their block, within that room, so that a module's new delay and the stage's
// compensation change in the same block; it never allocates.
//
// It claims of its instance's routing lines the samples its rings delay by: the room beyond
// them stays unwritten, out of memory, until a retune reaches it.

#include <atomic>
#include <cstdint>
#include <vector>

#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/containers/ZLineBuffers.h"

class ZAudioPluginBase;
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
    // Samples; 0 or less leaves the line's samples where they are.
    int32_t Delay = 0;
    // The stage member that wrote the line in this stage, -1 when none did.
    int32_t Writer = -1;
    // The container input bus copied into the line first, -1 for none.
    int32_t InputBus = -1;
    // Nothing after the stage reads the line: a retune never waits for room on it.
    bool Spare = false;
    // The line's current half, one pointer per channel.
    std::vector<float*> Channels;
    std::vector<DelayLine> Rings;
  };

  // What a retune found.
  enum class Retuning { kUnchanged, kRetuned, kTooShort };

  // [routing] A module of the stage, with the latency the routing took; returns its index.
  int32_t AddMember(const ZAudioPluginBase* plugin, int32_t latency);
  // [routing] Gives line its writer (a member index or -1), its channel pointers and its input
  // bus; the rings hold at least reserve samples (and the line's delay), the delay's samples
  // zeroed. A spare line is read by nothing after the stage: it has no rings.
  void SetLine(int32_t line, int32_t writer, std::vector<float*> channels, int32_t inputBus,
               int32_t reserve, bool spare);
  // [audio thread, processing lock] Takes the figures the members announced (their latency in
  // force). When they moved and every line's new delay fits its rings, each changed line starts
  // its new delay silent; when one does not fit, nothing changes. While no plug-in of the process
  // announced a new figure since the last retune, the members are not read.
  Retuning Retune();
  // [processing lock] The members' announced figures fit the rings. Reads them into Retune's
  // scratch, so that a block may ask without allocating.
  bool Fits();
  // [audio thread] Copies the inputs that lines still need, then delays every line in place over
  // the call's samples and channels; spare lines are left as they are.
  void Process(const ZProcessCall& call);

  // The stage's largest member latency in force.
  int32_t Maximum() const { return maximum_; }
  int32_t MemberLatency(int32_t member) const {
    return members_[static_cast<size_t>(member)].Latency;
  }
  int32_t LineCount() const { return static_cast<int32_t>(lines_.size()); }
  // [routing] Claims what the rings delay by of routingLines (the instance's sum), now and at
  // every retune.
  void ClaimFrom(std::atomic<int64_t>* routingLines) noexcept;
  // The bytes of the rings' samples that the delays run over.
  int64_t DelayedBytes() const noexcept;
  const Line& GetLine(int32_t line) const { return lines_[static_cast<size_t>(line)]; }

 private:
  struct Member {
    const ZAudioPluginBase* Plugin;
    int32_t Latency;
  };
  // The delay of line under the stage maximum maximum and the members' latencies.
  static int32_t AmountFor(const Line& line, int32_t maximum,
                           const std::vector<int32_t>& latencies);
  // The members' announced figures into announced; their maximum.
  int32_t ReadAnnounced(std::vector<int32_t>& announced) const;
  bool LinesFit(int32_t maximum, const std::vector<int32_t>& latencies) const;

  std::vector<Member> members_;
  std::vector<Line> lines_;
  int32_t maximum_ = 0;
  // Scratch for Retune and Fits, sized with the members.
  std::vector<int32_t> announced_;
  // The process's count of announcements when Retune last found the figures in force; a routing
  // change clears it.
  static constexpr uint64_t kNotRead = ~uint64_t{0};
  uint64_t announcementsRead_ = kNotRead;
  std::atomic<int64_t>* routingLines_ = nullptr;
  ZMemoryBudgetShare share_;
};
