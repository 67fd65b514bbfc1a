#include "editor/rack/ZRackWindow.h"

#include <algorithm>
#include <utility>

#include "editor/rack/ZModulePanel.h"
#include "editor/rack/ZRackPanelArea.h"
#include "editor/rack/ZRackTreeItem.h"
#include "gui/ZControlFlags.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/containers/ZAudioPluginMB.h"
#include "gui/ZInputEvent.h"
#include "widgets/controls/ZSplitter.h"
#include "widgets/dialogs/ZEditDialog.h"

namespace {

constexpr int32_t kTreeWidth = 200;

// The multiband container whose own panel is open, or null.
ZAudioPluginMB* Multiband(ZModulePanel* panel) {
  if (panel == nullptr || panel->Modulator() != nullptr) return nullptr;
  return dynamic_cast<ZAudioPluginMB*>(&panel->Plugin());
}

// True when a caption changed.
bool RefreshCaptions(ZTreeItem& item) {
  bool changed = static_cast<ZRackTreeItem&>(item).Refresh();
  for (int32_t i = 0; i < item.ChildCount(); ++i) {
    changed = RefreshCaptions(*item.GetChild(i)) || changed;
  }
  return changed;
}

}  // namespace

ZRackWindow::ZRackWindow(ZControl* parent, ZAudioPlugin& root, ZXMLItem& state,
                         ZControl* windowOwner)
    : ZControl(parent, ZString("Rack")), root_(root), state_(state) {
  titleText = ZString("Rack");
  SetFlag(ZControlFlag::Visible, true);
  if (windowOwner != nullptr) {
    context = windowOwner->context;
    InitAsWindow(windowOwner, titleText, false, {0, 0}, {0, 0}, false);
  }
  // Children: the window owns them.
  splitter_ = new ZSplitter(this, ZString("RackSplitter"), false);
  splitter_->SetFlag(ZControlFlag::Visible, true);
  // The splitter places its cells itself: it asks for its columns' and rows' minimums, never for
  // the extents it last gave the cells (which are the window's, so the window could not shrink).
  splitter_->SetFlag(ZControlFlag::FitChildren, false);
  (new ZStackLayout(*this, 1))->Attach(*splitter_);
  tree_ = new ZRackTree(splitter_, ZString("RackTree"));
  tree_->SetFlag(ZControlFlag::Visible, true);
  tree_->listFlags = static_cast<uint8_t>(tree_->listFlags | ZListControl::kItemChecks);
  tree_->SetTreeFlag(ZTreeControl::kCloseOthersOnSelect, false);
  tree_->minClientSize.x = kTreeWidth;
  panelArea_ = new ZRackPanelArea(splitter_);
  panelHost_ = panelArea_->content;
  new ZSideLayout(*panelHost_, ZSideLayout::kTop);
  splitter_->SetGridSize(2, 1);
  splitter_->SetCell(0, 0, tree_);
  splitter_->SetCell(1, 0, panelArea_);
  // The tree takes a quarter of the width until the user drags the bar.
  splitter_->columnSizes[0].size = 1.0;
  splitter_->columnSizes[1].size = 3.0;

  tree_->SetRootItem(ZRackTreeItem::Build(root_).release());
  tree_->RebuildRows();
  tree_->changedEvent.AddListener(this, &ZRackWindow::OnSelectionChanged);
  tree_->checkEvent.AddListener(this, &ZRackWindow::OnCheck);
  if (context != nullptr) context->Windows().tickEvent.AddListener(this, &ZRackWindow::OnGuiTick);
  // The tree reads the stored state from a copy: a load never changes what it reads.
  ZXMLItem stored(ZString("Rack"));
  stored.CopyAttributes(state);
  tree_->LoadControlState(stored);
  // The check boxes are the plug-ins' activity, not part of the stored state.
  RefreshCaptions(RootItem());
  tree_->RebuildRows();
  ShowPanel(Selected());
}

ZRackWindow::~ZRackWindow() {
  StoreState();
  ClosePanel();
}

ZRackTreeItem& ZRackWindow::RootItem() const {
  return static_cast<ZRackTreeItem&>(*tree_->GetRootItem());
}

ZRackTreeItem* ZRackWindow::Selected() const {
  return static_cast<ZRackTreeItem*>(tree_->GetCurrentItem());
}

void ZRackWindow::StoreState() {
  ZXMLItem stored(ZString("Rack"));
  tree_->StoreControlState(stored);
  state_.ClearAttributeNodes(false);
  state_.ClearSubItemList();
  state_.CopyAttributes(stored);
}

void ZRackWindow::Close() {
  StoreState();
  if (IsTopLevel()) HideWindow();
}

void ZRackWindow::Select(ZRackTreeItem* item) {
  if (item == nullptr) {
    ClosePanel();
    return;
  }
  tree_->ScrollToItem(item);
  tree_->SelectRow(tree_->RowOf(item), false);
  ShowPanel(item);
}

bool ZRackWindow::RenameSelected(const ZString& name) {
  ZRackTreeItem* item = Selected();
  if (item == nullptr || !item->Rename(name)) return false;
  OnCaptionsChanged();
  return true;
}

ZEditDialog* ZRackWindow::BeginRename() {
  ZRackTreeItem* item = Selected();
  if (item == nullptr || item->Modulator() != nullptr) return nullptr;
  renaming_ = item;
  return ZEditDialog::ShowModeless(this, ZString("Rename"), item->CaptionText(), this,
                                   &ZRackWindow::OnRenameAccepted, true);
}

void ZRackWindow::OnRenameAccepted(ZDialogEventPayload* payload) {
  const ZRackTreeItem* named = renaming_;
  renaming_ = nullptr;
  if (payload == nullptr || payload->text == nullptr || named == nullptr || named != Selected())
    return;
  RenameSelected(*payload->text);
}

int32_t ZRackWindow::PreviewEvent(ZInputEvent& event) {
  constexpr uint32_t kRackRenameKey = 0x71;  // F2
  if (event.type == ZInputEvent::kKeyDown && event.keyCode == kRackRenameKey &&
      BeginRename() != nullptr)
    return 1;
  return ZControl::PreviewEvent(event);
}

ZPoint ZRackWindow::WorkAreaSize() {
  if (context == nullptr || !context->Windows().HasWindowSystem()) return {};
  ZWindowSystem& system = context->Windows().System();
  ZRect area;
  if (NativeRecord() != nullptr) {
    system.GetWorkArea(area, *this);
  } else if (ownerWindow != nullptr && ownerWindow->NativeRecord() != nullptr) {
    system.GetWorkArea(area, *ownerWindow);
  } else {
    system.GetWorkAreaAt(area, nullptr);
  }
  return {area.Width(), area.Height()};
}

void ZRackWindow::AdjustLayoutSize(ZPoint& extent) {
  ZControl::AdjustLayoutSize(extent);
  const ZPoint area = WorkAreaSize();
  if (!IsTopLevel() || area.x < 1 || area.y < 1) return;
  // The size the whole panel asks for: a cut made for a smaller screen or a larger panel goes.
  ZPoint whole = extent;
  if (panelArea_->Room() != ZPoint{}) {
    const ZPoint cut = splitter_->minimalSize;
    panelArea_->SetRoom({});
    splitter_->UpdateLayout();
    whole = {extent.x + splitter_->minimalSize.x - cut.x, extent.y + splitter_->minimalSize.y - cut.y};
  }
  const ZPoint over{std::max(whole.x - area.x, 0), std::max(whole.y - area.y, 0)};
  if (over != ZPoint{}) {
    // The panel area gives up what the window needs beyond the screen; its bars reach the rest.
    const ZPoint asked = panelArea_->minimalSize;
    panelArea_->SetRoom({over.x > 0 ? std::max(asked.x - over.x, 1) : 0,
                         over.y > 0 ? std::max(asked.y - over.y, 1) : 0});
    splitter_->UpdateLayout();
  }
  extent = {std::min(whole.x, area.x), std::min(whole.y, area.y)};
}

void ZRackWindow::Relayout() {
  RedoLayout();
  // A window that grew past the edge of its screen comes back inside it.
  if (IsTopLevel() && NativeRecord() != nullptr) MoveToPointInWorkArea(position);
}

void ZRackWindow::ShowPanel(ZRackTreeItem* item) {
  if (item != nullptr && panel_ != nullptr && &panel_->Plugin() == &item->Plugin() &&
      panel_->Modulator() == item->Modulator()) {
    return;
  }
  ClosePanel();
  if (item == nullptr) return;
  // A child: the host owns it.
  panel_ = item->Modulator() != nullptr
               ? new ZModulePanel(panelHost_, item->Plugin(), *item->Modulator())
               : new ZModulePanel(panelHost_, item->Plugin());
  panelHost_->layouts.back()->Attach(*panel_);
  if (ZAudioPluginMB* multiband = Multiband(panel_)) {
    // What another editor of the container set comes back when the panel closes.
    shownBefore_ = multiband->EditorShown.load();
    keysBefore_ = std::move(multiband->EditorModifierKeys);
    multiband->EditorModifierKeys = [this] { return ModifierKeys(); };
    multiband->EditorShown.store(true);
  }
  // Without a style the panel is not laid out yet; its first layout places it.
  if (GetStyle() != nullptr) Relayout();
}

void ZRackWindow::ClosePanel() {
  if (panel_ == nullptr) return;
  if (ZAudioPluginMB* multiband = Multiband(panel_)) {
    multiband->EditorShown.store(shownBefore_);
    multiband->EditorModifierKeys = std::move(keysBefore_);
    keysBefore_ = nullptr;
  }
  ZModulePanel* panel = panel_;
  panel_ = nullptr;
  delete panel;
}

uint32_t ZRackWindow::ModifierKeys() const {
  // The window system of the native window the rack is shown in.
  ZNativeWindow* record = window != nullptr ? window->NativeRecord() : nullptr;
  uint8_t state = 0;
  if (record != nullptr) record->system.GetMouseAndModifierState(state);
  return state;
}

void ZRackWindow::OnSelectionChanged(ZControlEventPayload*) { ShowPanel(Selected()); }

void ZRackWindow::OnCheck(ZTreeItemEventPayload* payload) {
  auto* item = payload != nullptr ? dynamic_cast<ZRackTreeItem*>(payload->item) : nullptr;
  // The tree toggled the check box already: the plug-in follows it.
  if (item == nullptr || (item->CheckState() != 0) != item->IsOff()) return;
  item->Activate();
  tree_->Invalidate();
}

void ZRackWindow::OnCaptionsChanged() {
  // A longer name may need a wider tree column.
  if (GetStyle() != nullptr) Relayout();
  tree_->Invalidate();
}

void ZRackWindow::Tick() {
  if (RefreshCaptions(RootItem())) OnCaptionsChanged();
  if (panel_ == nullptr) return;
  // A plug-in that made its parameters again gets a panel over the new ones.
  if (!panel_->IsCurrent()) {
    ClosePanel();
    ShowPanel(Selected());
    return;
  }
  panel_->Tick();
}

void ZRackWindow::OnGuiTick(ZGuiTickPayload*) { Tick(); }
