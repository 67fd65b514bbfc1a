#pragma once
// ZSurgeSieveState: what one run of the programmable filter changes: the algorithm context (its
// clock and update interval), the program's per-instance state, one saturator memory per
// channel, and the per-path control streams. The module's own block path has one; a container
// that runs the module once per signal path asks for one per path.
//
// Threads: prepared off the audio thread (set-up and rebuilds, with the processing lock held),
// used by one audio thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/audioplugin/ZProcessState.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "plugin/algorithm/ZAlgorithmContext.h"
#include "plugin/algorithm/ZAlgorithmNode.h"

class ZSurgeSieve;

class ZSurgeSieveState : public ZProcessState {
 public:
  // The per-path control streams: frequency, Q, character, drive.
  static constexpr int32_t kStreams = 4;

  ZSurgeSieveState() = default;
  // Leaves the module's list of records it keeps prepared.
  ~ZSurgeSieveState();
  ZSurgeSieveState(const ZSurgeSieveState&) = delete;
  ZSurgeSieveState& operator=(const ZSurgeSieveState&) = delete;

  // For the module's current program, channel count and rate: a new program state at time 0,
  // scratch for blocks of maxBlock samples, and cleared saturator memories per channel.
  void Prepare(const ZSurgeSieve& module, int32_t maxBlock);
  // The module re-prepares this record at every rebuild until the record is destroyed or the
  // module forgets it.
  void Follow(ZSurgeSieve* module) noexcept { followed_ = module; }

  // The program revision the record was prepared for; -1 before the first preparation.
  int32_t revision = -1;
  ZAlgorithmContext context;
  std::unique_ptr<ZAlgorithmNodeState> programState;
  std::vector<ZShaperAntialiasState> saturators;
  // kStreams x maxBlock control values, and maxBlock doubles of frequency.
  std::vector<float> streams;
  std::vector<double> frequencies;

  int32_t GetMaxBlock() const noexcept { return maxBlock_; }
  float* Stream(int32_t k) noexcept { return streams.data() + static_cast<size_t>(k) * maxBlock_; }

 private:
  int32_t maxBlock_ = 0;
  ZSurgeSieve* followed_ = nullptr;
};
