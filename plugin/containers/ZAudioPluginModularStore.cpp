// The modular rack in its settings element, and its older layouts.


#include "core/ZException.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "plugin/containers/ZAudioPluginModular.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "plugin/containers/ZModuleSettingKeys.h"
#include "values/ZStoreSection.h"

namespace {

// Removes every occurrence of part (letter case as given) from text.
void RemoveAll(ZString& text, const ZString& part) {
  const int32_t length = part.Length();
  for (int32_t at = 0; at + length <= text.Length();) {
    int32_t i = 0;
    while (i < length && text[at + i] == part[i]) ++i;
    if (i == length)
      text.Erase(at, length);
    else
      ++at;
  }
}

}  // namespace

void ZAudioPluginModular::StoreLineEnabled(uint8_t& enabled, const ZStoreContext& context) {
  detail::StoreFlag(context, ZXMLKey("Enabled"), enabled, true);
}

void ZAudioPluginModular::Store(ZStoreContext& context) {
  PrepareLoad(context);
  if (!context.IsStoring()) {
    ZXMLItem* source = context.item;
    if (!source->HasSubItem(ZString("Plugins"))) {
      ZXMLItem* band = source->FindSubItem(ZString("band0"));
      if (band != nullptr && band->HasSubItem(ZString("Plugins"))) source = band;
    }
    LoadRack(*source);
    ZAudioPlugin::Store(context);
    return;
  }
  ZXMLItem& element = *context.item;
  for (int32_t line = 0; line < LineCount; ++line) {
    ZStoreSection output(context, detail::NumberedName("Output", line));
    StoreLineEnabled(LineEnabled[line], *output);
    output.RemoveIfBare();
  }
  ZXMLItem* plugins = element.GetOrAddSubItem(ZString("Plugins"));
  plugins->Clear();
  for (int32_t stage = 0; stage < StageCount; ++stage) {
    for (int32_t line = 0; line < LineCount; ++line) {
      Processor* record = Grid[static_cast<size_t>(line)][static_cast<size_t>(stage)];
      if (record == nullptr) continue;
      ZXMLItem* plugin = plugins->AddSubItem(ZString("Plugin"));
      plugin->SetAttribute(ZXMLKey("X"), ZVariant(line));
      plugin->SetAttribute(ZXMLKey("Y"), ZVariant(stage));
      record->StoreSettings(ZStoreContext{ZStoreContext::kStoring, plugin});
    }
  }
  ZAudioPlugin::Store(context);
}

void ZAudioPluginModular::LoadRack(ZXMLItem& source) {
  const auto load = [this, &source] {
    RemoveAllModules();
    ZXMLItem* plugins = source.FindSubItem(ZString("Plugins"));
    const bool foreignRack = SameText(source.GetName(), ZString("ZBeatrailsettings")) &&
                             !SameText(GetDisplayName(), ZString("ZBeatrail"));
    if (plugins == nullptr || foreignRack) {
      AddLoadMessage(ZString("Modular with incorrect settings."), GetDisplayName());
      for (int32_t line = 0; line < LineCount; ++line) LineEnabled[line] = 1;
      ImportSingleEffect(source);
      return;
    }
    for (int32_t line = 0; line < LineCount; ++line) {
      ZXMLItem* output = source.FindSubItem(detail::NumberedName("Output", line));
      if (output != nullptr)
        StoreLineEnabled(LineEnabled[line], ZStoreContext{0, output});
      else
        LineEnabled[line] = 1;
    }
    for (ZXMLItem* plugin = plugins->FirstSubItem(); plugin != nullptr;
         plugin = plugin->NextSibling()) {
      if (!SameText(plugin->GetName(), ZString("Plugin"))) continue;
      const int32_t line = plugin->GetRequiredAttribute(ZXMLKey("X")).GetInt();
      const int32_t stage = plugin->GetRequiredAttribute(ZXMLKey("Y")).GetInt();
      const ZModuleTypeEntry* type = FindStoredModuleType(*plugin);
      // Why checked: a cell outside the grid has no row or column to hold the module.
      if (type == nullptr || line < 0 || line >= LineCount || stage < 0 || stage >= StageCount)
        continue;
      CreateModule({line, stage}, *type).StoreSettings(ZStoreContext{0, plugin});
    }
  };
  LoadModuleSet(load, [this] { RemoveAllModules(); }, [this] { UpdateRouting(true); });
}

void ZAudioPluginModular::ImportSingleEffect(ZXMLItem& source) {
  ZString name = source.Root().GetName();
  if (name.Length() > 0 && name[0] == u'Z') name.Erase(0, 1);
  const ZString& display = GetDisplayName();
  const ZString own = display.Length() >= 2 ? display.Mid(1, display.Length() - 1) : ZString();
  if (SameText(name, own)) return;
  RemoveAll(name, ZString("MultiBand"));
  RemoveAll(name, ZString("settings"));
  if (name.Length() > 2 && name[name.Length() - 2] == u'M' && name[name.Length() - 1] == u'B')
    name.Erase(name.Length() - 2, 2);
  if (const ZString* alias = ImportAliases.Find(name)) name = *alias;
  const ZModuleTypeEntry* type = FindModuleTypeOrAlias(name);
  if (type == nullptr) return;
  Processor& record = CreateModule({0, 1}, *type);
  ZStoreContext loading{0, &source};
  record.Plugin->StoreState(loading);
  if (type->InputCount == 2) record.InputIndex[1] = LineCount - 1;
}
