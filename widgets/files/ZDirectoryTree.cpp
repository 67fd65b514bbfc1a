#include "widgets/files/ZDirectoryTree.h"

#include <vector>

#include "core/ZPath.h"
#include "core/ZStringArray.h"
#include "io/ZXMLItem.h"
#include "platform/FileSystem_linux.h"
#include "widgets/menus/ZMenu.h"

namespace {
const ZString kStateItem("item");
const ZString kStateSelected("selected");
const ZXMLKey kStateId("id");
const ZXMLKey kStateOpen("open");
const ZXMLKey kStateCheck("check");

constexpr int32_t kItalicFont = 2;

int32_t ReadStateInt(ZXMLItem& node, const ZXMLKey& key) {
  return node.HasAttribute(key) ? node.GetAttribute().GetInt() : 0;
}
}  // namespace

ZDirectoryTree::ZDirectoryTree(ZControl* parent, const ZString& id, const ZString& rootPath,
                               bool listFiles, bool loadIcons)
    : ZTreeControl(parent, id) {
  treeFlags = kOwnsRoot | kShowRoot;
  // Icons need room.
  if (loadIcons && itemHeight <= 17) itemHeight = 18;
  auto* root = new ZDirectoryNode(rootPath, listFiles, loadIcons, 0);
  constructionOptions_ = root->options;
  root->Set(ZTreeItem::kItemOpen, true);
  SetRootItem(root);
  MakeRootCaption(ZString("Root"));
}

ZDirectoryTree::~ZDirectoryTree() = default;

void ZDirectoryTree::LoadFromDescription(ZXMLItem& node) { LoadTreeAttributes(node); }

void ZDirectoryTree::MakeRootCaption(const ZString& text) {
  rootCaption = ZCaptionRef::FromString(text, ZDirectoryTree::kCaptionFlags);
  rootCaption.Modify().FontIndex = kItalicFont;
}

ZCaptionRef ZDirectoryTree::GetItemCaption(ZTreeItem& item) {
  if (&item == GetRootItem()) return rootCaption;
  return static_cast<ZDirectoryNode&>(item).MakeCaption();
}

void ZDirectoryTree::SetRootPath(const ZString& path, bool notify, bool showPath) {
  const ZDirectoryNode* old = Root();
  const uint8_t options = old != nullptr ? old->options : constructionOptions_;
  auto* root = new ZDirectoryNode(path, (options & ZDirectoryNode::kListFiles) != 0,
                                  (options & ZDirectoryNode::kLoadSettings) != 0, 0);
  root->Set(ZTreeItem::kItemOpen, true);
  SetRootItem(root);  // deletes the old root and drops the selection
  MakeRootCaption(showPath && !path.IsEmpty() ? path : ZString("Root"));
  InvalidateArea(ZRect{});
  if (notify) {
    ZEventQueue* queue = &ZEventQueue::Global();
    changeEvents[0].Post(queue, ZControlEventPayload{nullptr, this, nullptr});
    PostListEvent(changedEvent);
  }
}

ZString ZDirectoryTree::GetPath(const ZDirectoryNode* node) const {
  if (node != nullptr) return node->GetPath();
  return Root() != nullptr ? Root()->GetPath() : ZString();
}

ZString ZDirectoryTree::GetRelativePath(const ZDirectoryNode* node) {
  return node != nullptr ? node->GetRelativePath() : ZString();
}

ZDirectoryNode* ZDirectoryTree::FindNode(const ZString& relativePath, bool partial) {
  ZDirectoryNode* at = Root();
  if (at == nullptr) return nullptr;
  at->EnsureScanned();
  if (relativePath.IsEmpty()) return at;
  ZString rest = relativePath;
  if (at->rootPath.IsEmpty() && relativePath[0] == u'/') {
    // The drive view's entries are full paths ("/", "/mnt/data", the home folder): the longest
    // one that holds the path comes first.
    int32_t best = -1;
    int32_t bestLength = 0;
    for (int32_t i = 0; i < at->ChildCount(); ++i) {
      const ZString& name = at->Child(i)->name;
      const int32_t length = name.Length();
      const bool holds = name == ZString("/") ||
                         (relativePath.Mid(0, length) == name &&
                          (relativePath.Length() == length || relativePath[length] == u'/'));
      if (holds && length > bestLength) best = i, bestLength = length;
    }
    if (best < 0) return partial ? at : nullptr;
    at = at->Child(best);
    at->EnsureScanned();
    rest = relativePath.Mid(bestLength, INT32_MAX);
    if (!rest.IsEmpty() && rest[0] == u'/') rest = rest.Mid(1, INT32_MAX);
    if (rest.IsEmpty()) return at;
  }
  ZStringArray parts;
  rest.Split(u'/', parts, ZString());
  for (int32_t i = 0; i < parts.Count(); ++i) {
    const int32_t index = at->FindChild(parts[i]);
    if (index < 0) return partial ? at : nullptr;
    at = at->Child(index);
    at->EnsureScanned();
  }
  return at;
}

void ZDirectoryTree::Select(ZDirectoryNode* node, bool notify) {
  EnsureVisible(node);
  if (node == Selection()) {
    if (notify) PostListEvent(changedEvent);
    return;
  }
  SelectRow(RowOf(node), notify);
}

void ZDirectoryTree::SelectRelativePath(const ZString& relativePath, bool notify) {
  ZDirectoryNode* node = FindNode(relativePath, true);
  if (node == nullptr) return;
  for (ZTreeItem* up = node->GetParent(); up != nullptr; up = up->GetParent()) {
    up->Set(ZTreeItem::kItemOpen, true);
  }
  InvalidateArea(ZRect{});
  EnsureVisible(node);
  if (node == Selection()) return;
  SelectRow(RowOf(node), notify);
}

void ZDirectoryTree::SelectPath(const ZString& fullPath, bool notify) {
  const ZString root = GetPath(nullptr);
  SelectRelativePath(root.IsEmpty() ? fullPath : ZFile::MakeRelativePath(fullPath, root), notify);
}

void ZDirectoryTree::DeleteNode(ZDirectoryNode* node, bool notify) {
  if (node == nullptr) return;
  if (node == Root()) {
    SetRootItem(nullptr);  // owned: deleted
    Invalidate();
    if (notify) PostListEvent(changedEvent);
    return;
  }
  ZDirectoryNode* selection = Selection();
  if (selection == node || node->IsAncestorOf(selection)) {
    ZDirectoryNode* target = static_cast<ZDirectoryNode*>(node->PreviousSibling());
    if (target == nullptr) {
      target = node->Parent();
    } else {
      for (target->EnsureScanned(); target->HasChildren(); target->EnsureScanned()) {
        target = target->Child(target->ChildCount() - 1);
      }
    }
    EnsureVisible(target);
    SelectRow(RowOf(target), notify);
  }
  node->Parent()->RemoveChild(node);
  RebuildRows();
  Invalidate();
}

void ZDirectoryTree::ResetNode(ZDirectoryNode& node) {
  if (node.IsAncestorOf(Selection())) Select(&node, false);
  node.Refresh();
  InvalidateArea(ZRect{});
}

void ZDirectoryTree::SetOpenRecursive(ZDirectoryNode* node, bool open, bool repaint) {
  if (node == nullptr) node = Root();
  if (node == nullptr) return;
  node->EnsureScanned();
  if (!open) {
    for (int32_t i = 0; i < node->ChildCount(); ++i) {
      ZDirectoryNode* child = node->Child(i);
      // A selection inside a branch about to be forgotten moves up to it first.
      if (child->IsAncestorOf(Selection())) Select(child, false);
      child->Set(ZTreeItem::kItemOpen, false);
      child->Forget();
    }
    // No row may point into the forgotten branches.
    RebuildRows();
    if (repaint) Invalidate();
    return;
  }
  for (ZTreeItem* up = node->GetParent(); up != nullptr; up = up->GetParent()) {
    up->Set(ZTreeItem::kItemOpen, true);
  }
  // The identities of the folders from the top down to the node being opened.
  std::vector<platform::FileIdentity> way;
  for (const ZDirectoryNode* up = node; up != nullptr; up = up->Parent()) {
    platform::FileIdentity identity;
    if (platform::GetFileIdentity(detail::SystemPath(up->GetPath()), identity))
      way.push_back(identity);
  }
  struct Step {
    ZDirectoryNode* node;
    size_t depth;  // entries of `way` that belong to the node's ancestors
  };
  std::vector<Step> pending{{node, way.size()}};
  bool first = true;
  while (!pending.empty()) {
    const Step step = pending.back();
    pending.pop_back();
    way.resize(step.depth);
    if (!first) {
      platform::FileIdentity identity;
      if (platform::GetFileIdentity(detail::SystemPath(step.node->GetPath()), identity)) {
        bool seen = false;
        for (const auto& above : way) seen = seen || above == identity;
        if (seen) continue;  // a link back up: left closed
        way.push_back(identity);
      }
    }
    first = false;
    step.node->Set(ZTreeItem::kItemOpen, true);
    step.node->EnsureScanned();
    for (int32_t i = step.node->ChildCount() - 1; i >= 0; --i) {
      pending.push_back({step.node->Child(i), way.size()});
    }
  }
  if (repaint) InvalidateArea(ZRect{});
}

bool ZDirectoryTree::StorePath(const ZDirectoryNode* node, ZXMLItem& item, const ZString& name) {
  if (node == nullptr) return false;
  std::vector<const ZDirectoryNode*> way;
  for (const ZDirectoryNode* at = node; at->Parent() != nullptr; at = at->Parent()) {
    if (!at->name.IsEmpty()) way.push_back(at);
  }
  ZXMLItem* path = item.AddSubItem(name);
  for (auto at = way.rbegin(); at != way.rend(); ++at) {
    path->AddSubItem(kStateItem)->SetAttribute(kStateId, ZVariant((*at)->name));
  }
  return !way.empty();
}

ZDirectoryNode* ZDirectoryTree::RestorePath(ZXMLItem& item, const ZString& name) {
  ZDirectoryNode* at = Root();
  if (at == nullptr) return nullptr;
  // Found, never added: a state load leaves the document it reads as it was.
  ZXMLItem* path = item.FindSubItem(name);
  for (ZXMLItem* step = path != nullptr ? path->FirstSubItem() : nullptr; step != nullptr;
       step = step->NextSibling()) {
    if (!(step->GetName() == kStateItem)) continue;
    const ZString id = step->GetAttributeText(kStateId, ZString());
    if (id.IsEmpty()) break;
    at->EnsureScanned();
    const int32_t index = at->FindChild(id);
    if (index < 0) break;
    at = at->Child(index);
  }
  return at;
}

// --- Stored state ---

bool ZDirectoryTree::StoreItemState(ZTreeItem& item, ZXMLItem& node) {
  auto& folder = static_cast<ZDirectoryNode&>(item);
  bool stored = StoreItemCheck(item, node);
  if (!item.Has(ZTreeItem::kItemOpen)) return stored;
  node.SetAttribute(kStateOpen, ZVariant(int8_t{1}));
  folder.EnsureScanned();
  for (int32_t i = 0; i < folder.ChildCount(); ++i) {
    ZDirectoryNode& child = *folder.Child(i);
    ZXMLItem* sub = node.AddSubItem(kStateItem);
    if (StoreItemState(child, *sub)) {
      sub->SetAttribute(kStateId, ZVariant(child.name));
    } else {
      node.RemoveSubItem(sub, false);
    }
  }
  return true;
}

void ZDirectoryTree::LoadItemState(ZTreeItem& item, ZXMLItem& node) {
  auto& folder = static_cast<ZDirectoryNode&>(item);
  if (HasItemChecks()) item.SetCheckState(static_cast<uint8_t>(ReadStateInt(node, kStateCheck) & 3));
  if (ReadStateInt(node, kStateOpen) == 0) {
    item.Set(ZTreeItem::kItemOpen, false);
    folder.Forget();
    return;
  }
  item.Set(ZTreeItem::kItemOpen, true);
  folder.EnsureScanned();
  for (ZXMLItem* sub = node.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (!(sub->GetName() == kStateItem)) continue;
    const int32_t index = folder.FindChild(sub->GetAttributeText(kStateId, ZString()));
    if (index >= 0) LoadItemState(*folder.Child(index), *sub);
  }
}

bool ZDirectoryTree::StoreControlState(ZXMLItem& node) {
  node.Clear();
  bool stored = ZControl::StoreControlState(node);
  if (Selection() != Root()) stored = StorePath(Selection(), node, kStateSelected) || stored;
  if (Root() == nullptr) return stored;
  if (!HasTreeFlag(kShowRoot)) Root()->Set(ZTreeItem::kItemOpen, true);
  StoreItemState(*Root(), node);
  return stored;
}

void ZDirectoryTree::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  ZDirectoryNode* root = Root();
  if (root == nullptr) return;
  // Detached while its children go, so that no row or selection points into them.
  SetTreeFlag(kOwnsRoot, false);
  SetRootItem(nullptr);
  SetTreeFlag(kOwnsRoot, true);
  root->Refresh();
  SetRootItem(root);
  LoadItemState(*root, node);
  Select(RestorePath(node, kStateSelected), true);
}
