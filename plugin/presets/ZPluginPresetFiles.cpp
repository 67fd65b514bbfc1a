#include "plugin/presets/ZPluginPresetFiles.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZPath.h"
#include "core/ZStringArray.h"
#include "core/ZStringFormatter.h"
#include "core/ZSystemFolders.h"
#include "io/ZFile.h"
#include "io/ZFileTypeList.h"
#include "io/ZModuleDataPath.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "plugin/base/ZSettingsLoad.h"
#include "plugin/multiparameters/ZMultiParameter.h"

namespace {

const ZString kPresetsElement("Presets");
const ZXMLKey kNameKey("name");

ZString WithExtension(const ZString& name) {
  ZString file = name;
  file.Append(ZString("."));
  file.Append(ZString(ZPluginPresetFiles::kExtension));
  return file;
}

bool HasUnit(const ZString& text, char16_t unit) {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text[i] == unit) return true;
  return false;
}

// The folders of $XDG_DATA_DIRS in order (the standard pair when it is unset or empty).
std::vector<ZString> SharedDataFolders() {
  const char* list = std::getenv("XDG_DATA_DIRS");
  const ZString text = ZString::FromUtf8(list != nullptr && *list != '\0' ? list
                                                                          : "/usr/local/share:/usr/share");
  ZStringArray pieces;
  text.Split(u':', pieces, ZString());
  std::vector<ZString> folders;
  // Relative entries are ignored, as the base-directory rules ask.
  for (const ZString& piece : pieces)
    if (piece.Length() > 0 && piece[0] == u'/') folders.push_back(piece);
  return folders;
}

}  // namespace

ZPluginPresetFiles::ZPluginPresetFiles(ZAudioPlugin& plugin, ZSettingsObject& settings)
    : plugin_(plugin), settings_(settings) {}

int32_t ZPluginPresetFiles::PublicCount() const {
  const auto count = static_cast<int32_t>(plugin_.MultiParameterList.size());
  return std::clamp(settings_.ReadInt("publicmulti", 0), 0, count);
}

std::vector<ZMultiParameter*> ZPluginPresetFiles::ScopeMultiParameters(int32_t index) const {
  std::vector<int32_t> numbers;
  if (index > 0) {
    numbers = settings_.CategoryMultiParameters[static_cast<size_t>(index - 1)];
  } else {
    for (int32_t i = 0; i < PublicCount(); ++i) numbers.push_back(i);
  }
  std::vector<ZMultiParameter*> found;
  for (const int32_t number : numbers) {
    if (number < 0 || static_cast<size_t>(number) >= plugin_.MultiParameterList.size()) continue;
    if (auto* mp = dynamic_cast<ZMultiParameter*>(plugin_.MultiParameterList[static_cast<size_t>(number)].get()))
      found.push_back(mp);
  }
  return found;
}

const std::vector<ZStoreModuleEntry>& ZPluginPresetFiles::ScopeModules(int32_t index) const {
  return index > 0 ? settings_.CategoryModules[static_cast<size_t>(index - 1)]
                   : settings_.StoreModules;
}

// --- Folders ---

ZString ZPluginPresetFiles::GetDataPath(const ZString& suffix, bool shared) const {
  ZString company = settings_.ReadText("company", ZString(kVendorName));
  company.RemoveWhitespace();
  const ZString name = settings_.ReadText("name", plugin_.GetDisplayName());
  // spelled: the registry's spelling of the id (an id matches without regard to case, a folder
  // name does not).
  const auto below = [&](const ZString& base, const ZString& spelled) {
    ZString path = CombinePath(CombinePath(base, company), name);
    if (spelled.IsEmpty()) return path;
    ZString level("@");
    level.Append(spelled);
    return CombinePathChecked(path, level);
  };
  const ZString spelled = suffix.IsEmpty()
                              ? ZString()
                              : settings_.CategoryNames[static_cast<size_t>(settings_.FindById(suffix))];
  if (shared) {
    for (const ZString& folder : SharedDataFolders())
      if (DirectoryExists(CombinePath(CombinePath(folder, company), name))) {
        const ZString path = below(folder, spelled);
        return DirectoryExists(path) ? path : ZString();
      }
    return ZString();
  }
  const ZString base =
      DocumentsFolder.IsEmpty() ? GetShellFolderPath(kFolderDocuments) : DocumentsFolder;
  // The main folder holds the scopes' folders: its first use comes first, whichever scope asks,
  // and brings the installation's copy and the product's own presets of every scope.
  const ZString main = below(base, ZString());
  if (!DirectoryExists(main)) {
    FirstUse(ZString(), main);
    // The first name is the main folder's own, whose presets its first use just wrote.
    for (size_t k = 1; k < settings_.CategoryNames.size(); ++k) Reported([&] {
      const ZString& id = settings_.CategoryNames[k];
      const ZString folder = below(base, id);
      CreatePath(folder);
      WriteFactoryPresets(id, folder);
    });
  }
  const ZString path = below(base, spelled);
  if (!DirectoryExists(path)) FirstUse(suffix, path);
  CreatePath(path);
  return path;
}

void ZPluginPresetFiles::FirstUse(const ZString& id, const ZString& folder) const {
  Reported([&] {
    const ZString source = GetDataPath(id, true);
    CreatePath(folder);
    CopyFolderRecursive(source, folder);
  });
  // Apart from the copy: a failed copy still leaves the product's own presets.
  Reported([&] {
    CreatePath(folder);
    WriteFactoryPresets(id, folder);
  });
}

void ZPluginPresetFiles::Reported(const std::function<void()>& step) const {
  try {
    step();
  } catch (const ZException& e) {
    if (ShowError)
      ShowError(e.GetMessage());
    else
      plugin_.AddLoadMessage(e.GetMessage(), plugin_.GetDisplayName());
  }
}

void ZPluginPresetFiles::WriteFactoryPresets(const ZString& id, const ZString& folder) const {
  if (FactoryPresets == nullptr) return;
  const ZXMLKey idKey("id");
  for (const ZXMLItem* scope = FactoryPresets->FirstSubItem(); scope != nullptr;
       scope = scope->NextSibling()) {
    if (scope->GetAttributeText(idKey, ZString()).CompareNoCase(0, id, 0, 2147483647) != 0) continue;
    for (const ZXMLItem* preset = scope->FirstSubItem(); preset != nullptr;
         preset = preset->NextSibling()) {
      const ZString name = preset->GetAttributeText(kNameKey, ZString());
      // A name that is no plain file name is refused here ("Invalid file name").
      const ZString file = CombinePathChecked(folder, IsPresetName(name) ? WithExtension(name) : name);
      if (FileExists(file)) continue;
      ZXMLItem document{ZString("preset")};
      document.CopyAttributes(*preset);
      document.RemoveAttribute(kNameKey);
      ZFile::ReplaceFile(file, [&document](ZStream& stream) { document.SaveText(stream, false, false); });
    }
  }
}

ZString ZPluginPresetFiles::GetCurrentPresetName(const ZString& id) const {
  const int32_t index = settings_.FindById(id);
  const std::lock_guard<std::mutex> lock(settings_.PresetLocationLock);
  return settings_.CurrentPresetName(index);
}

ZString ZPluginPresetFiles::GetCurrentSubFolder(const ZString& id) const {
  const int32_t index = settings_.FindById(id);
  const std::lock_guard<std::mutex> lock(settings_.PresetLocationLock);
  return settings_.CurrentPresetFolder(index);
}

void ZPluginPresetFiles::SetCurrentPreset(const ZString& id, const ZString& subFolder,
                                      const ZString& name) {
  const int32_t index = settings_.FindById(id);
  const std::lock_guard<std::mutex> lock(settings_.PresetLocationLock);
  settings_.CurrentPresetFolder(index) = subFolder;
  settings_.CurrentPresetName(index) = name;
}

ZString ZPluginPresetFiles::GetPresetFilePath(const ZString& subFolder, const ZString& name,
                                          const ZString& id) const {
  ZString path = GetDataPath(id, false);
  ZStringArray parts;
  subFolder.Split(u'/', parts, ZString());
  for (const ZString& part : parts) path = CombinePathChecked(path, part);
  if (!IsPresetName(name)) return CombinePathChecked(path, name);  // throws
  return CombinePathChecked(path, WithExtension(name));
}

bool ZPluginPresetFiles::IsPresetName(const ZString& name) {
  if (name.IsEmpty() || name == ZString(".") || name == ZString("..")) return false;
  return !HasUnit(name, u'/') && !HasUnit(name, u'\\') && !HasUnit(name, u'\0');
}

bool ZPluginPresetFiles::IsPresetSubFolder(const ZString& subFolder) {
  if (subFolder.IsEmpty()) return true;
  ZStringArray parts;
  subFolder.Split(u'/', parts, ZString());
  return std::all_of(parts.begin(), parts.end(), [](const ZString& part) { return IsPresetName(part); });
}

bool ZPluginPresetFiles::AdoptPresetLocation(ZString& subFolder, ZString& name) {
  // An empty name names no file: the button shows nothing until a preset is chosen.
  if (IsPresetSubFolder(subFolder) && (name.IsEmpty() || IsPresetName(name))) return true;
  const ZString text = ZStringFormatter(ZString("The preset \"{0}\" in \"{1}\" cannot be used; \"INIT\" is used instead."))
                           .AppendString(name)
                           .AppendString(subFolder)
                           .GetOutput();
  plugin_.AddLoadMessage(text, plugin_.GetDisplayName());
  subFolder = ZString();
  name = ZString(kInitName);
  return false;
}

// --- Presets ---

void ZPluginPresetFiles::StoreModules(const ZStoreContext& context,
                                  const std::vector<ZStoreModuleEntry>& modules) {
  const bool preset = detail::IsPresetDocument(*context.item);
  for (const ZStoreModuleEntry& entry : modules) {
    if ((!entry.Presets && preset) || entry.Plugin == nullptr) continue;
    ZXMLItem missing(entry.Id);
    ZXMLItem* element = context.IsStoring() ? context.item->GetOrAddSubItem(entry.Id)
                                            : context.item->FindSubItem(entry.Id);
    ZStoreContext nested{static_cast<uint8_t>(context.flags & 0x03),
                         element != nullptr ? element : &missing};
    entry.Plugin->Store(nested);
  }
}

void ZPluginPresetFiles::ApplyPreset(const ZXMLItem& element, const ZString& id) {
  ZSettingsLoad settingsLoad(plugin_, ZSettingsLoad::kUndoStep | ZSettingsLoad::kNoMerge |
                                          ZSettingsLoad::kSendValues | ZSettingsLoad::kPresetChanged);
  const bool reset = settings_.ReadInt("resetonpreset", 0) != 0;
  const int32_t index = settings_.FindById(id);
  const std::vector<ZStoreModuleEntry>& modules = ScopeModules(index);
  const std::vector<ZMultiParameter*> multiParameters = ScopeMultiParameters(index);
  std::vector<double>& row = settings_.ABValues[settings_.ABIndex];

  // What a load that fails part-way puts back: the scope's modules, values and slot row.
  ZXMLItem previous(ZString("preset"));
  previous.SetFlags(detail::IsPresetDocument(element) ? ZXMLItem::kFlagPreset : 0);
  StoreModules(ZStoreContext{ZStoreContext::kStoring, &previous}, modules);
  std::vector<double> values;
  for (const ZMultiParameter* mp : multiParameters) values.push_back(mp->Value.Current());
  const std::vector<double> previousRow = row;
  const auto load = [&] {
    // The load reads the element only: a missing module child reads as an empty one.
    StoreModules(ZStoreContext{0, const_cast<ZXMLItem*>(&element)}, modules);
    for (ZMultiParameter* mp : multiParameters) {
      // The rows hold the public multiparameters only.
      const bool inRow = static_cast<size_t>(mp->GetIndex()) < row.size();
      mp->LoadFromPreset(element, inRow ? row.data() : nullptr);
    }
    if (reset) plugin_.Restart();
  };
  const auto rollback = [&] {
    StoreModules(ZStoreContext{0, &previous}, modules);
    for (size_t i = 0; i < multiParameters.size(); ++i) {
      multiParameters[i]->ApplyCompactValue(values[i]);
      multiParameters[i]->PropagateValue(false, true);
    }
    row = previousRow;
  };
  settingsLoad.Run(load, rollback);
}

void ZPluginPresetFiles::StorePreset(ZXMLItem& element, const ZString& id) {
  const int32_t index = settings_.FindById(id);
  for (const ZMultiParameter* mp : ScopeMultiParameters(index)) mp->StoreToPreset(element);
  StoreModules(ZStoreContext{ZStoreContext::kStoring, &element}, ScopeModules(index));
  if (index != 0) return;
  ZXMLItem* presets = element.GetOrAddSubItem(kPresetsElement);
  const std::lock_guard<std::mutex> lock(settings_.PresetLocationLock);
  const std::vector<ZString>& folders = settings_.PresetFolders(settings_.ABIndex);
  const std::vector<ZString>& names = settings_.PresetNames(settings_.ABIndex);
  for (size_t i = 1; i < names.size() && i < settings_.CategoryNames.size(); ++i) {
    ZXMLItem* child = presets->GetOrAddSubItem(settings_.CategoryNames[i]);
    child->Value() = ZVariant(i < folders.size() ? folders[i] : ZString());
    child->SetAttribute(kNameKey, ZVariant(names[i]));
  }
}

void ZPluginPresetFiles::LoadPresetFile(const ZString& id) {
  const ZString path =
      GetPresetFilePath(GetCurrentSubFolder(id), GetCurrentPresetName(id), id);
  ZXMLItem document;
  {
    ZFileStream file(path, ZFileStream::kRead);
    document.LoadFromStream(file);
  }
  LoadPresetDocument(document, id);
}

void ZPluginPresetFiles::LoadPresetDocument(ZXMLItem& root, const ZString& id) {
  ZXMLItem& top = root.Root();
  top.SetFlags(static_cast<uint8_t>(top.GetFlags() | ZXMLItem::kFlagPreset));
  ApplyPreset(root, id);
  if (settings_.FindById(id) != 0) return;
  const ZXMLItem* presets = root.FindSubItem(kPresetsElement);
  const std::lock_guard<std::mutex> lock(settings_.PresetLocationLock);
  std::vector<ZString>& folders = settings_.PresetFolders(settings_.ABIndex);
  std::vector<ZString>& names = settings_.PresetNames(settings_.ABIndex);
  for (size_t i = 1; i < names.size() && i < folders.size() && i < settings_.CategoryNames.size();
       ++i) {
    const ZXMLItem* child = presets != nullptr ? presets->FindSubItem(settings_.CategoryNames[i]) : nullptr;
    ZString folder = child != nullptr ? child->GetValue().ToString() : ZString();
    ZString name = child != nullptr ? child->GetAttributeText(kNameKey, ZString()) : ZString();
    if (name.IsEmpty()) name = ZString(kInitName);
    AdoptPresetLocation(folder, name);
    folders[i] = folder;
    names[i] = name;
  }
}

void ZPluginPresetFiles::SavePresetFile(const ZString& subFolder, const ZString& name,
                                    const ZString& id) {
  const ZString path = GetPresetFilePath(subFolder, name, id);
  ZXMLItem root(ZString("preset"));
  root.SetFlags(static_cast<uint8_t>(root.GetFlags() | ZXMLItem::kFlagPreset));
  StorePreset(root, id);
  CreatePath(ExtractDirectory(path));
  ZFile::ReplaceFile(path, [&root](ZStream& stream) { root.SaveText(stream, false, false); });
  SetCurrentPreset(id, subFolder, name);
}

std::vector<ZString> ZPluginPresetFiles::ListPresetPaths(const ZString& id) const {
  const ZString folder = GetDataPath(id, false);
  ZFileTypeList filter;
  filter.Add(ZString("Presets"), ZString(kExtension));
  ZStringArray found;
  ZFile::GetFileList(false, true, folder, folder, true, found, &filter, nullptr);
  std::vector<ZString> paths(found.begin(), found.end());
  // Files in the folder itself first; each group keeps the listing's natural order.
  std::stable_partition(paths.begin(), paths.end(),
                        [](const ZString& path) { return !HasUnit(path, u'/'); });
  if (settings_.FindById(id) == 0)
    std::erase_if(paths, [](const ZString& path) { return HasUnit(path, u'@'); });
  return paths;
}

void ZPluginPresetFiles::StepPreset(int32_t step, const ZString& id) {
  const std::vector<ZString> paths = ListPresetPaths(id);
  if (paths.empty()) return;
  const ZString current =
      CombinePath(GetCurrentSubFolder(id), WithExtension(GetCurrentPresetName(id)));
  const auto n = static_cast<int64_t>(paths.size());
  int64_t chosen = 0;
  for (int64_t k = 0; k < n; ++k)
    if (paths[static_cast<size_t>(k)].CompareNoCase(0, current, 0, INT32_MAX) == 0) {
      chosen = ((k + step) % n + n) % n;
      break;
    }
  const ZString& path = paths[static_cast<size_t>(chosen)];
  SetCurrentPreset(id, ExtractDirectory(path), GetFileTitle(path));
  LoadPresetFile(id);
}

void ZPluginPresetFiles::RandomizeScope(const ZString& id, bool variation) {
  plugin_.UndoStoreSettings(true);
  for (ZMultiParameter* mp : ScopeMultiParameters(settings_.FindById(id))) mp->Randomize(variation);
}
