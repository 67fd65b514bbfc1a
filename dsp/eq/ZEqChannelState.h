#pragma once
// ZEqChannelState: the running state of one channel of the equaliser engine (filter states of
// every band instance's sections, of the engine's high- and low-pass cascades and of the
// instances' detector filters, and one detector channel per detector), and ZEqChannelStateList,
// the engine's list of them with one saturator state per channel alongside. The list's owner
// initialises each state through its virtuals; all zero is silence.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/blocks/ZDetectorState.h"
#include "dsp/blocks/ZScratchPiece.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/eq/EqCutCascade.h"
#include "dsp/eq/ZEqBandLists.h"
#include "dsp/eq/ZEqFilterChain.h"
#include "dsp/eq/ZEqStateTable.h"
#include "dsp/filters/ZDelayLine.h"
#include "dsp/filters/ZFilter.h"

struct ZEqChannelState;

using ZDetectorChannelList = ZEqPooledList<ZDetectorChannel>;

// What the engine does with each state its list creates or resizes.
class ZEqChannelStateOwner {
 public:
  virtual ~ZEqChannelStateOwner() = default;
  // Clears the state for a new run (set-up).
  virtual void ResetChannelState(ZEqChannelState& state) = 0;
  // Binds the state's detector channels to the current detectors (after a band update).
  virtual void AttachChannelState(ZEqChannelState& state) = 0;
};

struct ZEqChannelState {
  static constexpr int32_t kCascadeSections = 10;

  // Zeroes every filter state; the detector channels stay.
  void ClearFilters() noexcept;

  // The section states of each instance: row i holds instance i's, one per section.
  ZEqStateTable InstanceStates;
  ZFilterState HighPassStates[kCascadeSections] = {};
  ZFilterState LowPassStates[kCascadeSections] = {};
  EqCutJumpsSeen CutJumpsSeen;
  ZDetectorChannelList DetectorChannels;
  // Per detector, like DetectorChannels: the detector delay and the states of the instance's
  // detector chain.
  std::vector<ZDelayLine> DetectorDelays;
  ZEqStateTable DetectorChainStates{ZEqFilterChain::kMaxIsolationSections};
  ZFilterState DetectorHighPassState;
  ZFilterState DetectorLowPassState;
  // This channel's scratch block, set at the start of every processed block.
  float* Scratch = nullptr;
  // The blocks a processed piece uses: the detector power and the dry input.
  alignas(32) float ScratchBlock[detail::kScratchPiece] = {};
  alignas(32) float DryBlock[detail::kScratchPiece] = {};
};

class ZEqChannelStateList {
 public:
  // n states (surplus ones destroyed), each reset by the owner; one zeroed saturator state each.
  void Resize(ZEqChannelStateOwner& owner, int32_t n);
  // n states, each attached by the owner; the saturator states stay.
  void ResizeAttached(ZEqChannelStateOwner& owner, int32_t n);
  // Destroys the states from max(n, 0) on.
  void Truncate(int32_t n) noexcept;
  void Clear() noexcept;

  int32_t Count() const noexcept { return static_cast<int32_t>(states_.size()); }
  ZEqChannelState& operator[](int32_t index) noexcept {
    return *states_[static_cast<size_t>(index)];
  }
  ZShaperAntialiasState* SaturatorStates() noexcept { return saturators_.data(); }

 private:
  void SetCount(int32_t n);

  std::vector<std::unique_ptr<ZEqChannelState>> states_;
  std::vector<ZShaperAntialiasState> saturators_;
};
