#include "editor/ZEditorWindowShots.h"

#include <functional>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "editor/ZPluginEditorWindow.h"
#include "editor/presets/ZPluginPresetButton.h"
#include "editor/presets/ZPluginPresets.h"
#include "editor/presets/ZPluginPresetsWindow.h"
#include "editor/rack/ZModulatorShapeDisplay.h"
#include "editor/rack/ZModulePanel.h"
#include "editor/rack/ZRackTreeItem.h"
#include "editor/rack/ZRackWindow.h"
#include "gui/ZControlFlags.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "io/ZXMLItem.h"
#include "modulation/ZSignalGenerator.h"
#include "plugin/presets/ZPresetManager.h"
#include "views/shapes/ZSignalGeneratorEditor.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/skin/ZSkinKnob.h"
#include "widgets/skin/ZSkinKnobButton.h"

namespace {

// How often the modal run is looked at until its window shows.
constexpr uint32_t kModalPollMs = 10;

[[noreturn]] void RefuseWindowShot(const std::string& text) {
  throw ZException(ZString(), ZString::FromUtf8(text), ZException::kGeneral);
}

void RefuseUndrawn(const ZControl& window) {
  RefuseWindowShot("The window \"" + window.titleText.ToUtf8() + "\" could not be drawn.");
}

// The picture of a window, which then keeps its state file as it was when it goes.
void TakeWindowShot(ZControl& window, ZBitmap& shot, const ZWindowShotSeen& seen) {
  if (!window.TakeScreenshot(shot)) RefuseUndrawn(window);
  window.SetFlag(ZControlFlag::AutoSaveState, false);
  if (seen) seen(window, shot);
}

// The timer of a modal capture, gone with the capture.
class ModalTimerScope {
 public:
  ModalTimerScope(ZWindowSystem& system, int32_t id) : system_(system), id_(id) {}
  ~ModalTimerScope() { system_.KillTimer(id_); }
  ModalTimerScope(const ModalTimerScope&) = delete;
  ModalTimerScope& operator=(const ModalTimerScope&) = delete;

 private:
  ZWindowSystem& system_;
  int32_t id_;
};

// Runs open, which runs a modal window over the editor; the window is taken once its run has
// begun (the GUI thread's timers run inside it), and its run then ends as cancelled.
void CaptureModal(ZPluginEditorWindow& editor, const std::function<void()>& open, ZBitmap& shot,
                  const ZWindowShotSeen& seen) {
  ZWindowSystem& system = editor.NativeRecord()->system;
  ZControl* shown = nullptr;
  bool taken = false;
  const ModalTimerScope timer(system, system.SetTimer(kModalPollMs, [&] {
    ZControl* modal = editor.DeepestModalWindow();
    if (modal == nullptr || shown != nullptr) return;
    shown = modal;
    taken = modal->TakeScreenshot(shot);
    modal->SetFlag(ZControlFlag::AutoSaveState, false);
    if (taken && seen) seen(*modal, shot);
    modal->EndModal(ZWindowSystem::kCancelledResult);
  }));
  open();
  if (shown == nullptr) RefuseWindowShot("The editor opened no modal window.");
  if (!taken) RefuseUndrawn(*shown);
}

ZRackWindow& OpenedRack(ZPluginEditorWindow& editor) {
  editor.OpenRackWindow();
  return *editor.GetRackWindow();
}

// The Rack window for a picture: shown as the user left it, and closed again leaving the
// editor's rack state and the window's state file as they were.
class RackPictureScope {
 public:
  explicit RackPictureScope(ZPluginEditorWindow& editor)
      : editor_(editor),
        rack_(OpenedRack(editor)),
        saves_(rack_.HasFlag(ZControlFlag::AutoSaveState)) {
    kept_.CopyAttributes(editor.rackState);
  }
  ~RackPictureScope() {
    rack_.SetFlag(ZControlFlag::AutoSaveState, false);
    rack_.Close();
    rack_.SetFlag(ZControlFlag::AutoSaveState, saves_);
    editor_.rackState.ClearAttributeNodes(false);
    editor_.rackState.ClearSubItemList();
    editor_.rackState.CopyAttributes(kept_);
  }
  RackPictureScope(const RackPictureScope&) = delete;
  RackPictureScope& operator=(const RackPictureScope&) = delete;

  ZRackWindow& Rack() const noexcept { return rack_; }

 private:
  ZPluginEditorWindow& editor_;
  ZRackWindow& rack_;
  const bool saves_;
  ZXMLItem kept_{ZString("Rack")};
};

void CaptureRack(ZPluginEditorWindow& editor, ZBitmap& shot, const ZWindowShotSeen& seen) {
  const RackPictureScope scope(editor);
  ZRackWindow& rack = scope.Rack();
  // A module's panel: the user's selection, else the first module's.
  ZRackTreeItem& top = rack.RootItem();
  if ((rack.Selected() == nullptr || rack.Selected() == &top) && top.ChildCount() > 0)
    rack.Select(static_cast<ZRackTreeItem*>(top.GetChild(0)));
  rack.Tick();
  TakeWindowShot(rack, shot, seen);
}

// The item's first modulator, else the first one below its children, or null.
ZRackTreeItem* FirstModulator(ZTreeItem& item) {
  for (int32_t i = 0; i < item.ChildCount(); ++i) {
    auto& child = static_cast<ZRackTreeItem&>(*item.GetChild(i));
    if (child.Modulator() != nullptr) return &child;
  }
  for (int32_t i = 0; i < item.ChildCount(); ++i) {
    if (ZRackTreeItem* below = FirstModulator(*item.GetChild(i))) return below;
  }
  return nullptr;
}

// The Presets window of the rack's first modulator shape, as its editor's "Presets" button
// opens it.
void CapturePresets(ZPluginEditorWindow& editor, ZBitmap& shot, const ZWindowShotSeen& seen) {
  const RackPictureScope scope(editor);
  ZRackWindow& rack = scope.Rack();
  rack.Select(FirstModulator(rack.RootItem()));
  ZSignalGeneratorEditor* shape = nullptr;
  if (rack.Panel() != nullptr) {
    for (const auto& display : rack.Panel()->Displays())
      if (auto* found = dynamic_cast<ZModulatorShapeDisplay*>(display.get()))
        shape = &found->Editor();
  }
  if (shape == nullptr) RefuseWindowShot("The rack has no modulator shape.");
  ZPresetManager& presets = shape->Generator().GetPresetManager();
  if (presets.GetPresetsWindow() == nullptr) shape->OnPresetsButton(nullptr);
  ZControl* window = presets.GetPresetsWindow();
  if (window == nullptr) RefuseWindowShot("The shape's \"Presets\" button opened no window.");
  TakeWindowShot(*window, shot, seen);
  presets.DeletePresetsWindow();
}

void CapturePluginPresets(ZPluginEditorWindow& editor, ZBitmap& shot, const ZWindowShotSeen& seen) {
  ZPluginPresetButton* button = nullptr;
  for (const ZPluginEditorWindow::Placement& placement : editor.placements) {
    auto* candidate = dynamic_cast<ZPluginPresetButton*>(placement.control);
    if (candidate != nullptr && candidate->presetId.IsEmpty()) button = candidate;
  }
  if (button == nullptr || editor.presets == nullptr)
    RefuseWindowShot("The editor has no preset button.");
  if (editor.presets->GetPresetsWindow() == nullptr) button->RunPresetAction(0);
  ZPluginPresetsWindow* window = editor.presets->GetPresetsWindow();
  if (window == nullptr) RefuseWindowShot("The preset button opened no presets window.");
  TakeWindowShot(*window, shot, seen);
  editor.presets->DestroyPresetsWindow();
}

void CaptureSettingsMenu(ZPluginEditorWindow& editor, ZBitmap& shot, const ZWindowShotSeen& seen) {
  CaptureModal(editor, [&] { editor.OnSettingsMenu(); }, shot, seen);
}

// The face's first knob that takes a value as text (a Shift+click on it opens the entry).
void CaptureValueEntry(ZPluginEditorWindow& editor, ZBitmap& shot, const ZWindowShotSeen& seen) {
  for (const ZPluginEditorWindow::Placement& placement : editor.placements) {
    auto* knob = dynamic_cast<ZSkinKnob*>(placement.control);
    if (knob == nullptr || dynamic_cast<ZSkinKnobButton*>(knob) != nullptr) continue;
    const ZNormalizedValue* value = knob->GetValue();
    if (value == nullptr || value->IsListValue()) continue;
    knob->EnterValueAsText(ZSkinKnob::kValue);
    if (knob->textEntryWindow == nullptr) RefuseWindowShot("The knob opened no text entry.");
    TakeWindowShot(*knob->textEntryWindow, shot, seen);
    knob->textEntryWindow.reset();
    return;
  }
  RefuseWindowShot("The editor has no knob.");
}

// The settings menu's "Paste settings" over a clipboard without settings, which the menu
// answers with an error box.
void CaptureMessageBox(ZPluginEditorWindow& editor, ZBitmap& shot, const ZWindowShotSeen& seen) {
  std::vector<ZPluginEditorWindow::MenuEntry> entries;
  std::vector<ZMultiParameter*> switches;
  editor.BuildSettingsMenu(entries, switches);
  int32_t paste = -1;
  for (const ZPluginEditorWindow::MenuEntry& entry : entries)
    if (entry.text == ZString("Paste settings")) paste = entry.id;
  CaptureModal(editor, [&] {
    try {
      editor.RunSettingsMenuEntry(paste, switches);
    } catch (const ZException& error) {
      ZMessageDialog::ShowError(&editor, ZCaptionRef::FromString(error.GetMessage(), 0));
    }
  }, shot, seen);
}

void CaptureFileDialog(ZPluginEditorWindow& editor, ZBitmap& shot, const ZWindowShotSeen& seen) {
  CaptureModal(editor, [&] { editor.LoadSettingsFile(); }, shot, seen);
}

struct WindowShot {
  const char* name;
  void (*capture)(ZPluginEditorWindow& editor, ZBitmap& shot, const ZWindowShotSeen& seen);
};

constexpr WindowShot kWindowShots[] = {
    {"rack", &CaptureRack},
    {"presets", &CapturePresets},
    {"plugin-presets", &CapturePluginPresets},
    {"settings-menu", &CaptureSettingsMenu},
    {"value-entry", &CaptureValueEntry},
    {"message-box", &CaptureMessageBox},
    {"file-dialog", &CaptureFileDialog},
};

}  // namespace

const std::vector<std::string>& EditorWindowNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const WindowShot& shot : kWindowShots) all.emplace_back(shot.name);
    return all;
  }();
  return names;
}

void CaptureEditorWindow(ZPluginEditorWindow& editor, const ZString& name, ZBitmap& shot,
                         const ZWindowShotSeen& seen) {
  if (editor.NativeRecord() == nullptr) RefuseWindowShot("The editor is not shown.");
  for (const WindowShot& entry : kWindowShots) {
    if (name == ZString::FromCString(entry.name)) {
      entry.capture(editor, shot, seen);
      return;
    }
  }
  RefuseWindowShot("The editor opens no window \"" + name.ToUtf8() + "\".");
}
