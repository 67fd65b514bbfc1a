#include <algorithm>

#include "core/ZException.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "plugin/containers/ZAudioPluginMB.h"
#include "values/ZStoreSection.h"

namespace {

// A switch stored by its entry name; a load of a missing, empty or unknown name gives missing.
void MBStoreChoiceName(const ZStoreContext& context, const char* key, ZSwitchParameter& parameter,
                       int32_t missing) {
  ZChoiceValue& value = parameter.GetValue();
  const ZXMLKey attribute(ZString::FromCString(key));
  if (context.IsStoring()) {
    context.item->SetAttribute(attribute, ZVariant(value.GetEntryName(value.GetIndex())));
    return;
  }
  int32_t index = missing;
  if (context.item->HasAttribute(attribute)) {
    const ZString text = context.item->GetAttribute().ToString();
    for (int32_t i = 0; i < value.GetCount(); ++i)
      if (text.Length() > 0 && text.CompareNoCase(0, value.GetEntryName(i), 0, 2147483647) == 0)
        index = i;
  }
  value.SetIndex(index);
}

bool MBReadFlag(const ZStoreContext& context, const char* key) {
  bool value = false;
  detail::StoreFlag(context, ZXMLKey(ZString::FromCString(key)), value, false);
  return value;
}

// Stores or loads a child's whole state in the named sub-element.
void MBStoreChild(const ZStoreContext& context, ZAudioPlugin& child, const ZString& name) {
  ZStoreSection section(context, name);
  ZStoreContext nested = *section;
  child.StoreModuleState(nested);
}

}  // namespace

void ZAudioPluginMB::Store(ZStoreContext& context) {
  bool coreSettings = true;
  try {
    MBStoreChoiceName(context, "CrossoverMode", CrossoverModeParameter, 3);
    if (context.IsStoring() || context.item->HasAttribute(ZXMLKey(ZString("CrossoverType")))) {
      // "Disabled" is the older name of "Parallel"; the document itself is left as it is.
      if (!context.IsStoring() &&
          context.item->GetAttribute().ToString().CompareNoCase(0, ZString("Disabled"), 0,
                                                                2147483647) == 0)
        CrossoverTypeParameter.GetValue().SetIndex(kParallel);
      else
        MBStoreChoiceName(context, "CrossoverType", CrossoverTypeParameter, kAnalog);
    } else {
      int32_t type = kAnalog;
      if (MBReadFlag(context, "CrossoverDisabled"))
        type = kParallel;
      else if (MBReadFlag(context, "CrossoverLevel"))
        type = kLevel;
      else if (MBReadFlag(context, "LinearPhaseCrossover"))
        type = MBReadFlag(context, "LinearPhaseCrossoverFixedQ") ? kHybrid : kLinearPhase;
      CrossoverTypeParameter.GetValue().SetIndex(type);
    }
    CrossoverTypeParameter.GetValue().Clamp();
    const auto flag = [&](const char* key, bool& value, bool missing) {
      detail::StoreFlag(context, ZXMLKey(ZString::FromCString(key)), value, missing);
    };
    flag("DryWetAffectsInputGain", DryWetAffectsInputGain, false);
    flag("DryWetAffectsInputPan", DryWetAffectsInputPan, true);
    flag("MBDryWetAffectsInputGain", MBDryWetAffectsInputGain,
         (MBFlags2 & kDryWetAffectsInputGainDefault) != 0);
    flag("MBDryWetAffectsOutputGain", MBDryWetAffectsOutputGain,
         (MBFlags2 & kDryWetAffectsOutputGainDefault) != 0);
    flag("FilterSideChain", FilterSideChain, true);
    flag("CollapsedBandEditor", CollapsedBandEditor, false);
    flag("CollapsedMultiBandMeters", CollapsedMultiBandMeters, true);
    const auto number = [&](auto& parameter, const char* key) {
      parameter.SerializeWithDefault(context, ZString::FromCString(key),
                                     parameter.GetValue().GetDefault());
    };
    number(LevelSlopeParameter, "CrossoverLevelSlope");
    number(LevelValueParameter, "CrossoverLevelValue");
    number(SpectralResolutionParameter, "CSSpectralResolution");
    number(ToneParameter, "CSSlope");
    number(SmoothingParameter, "CSSmoothing");
    number(TransientResolutionParameter, "CSTransientResolution");
    number(TransientReleaseParameter, "CSTransientRelease");
    // A document without the analyser's element leaves the analyser as it is.
    const ZString analyzer("CrossoverAnalyzer2");
    ZXMLItem* stored = context.IsStoring() ? context.item->GetOrAddSubItem(analyzer)
                                           : context.item->FindSubItem(analyzer);
    if (stored != nullptr) Analyzer.Store(ZStoreContext{context.flags, stored});
    if ((MBFlags & kFixedBands) == 0) {
      const ZXMLKey link(ZString("Link"));
      if (context.IsStoring())
        context.item->SetAttribute(link, ZVariant(static_cast<int8_t>(Link ? 1 : 0)));
      else if (context.item->HasAttribute(link))
        Link = context.item->GetAttribute().GetBool();
      StoreBandParameters(context);
    }
    if ((MBFlags & kHasDryWet) != 0) {
      number(DryWetParameter, "DryWet");
      flag("DryWet0", DryWet0, false);
      flag("DryWet100", DryWet100, false);
    }
    if ((MBFlags & kHasDry) != 0) {
      number(DryWet2Parameter, "DryWet2");
      flag("DryWet20", DryWet20, false);
      flag("DryWet2100", DryWet2100, false);
    }
    if ((MBFlags & kHasInputGain) != 0) number(InputGainParameter, "InputGain");
    if ((MBFlags & kHasOutputGain) != 0) number(OutputGainParameter, "OutputGain");
    if ((MBFlags & kHasTempGain) != 0) number(TempGainParameter, "TempGain");
    if ((MBFlags2 & kMasterSwitchable) != 0) flag("MasterEnabled", MasterEnabled, true);
    if (Master) MBStoreChild(context, *Master, ZString("master"));
    if (!context.IsStoring() && context.item->FindSubItem(ZString("band0")) == nullptr) {
      // A module's single-band document: band 0 reads the container's own element.
      BandCount = 1;
      if (!Bands.empty()) Bands.front()->StoreModuleState(context);
    } else {
      for (int32_t i = 0; i < BandCount && i < GetBandSlotCount(); ++i)
        MBStoreChild(context, *Bands[static_cast<size_t>(i)], detail::NumberedName("band", i));
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginMB::Store"));
    coreSettings = false;
  }
  if (coreSettings) ZAudioPlugin::Store(context);
}

void ZAudioPluginMB::StoreBandParameters(ZStoreContext& context) {
  const ZXMLKey key(ZString("BandCount"));
  if (context.IsStoring()) {
    if (BandCount != 1) context.item->SetAttribute(key, ZVariant(BandCount));
  } else {
    const int64_t stored =
        context.item->HasAttribute(key) ? context.item->GetAttribute().GetInt() : 1;
    BandCount = static_cast<int32_t>(std::clamp<int64_t>(stored, 1, std::max(GetBandSlotCount(), 1)));
  }
  for (int32_t i = 0; i + 1 < BandCount && i < static_cast<int32_t>(BandLimitParameters.size());
       ++i) {
    ZBandLimitParameter& limit = *BandLimitParameters[static_cast<size_t>(i)];
    limit.SerializeWithDefault(context, detail::NumberedName("Limit", i),
                               limit.GetValue().GetDefault());
  }
  for (int32_t i = 0; i < BandCount && i < GetBandSlotCount(); ++i) {
    const auto k = static_cast<size_t>(i);
    BandGainParameters[k]->SerializeWithDefault(context, detail::NumberedName("Gain", i), 0.0);
    BandPanParameters[k]->SerializeWithDefault(context, detail::NumberedName("Pan", i), 0.0);
    for (ZOnOffParameter* flag : {BandMuteParameters[k].get(), BandBypassParameters[k].get()}) {
      bool on = flag->IsOn();
      detail::StoreFlag(context, ZXMLKey(flag->GetKey()), on, flag->GetDefault());
      if (!context.IsStoring()) flag->SetOn(on);
    }
  }
}
