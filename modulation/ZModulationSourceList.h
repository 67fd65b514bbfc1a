#pragma once
// What a parameter's modulator asks of the plug-in's list of modulation sources: the sources by
// index and by name, their values and blocks for one voice, and the plug-in's analog drift. The
// modulators (LFOs, envelopes, MIDI sources) implement it; a modulator without a list produces
// no signal.

#include <cstdint>

#include "core/ZString.h"
#include "modulation/ZAnalogDrift.h"

class ZModulationContext;
class ZParameter;

class ZModulationSourceList {
 public:
  virtual ~ZModulationSourceList() = default;

  // [main thread] The index of the source with this name, -1 when none.
  virtual int32_t FindSource(const ZString& name) const = 0;
  // [main thread] Empty for an index outside the list.
  virtual ZString GetSourceName(int32_t index) const = 0;

  // [audio thread] The calls below take the voice context of the evaluation and a source index
  // inside the list. False when the source's owner is switched off: it contributes nothing.
  virtual bool IsSourceOn(int32_t index) const = 0;
  // The source's constant flag: its value never changes within a block.
  virtual bool IsSourceConstant(int32_t index) const = 0;
  // The source's value does not move within the next count samples of the voice.
  virtual bool IsConstantFor(ZModulationContext* voice, int32_t index, int32_t count) = 0;
  // The source's value for the voice, in 0..1 for unipolar sources.
  virtual double GetValue(ZModulationContext* voice, const ZParameter* target, int32_t index,
                          int32_t count) = 0;
  // count values of the source for the voice; the list renders each source once per voice and
  // block and keeps the block until the next one. Never null.
  virtual const float* GetSourceBlock(ZModulationContext* voice, const ZParameter* target,
                                      int32_t index, int32_t count) = 0;

  // [audio thread] The plug-in's analog drift settings.
  virtual ZAnalogDriftSettings GetDriftSettings() const = 0;
};
