// The plug-in's settings document: one routine writes the element or reads it back.

#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "values/ZStoreSection.h"
#include "values/ZValue.h"

namespace {

using PartList = std::vector<std::unique_ptr<ZPluginModulationPart>>;
using PartPass = void (ZPluginModulationPart::*)(const ZStoreContext&);

// One pass over the numbered elements of a section ("MultiParameter0", "LFO0", ...): a part
// without an element when loading starts afresh.
void StoreNumberedParts(const ZStoreContext& context, ZXMLItem& section, const PartList& parts,
                        const char* word, PartPass pass) {
  for (size_t k = 0; k < parts.size(); ++k) {
    ZPluginModulationPart& part = *parts[k];
    const ZString name = detail::NumberedName(word, static_cast<int32_t>(k));
    if (context.IsStoring()) {
      if (part.NeedsStoring())
        (part.*pass)(ZStoreContext{ZStoreContext::kStoring, section.GetOrAddSubItem(name)});
    } else if (ZXMLItem* element = section.FindSubItem(name)) {
      (part.*pass)(ZStoreContext{context.flags, element});
    } else {
      part.Reset();
    }
  }
}

// A part with a single element ("Arp", "ParamLock"), left out of a store when empty.
void StoreSinglePart(const ZStoreContext& context, ZPluginModulationPart& part,
                     const ZString& name) {
  ZStoreSection section(context, name);
  part.Store(*section);
  section.RemoveIfBare();
}

}  // namespace

void ZAudioPlugin::StoreState(ZStoreContext& context) {
  if ((OptionFlagsG & kCompactState) != 0)
    StoreCompact(context);
  else
    Store(context);
}

void ZAudioPlugin::Store(ZStoreContext& context) {
  ZXMLItem& element = *context.item;
  const bool storing = context.IsStoring();
  const bool preset = detail::IsPresetDocument(element);
  ZAudioPluginBase::Store(context);
  PrepareLoad(context);
  if (!IsModulationDisabled()) {
    const ZXMLKey version("Version");
    if (storing)
      element.SetAttribute(version, ZVariant(kProgramVersion));
    else
      SharedSettings->LoadedVersion =
          element.HasAttribute(version) ? element.GetAttribute().GetInt() : 0;
  }
  if (!preset) StoreGlobal(context);
  if (!IsModulationDisabled()) {
    RetainSections(context);
    detail::RunStoreSection("ZAudioPlugin::StoreMultiParameters settings", [&] {
      StoreMultiParameters(context, &ZPluginModulationPart::StoreSettings);
    });
    detail::RunStoreSection("ZAudioPlugin::StoreLFO settings",
                            [&] { StoreLFO(context, &ZPluginModulationPart::StoreSettings); });
    if (storing) {
      RebuildParameters(false);
    } else {
      OnSettingsRead();
      ZPluginEvent self{nullptr, this, nullptr};
      if (RefreshHostParameters()) ParametersChanging.ExecuteImmediately(&self);
      RebuildParameters(false);
      ParametersChanged.ExecuteImmediately(&self);
    }
    detail::RunStoreSection("ZAudioPlugin::StoreMultiParameters parameters", [&] {
      StoreMultiParameters(context, &ZPluginModulationPart::StoreParameters);
      RebuildMultiParameterDrivers();
    });
    detail::RunStoreSection("ZAudioPlugin::StoreLFO parameters",
                            [&] { StoreLFO(context, &ZPluginModulationPart::StoreParameters); });
    StoreControllers(context);
    if (Arpeggiator != nullptr) {
      detail::RunStoreSection("ZAudioPlugin::StoreArp", [&] {
        StoreSinglePart(context, *Arpeggiator, ZString("Arp"));
      });
    }
    if (ParameterLock != nullptr) {
      detail::RunStoreSection("ZAudioPlugin::StoreParamLock", [&] {
        if (!storing && preset)
          ParameterLock->ResolveTargets();
        else
          StoreSinglePart(context, *ParameterLock, ZString("ParamLock"));
      });
    }
  }
  StoreEngineOptions(context);
  if (!storing) {
    ClearAutomationEvents();
    Setup();
  }
}

void ZAudioPlugin::StoreMultiParameters(const ZStoreContext& context, PartPass pass) {
  if (MultiParameterList.empty()) return;
  ZStoreSection section(context, ZString("MultiParameters"));
  StoreNumberedParts(context, *section->item, MultiParameterList, "MultiParameter", pass);
  section.RemoveIfBare();
}

void ZAudioPlugin::RebuildMultiParameterDrivers() {
  for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList)
    part->ClearDrivers();
  for (size_t m = 0; m < MultiParameterList.size(); ++m)
    MultiParameterList[m]->RegisterDrivers(static_cast<int32_t>(m));
}

void ZAudioPlugin::StoreLFO(const ZStoreContext& context, PartPass pass) {
  if (LFOList.empty()) return;
  ZStoreSection section(context, ZString("LFOs"));
  StoreNumberedParts(context, *section->item, LFOList, "LFO", pass);
  detail::StoreFlag(*section, ZXMLKey("Enabled"), LFOsEnabled, true);
  section.RemoveIfBare();
}

void ZAudioPlugin::RetainSections(const ZStoreContext& context) {
  ZXMLItem& element = *context.item;
  const bool preset = detail::IsPresetDocument(element);
  const struct {
    const char* name;
    bool missingPart;
    bool readFromPresets;
  } sections[] = {{"MultiParameters", MultiParameterList.empty(), true},
                  {"LFOs", LFOList.empty(), true},
                  {"Arp", Arpeggiator == nullptr, true},
                  {"ParamLock", ParameterLock == nullptr, false}};
  for (const auto& section : sections) {
    if (!section.missingPart) continue;
    const ZString name = ZString::FromCString(section.name);
    if (context.IsStoring()) {
      if (const ZXMLItem* kept = RetainedSections.FindSubItem(name))
        element.AddSubItem(name)->Assign(*kept);
    } else if (!preset || section.readFromPresets) {
      RetainedSections.RemoveSubItems(name);
      if (const ZXMLItem* found = element.FindSubItem(name))
        RetainedSections.AddSubItem(name)->Assign(*found);
    }
  }
}
