#pragma once
// The creators of the embedded equaliser's shared module parameters (dry/wet, shift, analog
// colouring, and the high-pass and low-pass filters with their slopes), and the two filter
// frequency parameters, which show "Off" at the end of their range that disables the filter.
// A module calls the creators it wants once, after ZEmbeddedEqualizer::Attach; a parameter no
// creator has named takes no part in processing.

#include <cstdint>

#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "values/ZFrequencyValue.h"

class ZAudioPlugin;
class ZEmbeddedEqualizer;

using EqHighPassFrequencyValue = ZWithEndText<ZFrequencyValue, ZEndTextSide::kMin>;
using EqLowPassFrequencyValue = ZWithEndText<ZFrequencyValue, ZEndTextSide::kMax>;

// The cut-off as log10 of hertz over 20 Hz .. 20 kHz; 20 Hz is off.
class EqHighPassFrequencyParameter : public ZNumberParameterT<EqHighPassFrequencyValue> {
 public:
  EqHighPassFrequencyParameter();
};

// The cut-off as log10 of hertz over 20 Hz .. 20 kHz; 20 kHz is off.
class EqLowPassFrequencyParameter : public ZNumberParameterT<EqLowPassFrequencyValue> {
 public:
  EqLowPassFrequencyParameter();
};

// The low-pass slope. Its key was once the high-pass slope's: a document without the current
// key is read under the old one.
class EqLowPassTypeParameter : public ZSwitchParameter {
 public:
  EqLowPassTypeParameter();

  void Serialize(const ZStoreContext& context, bool generic) override;
};

// A creator's key: the base key followed by the equaliser's key suffix.
ZString EqKey(const char* word, const ZString& suffix);
// A change of the parameter makes the equaliser rebuild its bands (the listener hangs on the
// parameter's value, which owns it).
void EqRebuildOnChange(ZEmbeddedEqualizer& equalizer, ZParameter& parameter);

void CreateDryWetParameter(ZEmbeddedEqualizer& equalizer);
void CreateShiftParameter(ZEmbeddedEqualizer& equalizer);
void CreateAnalogParameter(ZEmbeddedEqualizer& equalizer);
// Replace any filter parameters made before.
void CreateHighPassParameters(ZEmbeddedEqualizer& equalizer, ZAudioPlugin* host,
                              const ZString& suffix);
void CreateLowPassParameters(ZEmbeddedEqualizer& equalizer, ZAudioPlugin* host,
                             const ZString& suffix);
