#include "widgets/files/ZFavoriteDirectories.h"

#include "core/ZException.h"
#include "core/ZVariant.h"
#include "widgets/files/ZFavouritesFile.h"

namespace {

const ZString kDirItem("Dir");

}  // namespace

void ZFavoriteDirectories::Load(const ZString& file) {
  ZXMLItem loaded{ZString(kRootName)};
  try {
    ZFavouritesFile::Load(file, ZString(kRootName), loaded, true);
  } catch (const ZException&) {
    loaded.Clear();
    loaded.SetName(ZString(kRootName));
  }
  Read(loaded);
}

void ZFavoriteDirectories::Read(const ZXMLItem& loaded) {
  document_.Assign(loaded);
  Index();
}

void ZFavoriteDirectories::Index() {
  favorites_.clear();
  elements_.clear();
  for (ZXMLItem* item = document_.FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    if (!(item->GetName() == kDirItem)) continue;
    Favorite favorite;
    favorite.path = item->GetAttributeText(ZXMLKey("Path"), item->GetValue().ToString());
    favorite.global = item->HasAttribute(ZXMLKey("Global")) && item->GetAttribute().GetInt() != 0;
    favorites_.push_back(favorite);
    elements_.push_back(item);
  }
}

int32_t ZFavoriteDirectories::Find(const ZString& current) const {
  int32_t found = -1;
  for (size_t i = 0; i < favorites_.size(); ++i) {
    if (ZString::CompareNoCase(favorites_[i].path.Ref(), current.Ref()) == 0) found = int32_t(i);
  }
  return found;
}

std::vector<ZFavoriteDirectories::MenuEntry> ZFavoriteDirectories::MenuEntries(
    const ZString& current) const {
  std::vector<MenuEntry> entries;
  for (size_t i = 0; i < favorites_.size(); ++i) {
    const ZString& path = favorites_[i].path;
    entries.push_back({path.IsEmpty() ? ZString("default") : path, int32_t(i)});
  }
  if (!entries.empty()) entries.push_back({ZString(), -1});
  entries.push_back({Find(current) < 0 ? ZString("Create new favorite") : ZString("Delete this favorite"),
                     kCreateOrDelete});
  return entries;
}

void ZFavoriteDirectories::CreateOrDelete(const ZString& current, bool global, const ZString& file) {
  const int32_t found = Find(current);
  if (found < 0) {
    ZXMLItem& added = *document_.AddSubItem(kDirItem);
    added.SetAttribute(ZXMLKey("Path"), ZVariant(current));
    added.SetAttribute(ZXMLKey("Global"), ZVariant(static_cast<int8_t>(global ? 1 : 0)));
  } else {
    document_.RemoveSubItem(elements_[size_t(found)], false);
  }
  // The list follows the document even when the write fails.
  Index();
  ZFavouritesFile::Save(file, document_);
}
