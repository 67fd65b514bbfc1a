#pragma once
// What the plug-in tells an AAX host about itself: one effect, its two creation procedures and
// one processing component per channel configuration it supports, with the identifiers hosts
// store in their projects.

#include <cstdint>

#include "platform/aax/AaxDescription.h"

// The channel and MIDI facts of the plug-in, read from a temporary instance.
struct ZAAXPluginInformation {
  int32_t inputBuses = 0;
  int32_t outputBuses = 0;
  int32_t minimumChannels = 0;
  int32_t maximumChannels = 0;
  uint8_t receivesMIDI = 0;
  uint8_t sendsMIDI = 0;
};

// One channel configuration: its stems and the offset of its plug-in identifiers.
struct ZAAXStemConfiguration {
  int32_t inputs;
  int32_t outputs;
  int32_t offset;
  bool ambisonic;
};

// Where the description gets the plug-in's facts (it may create a plug-in to read them).
using ZAAXInformationSource = ZAAXPluginInformation (*)();
// The procedures the description registers; an instance without a GUI has no GUI procedure.
struct ZAAXProcedures {
  platform::aax::AAX_CCreateProc createEffectParameters;
  platform::aax::AAX_CCreateProc createEffectGUI;
  platform::aax::AAX_CProcessProc process;
};

inline constexpr platform::aax::AAX_CTypeID kAAXManufacturerID =
    platform::aax::FourCharCode("Quor");
inline constexpr platform::aax::AAX_CTypeID kAAXProductID = platform::aax::FourCharCode("Ldft");
inline constexpr int32_t kAAXAudioSuiteIDBase = 890047001;

// The stem format of a channel count: the ordinary or the ambisonic layout; none for a count
// without a layout.
platform::aax::AAX_EStemFormat ZAAXStemFormat(int32_t channels, bool ambisonic);

// Fills the collection: one effect named after the product. AAX_ERROR_NULL_OBJECT when the
// collection gives no descriptor.
platform::aax::AAX_Result ZAAXDescribeEffects(platform::aax::AAX_ICollection* collection,
                                              ZAAXInformationSource information,
                                              const ZAAXProcedures& procedures);
// Names the effect, registers the procedures and adds the components the plug-in supports.
void ZAAXDescribeEffect(platform::aax::AAX_IEffectDescriptor& effect,
                        const ZAAXPluginInformation& information,
                        const ZAAXProcedures& procedures);
// Adds the component of one configuration; a descriptor that gives no component skips it.
void ZAAXDescribeStemConfiguration(platform::aax::AAX_IEffectDescriptor& effect,
                                   const ZAAXStemConfiguration& configuration,
                                   const ZAAXPluginInformation& information,
                                   const ZAAXProcedures& procedures);
