#pragma once
// ZConvolutionChannelSet: one convolution engine and one state per channel of a processor, even
// when channels share an impulse. Entry i of both arrays belongs to channel i; mono and stereo
// need no heap storage for the arrays.
//
// States always go before engines: a state's stages may be running on the worker pool and read
// their engine's partitions until they have been stopped. A set is not locked: its owner changes
// it only while it is not being processed.

#include <cstdint>
#include <memory>

#include "core/ZArray.h"
#include "dsp/convolution/ZConvolution.h"

class ZConvolutionChannelSet {
 public:
  ZConvolutionChannelSet() = default;
  ZConvolutionChannelSet(const ZConvolutionChannelSet&) = delete;
  ZConvolutionChannelSet& operator=(const ZConvolutionChannelSet&) = delete;
  ~ZConvolutionChannelSet() { Clear(); }

  // Makes the set hold n channels (n <= 0 counts as 0). Existing pairs stay, cut pairs are
  // destroyed, new pairs are empty and must be initialised before they are processed. New
  // engines run their larger levels on the worker pool, which is started here.
  void SetChannelCount(int32_t n);
  // Destroys every state, then every engine, and frees both arrays' storage.
  void Clear() noexcept;

  int32_t GetChannelCount() const { return engines_.Count(); }
  int32_t GetCapacity() const { return engines_.Capacity(); }
  int32_t GetStateCapacity() const { return states_.Capacity(); }
  ZConvolution& GetEngine(int32_t channel) { return *engines_[channel]; }
  ZConvolution::State& GetState(int32_t channel) { return *states_[channel]; }

 private:
  // Cuts (destroying the cut engines in index order) or extends the engines.
  void SetEngineCount(int32_t n);

  ZAlignedSmallArray<std::unique_ptr<ZConvolution>, 2> engines_;
  ZAlignedSmallArray<std::unique_ptr<ZConvolution::State>, 2> states_;
};
