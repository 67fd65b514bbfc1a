#include "plugin/presets/ZPresetManagerPluginGroupBase.h"

#include <memory>

#include "core/ZException.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZSettingsLoad.h"
#include "plugin/parameters/ZParameterClasses.h"

namespace {

ZAudioPluginBase* OwnerPlugin(const ZPresetSelectorParameter& header) {
  return dynamic_cast<ZAudioPluginBase*>(header.GetOwner());
}

}  // namespace

ZPresetManagerPluginGroupBase::ZPresetManagerPluginGroupBase(ZPresetSelectorParameter& header,
                                                             const ZString& folderName, int32_t number)
    : target_(header, number) {
  SetFolder(&target_, folderName, nullptr, ZString());
}

ZPresetManagerPluginGroupBase& ZPresetManagerPluginGroupBase::Create(ZPresetSelectorParameter& header,
                                                                     const ZString& folderName,
                                                                     int32_t number) {
  auto manager = std::make_unique<ZPresetManagerPluginGroupBase>(header, folderName, number);
  ZPresetManagerPluginGroupBase& created = *manager;
  header.SetPresetManager(std::move(manager));
  return created;
}

bool ZPresetManagerPluginGroupBase::Target::StorePreset(ZXMLItem& node, int32_t index, ZControl* parent,
                                                        bool silent, const ZString& proposedName) {
  ZAudioPluginBase* plugin = OwnerPlugin(header_);
  if (plugin == nullptr) return false;
  if (!EditNewPresetInfo(node, index, parent, silent, proposedName)) return false;
  ZStoreContext context{ZStoreContext::kStoring, &node};
  return plugin->StoreParameterGroup(&header_, context);
}

bool ZPresetManagerPluginGroupBase::Target::LoadPreset(ZXMLItem& node, ZControl*) {
  ZAudioPluginBase* plugin = OwnerPlugin(header_);
  if (plugin == nullptr) return false;
  bool loaded = false;
  try {
    ZSettingsLoad settingsLoad(*plugin, ZSettingsLoad::kUndoStep);
    // What a load that fails part-way puts back.
    ZXMLItem previous(node.GetName());
    ZStoreContext before{ZStoreContext::kStoring, &previous};
    plugin->StoreParameterGroup(&header_, before);
    const auto load = [&](ZXMLItem& from) {
      ZStoreContext context{0, &from};
      return plugin->StoreParameterGroup(&header_, context);
    };
    settingsLoad.Run([&] { loaded = load(node); }, [&] { load(previous); });
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZPresetManagerPluginGroupBase::LoadPreset"));
  }
  // The hooks follow whatever the outcome: the editor shows the group as it now is.
  plugin->OnSettingsLoaded();
  plugin->RefreshEditorIfPending();
  return loaded;
}
