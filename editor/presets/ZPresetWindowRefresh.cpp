// The Presets window's refresh: folder captions with counts made in one walk of the database,
// the tree's rebuild, the preset list (favourites, search, sorting, duplicate names), the
// buttons' states, the information field and the current preset.

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "editor/presets/ZPresetListBox.h"
#include "editor/presets/ZPresetTreeList.h"
#include "editor/presets/ZPresetWindow.h"
#include "gui/ZButtonBase.h"
#include "gui/ZControlDrawer.h"
#include "gui/ZMarkupText.h"
#include "gui/ZNameSet.h"
#include "io/ZSearchQuery.h"
#include "io/ZXMLItem.h"
#include "plugin/presets/ZPresetFolderNode.h"
#include "plugin/presets/ZPresetKeys.h"
#include "plugin/presets/ZPresetManager.h"
#include "widgets/presets/ZPresetBar.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/dialogs/ZMessageDialog.h"

using namespace detail;

namespace {

constexpr int32_t kHeartIcon = 109;
constexpr int32_t kColumnPadding = 10;

using FolderCounts = std::unordered_map<const ZXMLItem*, ZPresetWindow::Counts>;

// What the search matches for a preset: its name, one space, its information.
ZString PresetText(const ZXMLItem& preset) {
  ZString text = preset.GetAttributeText(kPresetName, ZString());
  text.Append(u' ');
  text.Append(preset.GetAttributeText(kPresetInfo, ZString()));
  return text;
}

// The counts below item; those of every folder on the way (and of item) go into folders, the
// presets the query matches into matched.
ZPresetWindow::Counts CountBelow(const ZXMLItem& item, const ZSearchQuery* query,
                                 FolderCounts* folders, ZPresetWindow::PresetSet* matched) {
  ZPresetWindow::Counts counts;
  for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (IsPreset(*sub)) {
      ++counts.total;
      if (query == nullptr) {
        ++counts.matching;
      } else if (query->Matches(PresetText(*sub))) {
        ++counts.matching;
        if (matched != nullptr) matched->insert(sub);
      }
    }
    if (sub->FirstSubItem() == nullptr) continue;
    const ZPresetWindow::Counts below = CountBelow(*sub, query, folders, matched);
    counts.total += below.total;
    counts.matching += below.matching;
  }
  if (folders != nullptr && (IsFolder(item) || item.Parent() == nullptr)) (*folders)[&item] = counts;
  return counts;
}

ZPresetWindow::Counts Lookup(const FolderCounts& folders, const ZXMLItem* folder) {
  const auto found = folders.find(folder);
  return found != folders.end() ? found->second : ZPresetWindow::Counts{};
}

void CaptionFolder(ZPresetFolderItem& item, const FolderCounts& folders, bool filtered) {
  const ZString shown = item.GetParent() == nullptr ? ZString("Root") : item.name;
  ZPresetWindow::Counts counts = Lookup(folders, item.folder);
  if (item.folder != nullptr && item.folder->Parent() == nullptr) {
    // The randomizer's folders have no item: their presets are not counted at the root.
    for (const char* name : {"Randomizer", "Randomizer Multi"}) {
      const ZXMLItem* rules =
          item.folder->FindSubItemByAttribute(kFolderElement, ZString("Name"), ZVariant(ZString::FromUtf8(name)));
      if (rules == nullptr) continue;
      const ZPresetWindow::Counts taken = Lookup(folders, rules);
      counts.total -= taken.total;
      counts.matching -= taken.matching;
    }
  }
  item.counts = counts;
  item.filtered = filtered;
  ZCaptionRef caption;
  ZCaption& made = caption.Modify();
  made.TextFlags = static_cast<uint8_t>(made.TextFlags | ZCaption::kSingleLine);
  made.SetMarkup(ZPresetWindow::FolderCaption(shown, counts, filtered));
  made.Alignment = ZCaption::kAlignLeft;
  // The identifier of the item in the stored tree state.
  made.Text = shown;
  item.caption = std::move(caption);
  for (int32_t i = 0; i < item.ChildCount(); ++i) {
    CaptionFolder(static_cast<ZPresetFolderItem&>(*item.GetChild(i)), folders, filtered);
  }
}

// Names listed so far, ASCII case ignored: 32 sorted buckets.
class NameSet {
 public:
  bool Contains(const ZString& name) const { return Bucket(name).Contains(name); }
  void Insert(const ZString& name) { Bucket(name).Insert(name); }

 private:
  ZNameSet& Bucket(const ZString& name) const {
    uint32_t hash = 0;
    for (int32_t i = 0; i < name.Length(); ++i) {
      char16_t c = name[i];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
      hash = hash * 31u + c;
    }
    return buckets_[hash % buckets_.size()];
  }
  mutable std::array<ZNameSet, 32> buckets_;
};

// The search text as the query reads it: every space separates words.
ZString QueryText(const ZString& search) {
  ZString text = search;
  text.ReplaceChar(u' ', u'&');
  return text;
}

}  // namespace

ZString ZPresetWindow::FolderCaption(const ZString& name, const Counts& counts, bool filtered) {
  const ZString escaped = EscapeMarkupText(name);
  if (filtered) {
    return ZStringFormatter("<p singleline=1>{0} <alpha value=120><i>({1} of {2})")
        .AppendString(escaped)
        .AppendInt(counts.matching)
        .AppendInt(counts.total)
        .GetOutput();
  }
  return ZStringFormatter("<p singleline=1>{0} <alpha value=120><i>({1})")
      .AppendString(escaped)
      .AppendInt(counts.total)
      .GetOutput();
}

ZPresetWindow::Counts ZPresetWindow::CountFolderPresets(const ZXMLItem& folder,
                                                        const ZSearchQuery* query) {
  return CountBelow(folder, query, nullptr, nullptr);
}

void ZPresetWindow::UpdateFolderCaptions(ZPresetFolderItem& item, const ZSearchQuery* query) {
  CaptionFolders(item, query, nullptr);
}

void ZPresetWindow::CaptionFolders(ZPresetFolderItem& item, const ZSearchQuery* query,
                                   PresetSet* matched) {
  if (item.folder == nullptr) return;
  FolderCounts folders;
  CountBelow(*item.folder, query, &folders, matched);
  CaptionFolder(item, folders, query != nullptr);
}

ZPresetFolderItem* ZPresetWindow::FindFolderItem(ZPresetFolderItem& start, const ZXMLItem& folder) {
  if (start.folder == &folder) return &start;
  for (int32_t i = 0; i < start.ChildCount(); ++i) {
    if (ZPresetFolderItem* found =
            FindFolderItem(static_cast<ZPresetFolderItem&>(*start.GetChild(i)), folder))
      return found;
  }
  return nullptr;
}

void ZPresetWindow::RebuildTree() {
  ZXMLItem& database = manager_.GetDatabase();
  ZPresetFolderNode nodes;
  nodes.Build(database);
  auto root = std::make_unique<ZPresetFolderItem>();
  root->AddChildren(nodes);
  root->folder = &database;
  treeGeneration_ = manager_.GetGeneration();
  // The old items point into the old database: none may outlive the swap.
  selectedFolder_ = nullptr;
  rootFolder_ = root.release();
  tree_->SetRootItem(rootFolder_);  // the tree owns it and deletes the old one
  if (autoOpen != 0) tree_->SetChildrenOpen(rootFolder_, false);
  tree_->RebuildRows();
  Refresh();
}

// --- Refresh ---

void ZPresetWindow::Refresh() {
  // The database was read again behind the window's back: its items point at freed elements.
  if (manager_.GetGeneration() != treeGeneration_) return RebuildTree();
  Invalidate();
  const int32_t remembered = list_->GetCurrentIndex();
  list_->SetModel(new ZListItemArray(true), true);
  tree_->SetTreeFlag(ZTreeControl::kOpenOnSelect, autoOpen != 0);
  ZPresetFolderItem& folder = CurrentFolder();
  selectedFolder_ = &folder;
  if (tree_->Selected() == nullptr) {
    tree_->SelectItem(folder);
    tree_->Invalidate();
  }

  const ZString searchText = search_ != nullptr ? search_->GetText() : ZString();
  ZSearchQuery query;
  const ZSearchQuery* filter = nullptr;
  if (searchText.Length() > 0) {
    query.Parse(QueryText(searchText));
    filter = &query;
  }
  // The matches live only as long as the query.
  struct ForgetMatches {
    ZPresetWindow& window;
    ~ForgetMatches() {
      window.matchesFor_ = nullptr;
      window.searchMatches_.clear();
    }
  } forget{*this};
  CaptionFolders(*rootFolder_, filter, &searchMatches_);
  matchesFor_ = filter;

  const bool deep = filter != nullptr || (autoOpen != 0 && &folder != rootFolder_);
  const int32_t renamed = FillPresetList(*folder.folder, deep, deep ? filter : nullptr);
  const bool withSubFolders = deep && folder.folder->FindSubItem(kFolderElement) != nullptr;
  if (renamed > 0 && manager_.IsConfigured() && !renamesUnsaved_) {
    // Saved after this refresh returns: a save error must not escape from a repaint.
    renamesUnsaved_ = true;
    saveEvent_.Post(&ZEventQueue::Global(), ZControlEventPayload{nullptr, this, nullptr});
  }

  list_->options |= ZListBox::kComputeColumnCount;
  list_->SetSelection(std::clamp(remembered, 0, std::max(list_->GetCount() - 1, 0)), false);
  // Rows of a sorted, searched or favourites-only list are no positions in the folder.
  plainView_ = !withSubFolders && filter == nullptr && favouritesOnly == 0 && sorted == 0;
  if (!plainView_) {
    list_->options &= static_cast<uint8_t>(~ZListBox::kItemsMovable);
  } else {
    list_->options |= ZListBox::kItemsMovable;
  }
  list_->Actualise();
  UpdateButtons(list_->GetCount() > 0);
  ShowPresetInfo();
}

void ZPresetWindow::UpdateButtons(bool anyPreset) {
  const ZPresetFolderItem& folder = *selectedFolder_;
  const bool exchange =
      folder.GetParent() != nullptr &&
      ZString::CompareNoCase(folder.name.Ref(), ZString("ONLINE EXCHANGE").Ref()) == 0;
  const bool belowRoot = &folder != rootFolder_;
  const struct {
    ZButton* button;
    bool enabled;
  } rules[] = {{folderAdd, !exchange},      {importButton, !exchange},  {folderRename, belowRoot},
               {folderDelete, belowRoot},   {loadButton, anyPreset},    {presetRename, anyPreset},
               {replaceButton, anyPreset},  {presetDelete, anyPreset},  {submitButton, anyPreset}};
  for (const auto& rule : rules) {
    if (rule.button != nullptr) rule.button->SetEnabled(rule.enabled);
  }
}

int32_t ZPresetWindow::FillPresetList(ZXMLItem& folder, bool deep, const ZSearchQuery* query) {
  std::vector<ZXMLItem*> presets;
  if (deep) {
    ZXMLTreeWalker walker;
    walker.Begin(folder);
    while (walker.Next()) {
      if (IsPreset(*walker.Current())) presets.push_back(walker.Current());
    }
  } else {
    ZXMLSubItemIterator children;
    children.Begin(folder, kPresetElement);
    while (children.Next()) presets.push_back(children.Current());
  }

  const ZPresetTarget fallback;
  const ZPresetTarget& target = manager_.GetTarget() != nullptr ? *manager_.GetTarget() : fallback;
  const std::unique_ptr<ZControlDrawer> drawer = ZControlDrawer::ForMeasuring(*list_);
  const bool names = namesFlag_ != 0;
  // Names are made unique only in a plain listing.
  const bool unique = names && query == nullptr && autoOpen == 0;
  NameSet seen;
  int32_t renamed = 0;
  int32_t widest = 0;
  std::vector<std::unique_ptr<ZPresetListItem>> rows;
  for (ZXMLItem* preset : presets) {
    if (favouritesOnly != 0 && preset->Attributes().Find(kFavourite) == nullptr) continue;
    if (names && query != nullptr && !Matches(*query, *preset)) continue;
    if (unique) {
      ZString name = preset->GetAttributeText(kPresetName, ZString());
      if (seen.Contains(name)) {
        for (int32_t step = 0; step < kMaxRenames && seen.Contains(name); ++step) {
          name = NextDuplicateName(name);
        }
        preset->SetAttribute(kPresetName, ZVariant(name));
        ++renamed;
      }
      seen.Insert(name);
    }
    ZString text;
    std::unique_ptr<ZXMLItem> expanded;
    ZXMLItem* shown = preset;
    if (target.NeedsExpandedPreset() && preset->Attributes().Find(kCompressed) != nullptr) {
      expanded = std::make_unique<ZXMLItem>();
      ZPresetManager::ExpandPreset(*preset, *expanded);
      shown = expanded.get();
    }
    if (!target.GetPresetCaption(*shown, text)) continue;
    ZCaptionRef caption = ZCaptionRef::FromString(text, ZCaption::kDefaultTextFlags);
    if (names && preset->Attributes().Find(kFavourite) != nullptr) caption.Modify().SetStdIcon(kHeartIcon);
    int32_t width = 0;
    int32_t height = 0;
    ZCaption::MeasureSize(caption, *drawer, width, height);
    widest = std::max(widest, width);
    caption.Modify().TextFlags |= ZCaption::kSingleLine;
    rows.push_back(std::make_unique<ZPresetListItem>(std::move(caption), *preset));
  }
  list_->columnWidth = widest + kColumnPadding;
  if (sorted != 0) {
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return ZString::CompareNoCase(a->caption.GetText().Ref(), b->caption.GetText().Ref()) < 0;
    });
  }
  auto& model = static_cast<ZListItemArray&>(*list_->GetModel());
  for (auto& row : rows) model.Append(row.release());
  return renamed;
}

bool ZPresetWindow::Matches(const ZSearchQuery& query, const ZXMLItem& preset) const {
  // The captions' walk of this refresh matched every preset already.
  if (&query == matchesFor_) return searchMatches_.count(&preset) != 0;
  return query.Matches(PresetText(preset));
}

ZString ZPresetWindow::NextDuplicateName(const ZString& name) {
  if (name.Length() == 0) return ZString("X");
  const char16_t last = name[name.Length() - 1];
  ZString next = name;
  if (last >= u'A' && last <= u'Y') {
    next = name.Mid(0, name.Length() - 1);
    next.Append(static_cast<char16_t>(last + 1));
  } else {
    next.Append(ZString(" A"));
  }
  return next;
}

void ZPresetWindow::SaveRenamedPresets(ZControlEventPayload*) {
  if (!renamesUnsaved_) return;
  renamesUnsaved_ = false;
  try {
    // Compaction may drop elements the tree and list point at: rebuild then.
    const bool compacted = ZPresetManager::CompactPresets(manager_.GetDatabase()) > 0;
    manager_.SavePresets();
    saveErrorShown_ = false;
    if (compacted) RebuildTree();
  } catch (const ZException& error) {
    if (saveErrorShown_) return;
    saveErrorShown_ = true;
    ZMessageDialog::ShowError(this, ZCaptionRef::FromString(error.GetMessage(), 0));
  }
}

void ZPresetWindow::ShowPresetInfo() {
  if (info_ == nullptr || manager_.GetGeneration() != treeGeneration_) return;
  ZXMLItem* preset = list_->GetPreset(list_->GetCurrentIndex());
  if (preset == nullptr) return;
  try {
    info_->SetText(preset->GetAttributeText(kPresetInfo, ZString()));
  } catch (const ZException& error) {
    ZMessageDialog::ShowError(this, ZCaptionRef::FromString(error.GetMessage(), 0));
  }
}

void ZPresetWindow::SetCurrentPreset(ZXMLItem& preset) {
  ZPresetManager::PresetList presets;
  ZPresetManager::CollectPresets(manager_.GetDatabase(), presets, true);
  manager_.GetIdentity().Set(ZPresetManager::GetPresetID(preset, presets),
                             preset.GetAttributeText(kPresetName, ZString()));
  ZPresetBar::UpdatePresetButton(manager_);
}
