// The product's host state and presets: its own keys, the settings of the modules its
// configuration names and the A/B rows of the public multiparameter values.

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZStringFormatter.h"
#include "core/ZStringScanner.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "product/CustomPlugin.h"
#include "product/ZUnknownStateParts.h"
#include "values/ZValue.h"

namespace {

// A text attribute, written when not empty; a load empties the text when it is absent.
void StoreProductText(const ZStoreContext& context, const ZString& key, ZString& text) {
  const ZXMLKey attribute(key);
  if (context.IsStoring()) {
    if (text.Length() > 0) context.item->SetAttribute(attribute, ZVariant(text));
  } else {
    text =
        context.item->HasAttribute(attribute) ? context.item->GetAttribute().ToString() : ZString();
  }
}

// A multiparameter's links as its element holds them, and that element's bytes.
std::vector<uint8_t> StoredLinks(ZPluginModulationPart& part, ZXMLItem& element) {
  part.StoreParameters(ZStoreContext{ZStoreContext::kStoring, &element});
  ZMemoryStream stream;
  element.SaveZBX(stream, false);
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

ZString KeyWithSuffix(const char* key, const ZString& suffix) {
  ZString text = ZString::FromCString(key);
  text.Append(suffix);
  return text;
}

}  // namespace

void CustomPlugin::Store(ZStoreContext& context) {
  try {
    StoreProductKeys(context);
    StorePresetKeys(context);
    StoreModuleSettings(context);
    // Before the values, which a load pushes through the links.
    StoreMultiParameterLinks(context);
    if (context.IsStoring()) CaptureABSlot();
    StoreABRows(context);
    // An aside of only what a load changes before the values are pushed puts back a load that
    // never pushed them.
    const bool restoringEarlyRefusal = LoadSnapshotAside && !RackAside.CoversAll();
    if (!context.IsStoring() && !restoringEarlyRefusal)
      ApplyABRow(false, detail::IsPresetDocument(*context.item));
    // Stored ahead of the rack's settings, which a host's save streams last; loaded after them,
    // over the parameters they set.
    if (context.IsStoring()) StoreRackModuleData(context);
    StoreRackSettings(context);
    if (!context.IsStoring()) StoreRackModuleData(context);
    Settings->ABInitialised = true;
  } catch (const ZException&) {
    // A load that stopped part-way is no success: the locked load puts the previous state
    // back. A store keeps what it wrote.
    if (!context.IsStoring()) throw;
  } catch (...) {
    ZReportSystemException(ZString("CustomPlugin::Store"));
  }
}

void CustomPlugin::StoreProductKeys(ZStoreContext& context) {
  bool bypassed = Bypass.IsOn();
  detail::StoreFlag(context, ZXMLKey("Bypass"), bypassed, false);
  if (!context.IsStoring()) SetBypass(bypassed);

  ZSettingsObject& settings = *Settings;
  int32_t oversampling = settings.Oversampling;
  detail::StoreNumber(context, ZXMLKey("Oversampling"), oversampling, 0);
  if (!context.IsStoring()) {
    oversampling = std::clamp(oversampling, 0, settings.MaxOversampling);
    settings.Oversampling = oversampling;
    // In force with the next set-up; the load's own set-up reports the latency.
    OversamplingNormal.GetValue().SetIndex(
        detail::OversamplingIndexOfFactor(int32_t{1} << oversampling));
  }

  {
    const std::lock_guard<std::mutex> lock(settings.PresetLocationLock);
    detail::StoreFlag(context, ZXMLKey("AB"), settings.ABIndex, false);
  }
  settings.SyncABSwitches();

  if (!ResizableEditor) return;
  const ZXMLKey editorSize("EditorSize2");
  if (context.IsStoring()) {
    context.item->SetAttribute(editorSize, ZVariant(ZStringFormatter(ZString("{0.6},{1.6}"))
                                                        .AppendInt(EditorWidth)
                                                        .AppendInt(EditorHeight)
                                                        .GetOutput()));
  } else if (context.item->HasAttribute(editorSize)) {
    const ZString text = context.item->GetAttribute().ToString();
    int32_t width = 0;
    int32_t height = 0;
    // The two numbers become the stored size as they are: 0 stands for none, so "0,0" puts the
    // editor back to its own size, and only the editor's opening skips a size below 1.
    if (ZStringScanner(ZString("{0},{1}"), text).GetInt(width).GetInt(height).GetCount() == 2 ||
        ZStringScanner(ZString("{0};{1}"), text).GetInt(width).GetInt(height).GetCount() == 2) {
      EditorWidth = width;
      EditorHeight = height;
    }
  }
}

void CustomPlugin::StorePresetKeys(ZStoreContext& context) {
  ZSettingsObject& settings = *Settings;
  const bool presetFolders = settings.ReadInt("presetfolders", 1) != 0;
  // The editor may be painting the names meanwhile.
  const std::lock_guard<std::mutex> lock(settings.PresetLocationLock);
  for (size_t k = 0; k < settings.CategoryNames.size(); ++k) {
    const ZString suffix = k == 0 ? ZString() : settings.CategoryNames[k];
    if (presetFolders) {
      StoreProductText(context, KeyWithSuffix("PresetFolderA", suffix), settings.PresetFoldersA[k]);
      StoreProductText(context, KeyWithSuffix("PresetFolderB", suffix), settings.PresetFoldersB[k]);
    }
    StoreProductText(context, KeyWithSuffix("PresetNameA", suffix), settings.PresetNamesA[k]);
    StoreProductText(context, KeyWithSuffix("PresetNameB", suffix), settings.PresetNamesB[k]);
    if (context.IsStoring()) continue;
    // The state names files to read and write later: only plain parts are taken.
    Presets->AdoptPresetLocation(settings.PresetFoldersA[k], settings.PresetNamesA[k]);
    Presets->AdoptPresetLocation(settings.PresetFoldersB[k], settings.PresetNamesB[k]);
  }
}

void CustomPlugin::StoreModuleSettings(ZStoreContext& context) {
  Presets->StoreModules(context, Settings->StoreModules);
}

void CustomPlugin::CaptureBaselineLinks() {
  BaselineLinks.clear();
  for (size_t k = 0; k < MultiParameterList.size(); ++k) {
    auto element = std::make_unique<ZXMLItem>(detail::NumberedName("MultiParameter",
                                                                   static_cast<int32_t>(k)));
    std::vector<uint8_t> bytes = StoredLinks(*MultiParameterList[k], *element);
    BaselineLinks.emplace_back(std::move(element), std::move(bytes));
  }
}

void CustomPlugin::StoreMultiParameterLinks(ZStoreContext& context) {
  if (detail::IsPresetDocument(*context.item)) return;
  const ZString name("Links");
  const size_t count = std::min(MultiParameterList.size(), BaselineLinks.size());
  if (context.IsStoring()) {
    ZXMLItem* section = context.item->GetOrAddSubItem(name);
    for (size_t k = 0; k < count; ++k) {
      ZXMLItem element(BaselineLinks[k].first->GetName());
      if (StoredLinks(*MultiParameterList[k], element) != BaselineLinks[k].second)
        section->AddSubItem(element.GetName())->Assign(element);
    }
    if (section->SubItemCount() == 0) context.item->RemoveSubItem(section, false);
    return;
  }
  const ZXMLItem* section = context.item->FindSubItem(name);
  bool changed = false;
  for (size_t k = 0; k < count; ++k) {
    ZPluginModulationPart& part = *MultiParameterList[k];
    const ZXMLItem* stored =
        section != nullptr ? section->FindSubItem(BaselineLinks[k].first->GetName()) : nullptr;
    // The load reads a copy: it never changes the document it reads.
    ZXMLItem element(BaselineLinks[k].first->GetName());
    if (stored != nullptr) {
      element.Assign(*stored);
    } else {
      ZXMLItem current(element.GetName());
      if (StoredLinks(part, current) == BaselineLinks[k].second) continue;
      element.Assign(*BaselineLinks[k].first);
    }
    part.StoreParameters(ZStoreContext{static_cast<uint8_t>(context.flags & 0x03), &element});
    changed = true;
  }
  if (!changed) return;
  for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList)
    part->ClearDrivers();
  for (size_t k = 0; k < MultiParameterList.size(); ++k)
    MultiParameterList[k]->RegisterDrivers(static_cast<int32_t>(k));
}

void CustomPlugin::StoreABRows(ZStoreContext& context) {
  const char* names[2] = {"a", "b"};
  for (int row = 0; row < 2; ++row) {
    std::vector<double>& values = Settings->ABValues[row];
    const auto bytes = static_cast<int64_t>(values.size() * sizeof(double));
    const ZString name = ZString::FromCString(names[row]);
    if (context.IsStoring()) {
      context.item->GetOrAddSubItem(name)->SetValueBytes(values.data(), bytes, true);
      continue;
    }
    const ZXMLItem* item = context.item->FindSubItem(name);
    const int64_t read =
        item != nullptr && bytes > 0 ? item->ReadValueBytes(values.data(), bytes, true, 1) : 0;
    FillABRow(values, static_cast<size_t>(read) / sizeof(double));
  }
}

void CustomPlugin::StoreLock(ZStoreContext& context, bool resetUndo, bool notify) {
  if (context.IsStoring()) {
    // A saved state or preset holds what the user or the host set: a glide under way ends
    // here, so that the instance sounds from now on as the state loads. An undo step, stored
    // while a control is dragged, leaves the glides alone.
    for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList)
      part->SettleForStore();
    ZQuadrex1::StoreLock(context, resetUndo, notify);
    return;
  }
  // What the outermost load would put back is of no use once it has ended.
  struct Release {
    CustomPlugin& plugin;
    ~Release() {
      if (plugin.LoadNesting == 0) plugin.RackAside.Clear();
    }
  } release{*this};
  if (detail::IsPresetDocument(*context.item)) {
    ZQuadrex1::StoreLock(context, resetUndo, notify);
    return;
  }
  // Checking the element and finding its settings in the list changes nothing the blocks use.
  // A damaged element fails the load under the locks, as it always did.
  try {
    RackReading =
        RackSettings.Read(*this, RackExclusion(), context.item->FindSubItem(ZString("Rack")));
  } catch (const ZException&) {
    RackReading.reset();
  }
  // The reading points into this document: it never outlives the load.
  struct Forget {
    std::unique_ptr<ZRackSettings::Reading>& reading;
    ~Forget() { reading.reset(); }
  } forget{RackReading};
  ZQuadrex1::StoreLock(context, resetUndo, notify);
  if (LoadNesting == 0) ReportUnknownParts(*context.item);
}

void CustomPlugin::ReportUnknownParts(const ZXMLItem& loaded) {
  // What this version writes of the settings just loaded is what it knows of them.
  ZXMLItem stored(loaded.GetName());
  ZStoreContext storing{ZStoreContext::kStoring, &stored};
  ZQuadrex1::StoreLock(storing, true, true);
  // The keys a store writes only when they differ from their defaults, and the rack's element,
  // left out when it holds nothing.
  const ZSettingsObject& settings = *Settings;
  const auto optional = [&settings](const ZString& name) {
    for (const char* key : {"Bypass", "Oversampling", "AB", "EditorSize2", "Rack", "Modules"})
      if (name.CompareNoCase(0, ZString::FromCString(key), 0, INT_MAX) == 0) return true;
    for (const ZString& category : settings.CategoryNames)
      for (const char* key : {"PresetFolderA", "PresetFolderB", "PresetNameA", "PresetNameB"}) {
        const ZString suffixed = KeyWithSuffix(key, &category == &settings.CategoryNames[0]
                                                        ? ZString()
                                                        : category);
        if (name.CompareNoCase(0, suffixed, 0, INT_MAX) == 0) return true;
      }
    return false;
  };
  const std::vector<ZString> parts = UnknownStateParts(loaded, stored, optional);
  if (parts.empty()) return;
  ZString list;
  for (const ZString& part : parts) {
    if (!list.IsEmpty()) list.Append(ZString(", "));
    list.Append(part);
  }
  AddLoadMessage(ZStringFormatter(ZString("The settings hold parts this version does not know: "
                                          "{0}. They were not loaded, and a save does not keep "
                                          "them."))
                     .AppendString(list)
                     .GetOutput(),
                 GetDisplayName());
  ReportLoadMessages();
}

ZRackSettings::Exclusion CustomPlugin::RackExclusion() const {
  // A listing asks it of every entry of the host list: the multiparameters' values, which stay
  // for the plug-in's life, sorted once.
  std::vector<const ZParameter*> values;
  values.reserve(MultiParameterList.size());
  for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList)
    values.push_back(part->GetValueParameter());
  std::sort(values.begin(), values.end());
  return [this, values = std::move(values)](const ZParameter& parameter) {
    return std::binary_search(values.begin(), values.end(), &parameter) ||
           IsStandardControl(parameter);
  };
}

void CustomPlugin::StoreRackSettings(ZStoreContext& context) {
  if (detail::IsPresetDocument(*context.item)) return;
  const ZRackSettings::Exclusion excluded = RackExclusion();
  const ZString name("Rack");
  if (context.IsStoring()) {
    // The state before a load: only that load reads it, so it needs no document form.
    if (LoadSnapshotAside) {
      // A load whose rack element holds plain values alone, read whole, can be refused only
      // before the public controls' values are pushed, which leaves all others as they were.
      ZRackSettings::OwnerExclusion untouched;
      if (RackReading != nullptr && RackReading->HoldsPlainValues())
        untouched = [this](const ZParameterOwner* owner) { return !IsLoadedBeforeRack(owner); };
      RackSettings.StoreAside(*this, excluded, RackAside, std::move(untouched));
      return;
    }
    ZXMLItem* element = context.item->GetOrAddSubItem(name);
    // The element is the last of a host's state: it may be compressed while it is built.
    RackSettings.Store(*this, excluded, *element, context.streamedSave);
    if (element->SubItemCount() == 0) context.item->RemoveSubItem(element, false);
    return;
  }
  ZXMLItem aside(name);
  const ZXMLItem* element = context.item->FindSubItem(name);
  if (LoadSnapshotAside) {
    ZRackSettings::WriteAside(RackAside, aside);
    element = aside.SubItemCount() > 0 ? &aside : nullptr;
  }
  const ZRackSettings::OwnerExclusion untouched =
      LoadSnapshotAside ? RackAside.Untouched() : ZRackSettings::OwnerExclusion();
  const std::vector<ZString> unknown =
      RackSettings.Load(*this, excluded, element, std::move(RackReading), untouched);
  for (const ZString& id : unknown) {
    const ZString text = ZStringFormatter(ZString("The rack has no parameter '{0}'."))
                             .AppendString(id)
                             .GetOutput();
    AddLoadMessage(text, GetDisplayName());
  }
}

void CustomPlugin::StoreRackModuleData(ZStoreContext& context) {
  if (detail::IsPresetDocument(*context.item)) return;
  const ZString name("Modules");
  if (!context.IsStoring()) {
    for (const ZString& problem : RackModuleData.Load(*this, context.item->FindSubItem(name)))
      AddLoadMessage(problem, GetDisplayName());
    return;
  }
  ZXMLItem* element = context.item->GetOrAddSubItem(name);
  RackModuleData.Store(*this, *element);
  if (element->SubItemCount() == 0) context.item->RemoveSubItem(element, false);
}

bool CustomPlugin::IsKeptOutsideRack(const ZParameter& parameter) const {
  // The product's modulators keep their settings without keys as well: the rack holds those.
  return IsMultiParameterValue(parameter) || IsStandardControl(parameter);
}

bool CustomPlugin::IsStandardControl(const ZParameter& parameter) const {
  return &parameter == &Bypass || &parameter == &OversamplingNormal ||
         &parameter == &OversamplingOffline || &parameter == &HQOversampling;
}

bool CustomPlugin::IsLoadedBeforeRack(const ZParameterOwner* owner) const {
  const auto* module = dynamic_cast<const ZAudioPlugin*>(owner);
  // An owner outside the modules is taken as changed.
  if (module == nullptr || module == this) return true;
  for (; module != nullptr && module != this; module = module->Parent)
    for (const ZStoreModuleEntry& entry : Settings->StoreModules)
      if (entry.Plugin == module) return true;
  return false;
}

bool CustomPlugin::IsMultiParameterValue(const ZParameter& parameter) const {
  return std::any_of(MultiParameterList.begin(), MultiParameterList.end(),
                     [&parameter](const std::unique_ptr<ZPluginModulationPart>& part) {
                       return part->GetValueParameter() == &parameter;
                     });
}

void CustomPlugin::FillABRow(std::vector<double>& row, size_t from) {
  for (size_t i = from; i < row.size(); ++i)
    row[i] = i < MultiParameterList.size() ? MultiParameterList[i]->GetCurrentValue() : 0.0;
}
