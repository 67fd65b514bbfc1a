#pragma once
// ZDynamicsProcessor: the complete dynamics block that the compressor, dynamics, saturator and
// limiter modules embed: an envelope follower with channel linking, an optional external
// side-chain input, side-chain filtering, a look-ahead delay of the audio path (the module
// reports LookAheadDelay as its latency), side-chain listening, and a static-gain mode used when
// no dynamics stage is active.
//
// Modules build a ZFollowerSettings from their parameters, call Configure, then ResetChannel
// (when processing restarts) and AttachChannel for every channel, and Process per block,
// ProcessSilence when fed no input and IsSettled from their tail query. Audio thread only; the
// owner serialises Configure with processing. Steady-state processing allocates nothing: the
// per-channel buffers keep their capacity between blocks.

#include <atomic>
#include <cstdint>

#include "core/ZArray.h"
#include "dsp/blocks/ZSideChainSettings.h"
#include "dsp/dynamics/ZEnvelopeFollower.h"
#include "dsp/filters/ZDelayLine.h"

class ZAudioPlugin;
struct ZStoreContext;

struct ZDynamicsChannel : ZDetectorChannel {
  ZSideChainChannel SideChainState;
  ZAlignedArray<float> DetectionScratch;
  ZDelayLine LookAheadLine;
};

// The stored members that an owner's re-setup sets from its parameters. A store made before that
// re-setup has run writes what the parameters give, so the bytes do not depend on whether a block
// ran.
struct ZDynamicsStoredSetup {
  double LinkChannels = 1.0;
  bool SideChainSecondaryChannel = false;
  int32_t LookAheadDelay = 0;
  bool SideChainEnabled = false;
};

class ZDynamicsProcessor : public ZEnvelopeFollower {
 public:
  explicit ZDynamicsProcessor(ZAudioPlugin* owner);

  // Marks the side-chain ready and initialises its settings for owner.
  void InitializeSideChain(ZAudioPlugin* owner);
  // Stores or loads the side-chain members, then the side-chain settings (full: with the
  // band-pass values).
  void StoreSideChain(const ZStoreContext& context, bool full);
  // Stores as above with setup in place of the members it names.
  void StoreSideChain(const ZStoreContext& context, bool full, const ZDynamicsStoredSetup& setup);
  void PrepareSideChain(double sampleRate);

  // s.TrueRMS and s.LevelFloor are set from this block's own switches first.
  void Configure(ZFollowerSettings& s);
  // Detector, side-chain filters and look-ahead line back to silence (the line keeps its
  // storage, so that owners can reserve it once at set-up).
  void ResetChannel(ZDynamicsChannel& channel);
  void AttachChannel(ZDynamicsChannel& channel);
  // [set-up] Room for blocks of count samples on `channels` channels of states, so that Process
  // allocates nothing for them.
  void Reserve(int32_t channels, int32_t count, ZDynamicsChannel* const* states);
  // After the link amount changed: partly linked, channels 1.. take channel 0's envelope and
  // release length; fully linked, their detectors are reset (only channel 0's runs then).
  void SyncChannels(int32_t count, ZDynamicsChannel* const* channels);
  // True with the static gain or no channels, else whether the detectors have settled.
  bool IsSettled(int32_t count, ZDynamicsChannel* const* channels);
  // [audio thread] count samples of `channels` channels; sideChain is the external side-chain
  // input (null when the host gives none). With gainOnly the outputs receive the gain.
  void Process(const float* const* in, float* const* out, const float* const* sideChain,
               int32_t count, int32_t channels, ZDynamicsChannel* const* states, bool gainOnly);
  // [audio thread] Advances the detectors through count samples of silence.
  void ProcessSilence(int32_t count, int32_t channels, ZDynamicsChannel* const* states);

  bool StaticGainOnly = false;
  double LinkChannels = 1.0;
  int32_t LookAheadDelay = 0;
  bool TrueRMS = true;
  bool SuperFastAttack = false;
  ZSideChainSettings SideChain;
  bool SideChainPlay = false;
  // Set on the audio thread by its owner's settings update, read by a state store on another.
  std::atomic<bool> SideChainSecondaryChannel{false};
  bool SideChainReady = false;
  bool UseSideChainInput = false;
  bool LookAheadActive = false;

 private:
  // Channel pointer tables for the follower, grown only when the channel count grows.
  ZAlignedArray<const float*> detection_;
  ZAlignedArray<ZDetectorChannel*> detectors_;
};
