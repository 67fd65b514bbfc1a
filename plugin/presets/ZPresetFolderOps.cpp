#include "plugin/presets/ZPresetFolderOps.h"

#include <climits>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "io/ZXMLItem.h"
#include "plugin/presets/ZPresetKeys.h"
#include "plugin/presets/ZPresetManager.h"

using namespace detail;

ZXMLItem* ZPresetFolderOps::AddFolder(ZXMLItem& folder, const ZString& name) {
  ZXMLItem* added = folder.AddSubItem(kFolderElement);
  added->SetAttribute(kFolderName, ZVariant(name));
  return added;
}

void ZPresetFolderOps::RenameFolder(ZXMLItem& folder, const ZString& name) {
  folder.SetAttribute(kFolderName, ZVariant(name));
}

int32_t ZPresetFolderOps::DeleteFolder(ZXMLItem& folder) {
  if (folder.Parent() == nullptr)
    throw ZException(ZString(), ZString("The root folder cannot be deleted."), 0);
  const int32_t presets = CountPresetsDeep(folder);
  folder.Parent()->RemoveSubItem(&folder, false);
  return presets;
}

int32_t ZPresetFolderOps::CountPresetsDeep(const ZXMLItem& element) {
  int32_t count = 0;
  for (const ZXMLItem* item = element.FirstSubItem(); item != nullptr; item = item->NextSibling())
    count += (IsPreset(*item) ? 1 : 0) + CountPresetsDeep(*item);
  return count;
}

void ZPresetFolderOps::ExportFolder(const ZXMLItem& folder, const ZString& path) {
  folder.SaveZBXToFile(path, true);
}

void ZPresetFolderOps::ReadImportFile(const ZString& path, ZXMLItem& document) {
  document.LoadFromFile(path);
}

void ZPresetFolderOps::ApplyInfoPrefix(ZXMLItem& document, const ZString& prefix) {
  if (prefix.Length() == 0) return;
  ZXMLTreeWalker walker;
  walker.Begin(document);
  while (walker.Next()) {
    ZXMLItem& item = *walker.Current();
    if (item.GetName().CompareNoCase(0, kPresetElement, 0, INT_MAX) != 0) continue;
    ZString info = prefix;
    info.Append(item.GetAttributeText(kPresetInfo, ZString()));
    info.TrimLeft();
    info.TrimRight();
    item.SetAttribute(kPresetInfo, ZVariant(info));
  }
}

int32_t ZPresetFolderOps::ImportIntoFolder(ZXMLItem& folder, const ZXMLItem& imported,
                                           ImportMode mode) {
  if (mode == ImportMode::kAdd)
    return ZPresetManager::MergeFolder(folder, imported, -1, ZPresetManager::MergeMode::kAdd);
  // Copies are made aside first so that a failing copy leaves the folder as it was.
  ZXMLItem copies;
  copies.CopySubItems(imported, nullptr);
  folder.DestroySubItems();
  while (ZXMLItem* item = copies.FirstSubItem()) {
    copies.RemoveSubItem(item, true);
    folder.AppendSubItem(item);
  }
  return CountPresetsDeep(folder);
}

ZString ZPresetFolderOps::ImportMessage(ImportMode mode, int32_t count) {
  return ZStringFormatter(mode == ImportMode::kReplace
                              ? ZString("The contents have been replaced with {0} new presets.")
                              : ZString("{0} new presets have been added."))
      .AppendInt(count)
      .GetOutput();
}
