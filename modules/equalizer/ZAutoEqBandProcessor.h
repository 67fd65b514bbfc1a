#pragma once
// ZAutoEqBandProcessor: the equaliser that does the audio work of the automatic equaliser: a
// ZEqualizerGraph whose band records are bound to a plug-in and listed with its host parameters
// ("Enable n", "Frequency n", "Gain n", "Q n", "Type n" and the band's harmonics), with five
// processing parameters (depth, shift, output gain, soft saturation, nonlinear gain), a band
// update that the audio thread performs when one is pending, and per-channel memories that can
// also live in a caller's instance state (ZEqChannelMemories).
//
// Threads: parameter listeners and band edits (the host, the editor, the analysis) run on any
// thread and only mark an update pending; Update and ProcessBlock run on the audio thread. Update
// only tries the graph's lock: when an editor holds it the last bands stay and the update stays
// pending. SetSampleRate runs at set-up.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "plugin/equalizer/ZEqBandParameterList.h"
#include "plugin/parameters/ZNumberParameters.h"

class ZAudioPlugin;
struct ZParameterEvent;

// The filter and saturator memories of the processed channels.
struct ZEqChannelMemories {
  // [set-up] n channels, each sized for every section the graph can make, all cleared.
  void Prepare(ZEqualizerGraph& graph, int32_t n);
  void Clear() noexcept;
  int32_t Count() const noexcept { return count_; }
  ZEqualizerGraphChannel& State(int32_t channel) noexcept { return states_[channel]; }
  ZShaperAntialiasState* Shapers() noexcept { return shapers_.get(); }

 private:
  std::unique_ptr<ZEqualizerGraphChannel[]> states_;
  std::unique_ptr<ZShaperAntialiasState[]> shapers_;
  int32_t count_ = 0;
};

class ZAutoEqBandProcessor : public ZEqualizerGraph, public ZEventLinks {
 public:
  ZAutoEqBandProcessor();
  ~ZAutoEqBandProcessor() override;

  // Binds the part to owner with bandCount band records in their default layout and their
  // parameters (made with BandParameters' options), which the owner lists with the host.
  void Attach(ZAudioPlugin* owner, int32_t bandCount);
  // The parameter creators; the part must be attached.
  void CreateDepthParameter();
  void CreateShiftParameter();
  void CreateOutputGainParameter();
  void CreateSaturationParameter();
  void CreateNonlinearGainParameter();

  // [set-up] Rate and channel count: every band's edited values become applied, an update
  // becomes pending and the part's own memories are sized for channels and cleared.
  void SetSampleRate(int32_t channels, double sampleRate);
  // [audio thread] Rebuilds the sections from the parameters and bands. False (the last
  // sections kept, the update still pending) when the graph's lock is held elsewhere.
  bool Update();
  // [audio thread] Runs the update when one is pending.
  void UpdateIfPending();
  // [audio thread] One block from in to out (in place allowed) for channels channels, with the
  // part's own memories or memories (prepared for this part); channels beyond the prepared
  // ones pass through unfiltered.
  void ProcessBlock(float* const* in, float* const* out, int32_t count, int32_t channels,
                    ZEqChannelMemories* memories);
  // [any thread] The listener of Depth, Shift and Nonlinear gain: an update becomes pending.
  void OnParameterChanged(ZParameterEvent* event);

  int32_t GetUpdateCount() const noexcept { return updateCount_.load(std::memory_order_acquire); }
  int32_t SectionCount() const noexcept { return sectionCount_.load(std::memory_order_relaxed); }

  ZDecibelParameter OutputGain;
  ZPercentParameter Depth;
  ZPercentParameter SoftSaturation;
  ZPercentParameter NonlinearGain;
  ZSignedParameter Shift;
  // The host parameters of the band records, the graph's band watcher.
  ZEqBandParameterList BandParameters;
  // Whether the editor draws each band's own shape ("BandsShapeGraphEnabled").
  bool BandShapeGraphEnabled = true;
  ZEqChannelMemories Memories;

 private:
  std::atomic<int32_t> updateCount_{0};
  std::atomic<int32_t> sectionCount_{0};
  ZWaveshaper shaper_;
  ZWaveshaper externalShaper_;
};
