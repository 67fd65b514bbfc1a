#include "modules/bases/ZMultiBandVariant.h"

#include <algorithm>

namespace {

void ApplyVariantOption(uint8_t& flags, uint8_t bit, ZMultiBandVariantSettings::Option option) {
  if (option == ZMultiBandVariantSettings::Option::kOn) flags |= bit;
  if (option == ZMultiBandVariantSettings::Option::kOff) flags &= static_cast<uint8_t>(~bit);
}

}  // namespace

ZMultiBandVariant::ZMultiBandVariant(const ZPluginCreationContext& context,
                                     const ZMultiBandVariantSettings& settings, BandFactory bands)
    : ZAudioPluginMB(context), outputGainDb_(settings.outputGainDb) {
  SetNames(ZString::FromCString(settings.className), ZString::FromCString(settings.category));
  bands(*this, kBandModules);
  SetDisplayName(ZString::FromCString(settings.alternativeName));

  LFOCount = settings.lfoCount;
  FullMultiParameterCount = settings.standAloneMultiParameters;
  ApplyVariantOption(OptionFlagsJ, kOffersOversampling, settings.oversampling);
  ApplyVariantOption(OptionFlagsJ, kOffersSinc, settings.sinc);
  ApplyVariantOption(OptionFlagsJ, kOffersSynchronizePhase, settings.synchronizePhase);
  InitialBandCount = settings.defaultBandCount;
  CollapsedBandEditor = settings.collapsedBandEditor;
  OutputGainSinceVersion = settings.outputGainVersion;
  SetBusConfiguration(GetChannelStride(), settings.inputBuses, GetOutputBusCount());
}

ZMultiBandVariant::~ZMultiBandVariant() = default;

void ZMultiBandVariant::CreateParameters() {
  ZAudioPluginMB::CreateParameters();
  if (outputGainDb_ == 0.0) return;
  auto& value = OutputGainParameter.GetValue();
  const double gain = std::clamp(outputGainDb_, value.GetMin(), value.GetMax());
  value.SetDefault(gain);
  value.Set(gain);
  OutputGainParameter.ApplyNow();
}
