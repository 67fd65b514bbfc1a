#pragma once
// ZRackWindow: "Rack", the window of the rack: the tree of the product's plug-ins (containers
// with their modules, a multiband container with its bands, each plug-in's modulators) beside
// the panel of the selected one. The item's check box is the plug-in's activity: unchecking
// bypasses it, and a bypassed plug-in's caption is in state 2. The selection and the open items are
// the editor's state: the window reads them when it opens and gives them back when it closes.
//
// The window opens no larger than the work area of its screen: where the whole panel would not
// fit, the panel area gives up the excess and scrolls (Ctrl, Alt or Shift with the wheel, or its
// bars).
//
// F2 renames the selected plug-in in a small dialog over the window (a modulator keeps its name).
//
// While a multiband container's panel is open, the container's editor seams answer from the
// window: it is shown, and its modifier keys are the window system's.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <functional>
#include <memory>

#include "editor/rack/ZRackTree.h"
#include "gui/ZControl.h"

class ZAudioPlugin;
class ZEditDialog;
class ZModulePanel;
class ZRackPanelArea;
class ZRackTreeItem;
class ZSplitter;
class ZXMLItem;
struct ZDialogEventPayload;
struct ZGuiTickPayload;
struct ZTreeItemEventPayload;

class ZRackWindow : public ZControl {
 public:
  // state: the editor's rack state (may be empty), read now and written back when the window
  // closes and when it goes; it must outlive the window. windowOwner: the window that the rack
  // window belongs to, whose GUI context it joins as a top-level window of its own (hidden
  // until shown; parent is null then); null for a rack inside parent.
  ZRackWindow(ZControl* parent, ZAudioPlugin& root, ZXMLItem& state, ZControl* windowOwner);
  ~ZRackWindow() override;

  // The selection and the open items into the editor's state.
  void StoreState();
  // Gives the state back and hides the window; it stays for the next opening.
  void Close() override;

  // Selects the item's row and builds its panel; null closes the panel.
  void Select(ZRackTreeItem* item);
  // The selected item's plug-in takes the name.
  bool RenameSelected(const ZString& name);
  // The rename dialog for the selected plug-in, its name filled in; null without a selection
  // or for a modulator. Ok renames the item, if it is still the selected one.
  ZEditDialog* BeginRename();
  // F2 begins the rename.
  int32_t PreviewEvent(ZInputEvent& event) override;
  // The window's size, cut to the work area of its screen: the panel area takes the cut.
  void AdjustLayoutSize(ZPoint& extent) override;
  // The GUI tick: the tree's captions, then the open panel's displays (a panel whose plug-in
  // registers other parameters now is built again).
  void Tick();

  ZRackTree& Tree() const noexcept { return *tree_; }
  ZRackTreeItem& RootItem() const;
  ZRackTreeItem* Selected() const;
  // The open panel, or null.
  ZModulePanel* Panel() const noexcept { return panel_; }
  // The scroller the panel lies in.
  ZRackPanelArea& PanelArea() const noexcept { return *panelArea_; }

 private:
  void ShowPanel(ZRackTreeItem* item);
  void ClosePanel();
  void OnSelectionChanged(ZControlEventPayload* payload);
  void OnCheck(ZTreeItemEventPayload* payload);
  void OnGuiTick(ZGuiTickPayload* payload);
  void OnRenameAccepted(ZDialogEventPayload* payload);
  // Lays the window out again, inside the work area of its screen.
  void Relayout();
  // Lays the window out again for the tree's new captions and repaints the tree.
  void OnCaptionsChanged();
  uint32_t ModifierKeys() const;
  // The work area of the window's screen (its owner's before it has a native window), in pixels;
  // 0 by 0 without a window system.
  ZPoint WorkAreaSize();

  ZAudioPlugin& root_;
  ZXMLItem& state_;
  ZSplitter* splitter_ = nullptr;
  ZRackTree* tree_ = nullptr;
  ZRackPanelArea* panelArea_ = nullptr;
  // The panel area's content, which holds the open panel.
  ZControl* panelHost_ = nullptr;
  ZModulePanel* panel_ = nullptr;
  // The item the open rename dialog names (compared, never followed).
  const ZRackTreeItem* renaming_ = nullptr;
  // A multiband container's editor seams as they were before its panel opened.
  bool shownBefore_ = false;
  std::function<uint32_t()> keysBefore_;
};
