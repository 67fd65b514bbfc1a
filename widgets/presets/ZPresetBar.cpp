#include "widgets/presets/ZPresetBar.h"

#include <memory>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "gui/ZClipboard.h"
#include "gui/ZControl.h"
#include "gui/ZInputEvent.h"
#include "io/ZPresetTarget.h"
#include "io/ZXMLItem.h"
#include "plugin/presets/ZPresetManager.h"
#include "widgets/dialogs/ZMessageDialog.h"

namespace {

ZPresetBar::WindowToggle installedToggle = nullptr;

// The manager's Presets button: the window, or a random preset with Ctrl.
class PresetBarPresetsButton : public ZPresetsToolButton {
 public:
  PresetBarPresetsButton(ZPresetManager& owner, const ZCaptionRef& shown, bool withMenu)
      : ZPresetsToolButton(shown), manager(owner), menu(withMenu) {
    clickEvent.AddListener(this, &PresetBarPresetsButton::OnClick);
    destroyedEvent.AddListener(&manager, &ZPresetManager::OnPresetButtonDestroyed);
  }

  void OnClick(ZToolButtonPayload*) {
    if (owner == nullptr) return;
    // There is no presets menu: with the menu flag the window is all there is.
    if (!menu) {
      ZPresetBar::OnPresetsButton(manager, *owner);
    } else if (installedToggle != nullptr) {
      installedToggle(manager, *owner, false);
    }
  }

  ZPresetManager& manager;
  bool menu;
};

enum class BarAction { kPrevious, kNext, kRandom, kSave, kCreate, kCopy, kPaste, kRandomize };

// Every other bar button: one action of the manager.
class PresetBarButton : public ZToolButton {
 public:
  PresetBarButton(ZPresetManager& owner, const char* buttonName, const ZCaptionRef& shown, uint8_t orderKey,
                  BarAction what)
      : ZToolButton(ZString::FromUtf8(buttonName), shown, false, nullptr),
        manager(owner),
        action(what) {
    order = orderKey;
    clickEvent.AddListener(this, &PresetBarButton::OnClick);
  }

  void OnClick(ZToolButtonPayload*) {
    switch (action) {
      case BarAction::kCopy:
        ZPresetBar::ClipboardCopy(manager, owner);
        return;
      case BarAction::kPaste:
        ZPresetBar::ClipboardPaste(manager, owner);
        return;
      case BarAction::kPrevious:
      case BarAction::kNext:
        manager.LoadAdjacentPreset(owner, action == BarAction::kNext ? 1 : -1);
        break;
      case BarAction::kRandom:
        manager.LoadRandomPreset(owner);
        break;
      case BarAction::kRandomize:
        ZPresetBar::OnRandomizeButton(manager, owner);
        return;
      case BarAction::kSave:
      case BarAction::kCreate:
        Guarded();
        return;
    }
    // A preset loaded through the bar closes the Presets window.
    manager.DeletePresetsWindow();
    ZPresetBar::UpdatePresetButton(manager);
  }

  // Save and Create: a failure is shown over the owner.
  void Guarded() {
    try {
      if (action == BarAction::kSave) {
        manager.SavePreset(owner);
      } else {
        manager.CreatePreset(owner, ZPresetManager::MakeRandomName());
      }
    } catch (const ZException& error) {
      ZMessageDialog::ShowError(owner, ZCaptionRef::FromString(error.GetMessage(), 0));
    }
    ZPresetBar::UpdatePresetButton(manager);
  }

  ZPresetManager& manager;
  BarAction action;
};

ZToolButton& AddBarButton(ZPresetManager& manager, ZControl& owner, std::unique_ptr<ZToolButton> button,
                          const char* help) {
  ZToolButton& added = *button;
  added.helpText = ZString::FromUtf8(help);
  if (!manager.IsConfigured()) added.options &= static_cast<uint8_t>(~ZToolButton::kEnabled);
  manager.BarButtons.push_back(&added);
  owner.AddSubObject(std::move(button));
  return added;
}

ZToolButton& AddActionButton(ZPresetManager& manager, ZControl& owner, const char* name, int32_t icon,
                             uint8_t order, BarAction action, const char* help) {
  return AddBarButton(
      manager, owner,
      std::make_unique<PresetBarButton>(manager, name, ZCaptionRef::FromIcon(icon, 0), order, action), help);
}

ZString PresetButtonText(const ZPresetManager& manager, ZPresetIdentity& identity) {
  return identity.Name.Length() > 0 ? identity.Name : manager.DefaultCaption;
}

}  // namespace

void ZPresetBar::InstallWindowToggle(WindowToggle toggle) noexcept { installedToggle = toggle; }

ZPresetsToolButton& ZPresetBar::CreatePresetButtons(ZPresetManager& manager, ZControl& owner, int32_t nameFlag,
                                                    bool menu, bool random, bool browse) {
  const bool showName = nameFlag > 0;
  manager.ShowName = showName;
  ZCaptionRef caption = ZCaptionRef::FromIcon(kPresetsIcon, 0);
  if (showName) caption.Modify().SetText(PresetButtonText(manager, manager.GetIdentity()));
  auto made = std::make_unique<PresetBarPresetsButton>(manager, caption, menu);
  if (showName) {
    made->layoutRatio = 100;
    made->maximalWidth = kNameButtonWidth;
  }
  auto& presets = static_cast<ZPresetsToolButton&>(AddBarButton(
      manager, owner, std::move(made),
      "<name><img icon=presets /> Presets</name> button displays a window where you can load and manage "
      "available presets. Hold <control>Ctrl</control> when clicking to load a random preset instead."));
  manager.PresetsButton = &presets;
  ZToolButton* last = &presets;
  if (browse) {
    AddActionButton(manager, owner, "Previous", kPreviousIcon, kPreviousOrder, BarAction::kPrevious,
                    "<name><img icon=lefttriangle> Left arrow</name> button loads the previous preset.");
    last = &AddActionButton(manager, owner, "Next", kNextIcon, kNextOrder, BarAction::kNext,
                            "<name><img icon=righttriangle> Right arrow</name> button loads the next preset.");
  }
  if (random) {
    last = &AddActionButton(manager, owner, "Random", kRandomIcon, kRandomOrder, BarAction::kRandom,
                            "<name><img icon=randomize> Randomize</name> button loads a random preset.");
  }
  if (browse && showName && ZPresetManager::PresetDesignMode) {
    AddActionButton(manager, owner, "Save", kSaveIcon, kSaveOrder, BarAction::kSave,
                    "<name><img icon=save> Save</name> button replaces the current preset.");
    last = &AddActionButton(manager, owner, "Create", kCreateIcon, kCreateOrder, BarAction::kCreate, "");
  }
  last->options2 |= ZToolButton::kSpacerFollows;
  return presets;
}

void ZPresetBar::CreateEditorBar(ZPresetManager& manager, ZControl& owner) {
  CreateRandomButton(manager, owner, true);
  CreatePresetButtons(manager, owner, 1, false, true, true);
  CreateCopyPasteButtons(manager, owner);
}

void ZPresetBar::CreateCopyPasteButtons(ZPresetManager& manager, ZControl& owner) {
  AddActionButton(manager, owner, "Copy", kCopyIcon, kClipboardOrder, BarAction::kCopy,
                  "<name><img icon=clipboardcopy> Copy</name> button copies the settings onto the system "
                  "clipboard.");
  AddActionButton(manager, owner, "Paste", kPasteIcon, kClipboardOrder, BarAction::kPaste,
                  "<name><img icon=clipboardpaste> Paste</name> button loads the settings from the system "
                  "clipboard.")
      .options2 |= ZToolButton::kSpacerFollows;
}

ZToolButton& ZPresetBar::CreateRandomButton(ZPresetManager& manager, ZControl& owner, bool text) {
  const ZCaptionRef caption =
      text ? ZCaptionRef::FromText("Random", kRandomizerTextFlags) : ZCaptionRef::FromIcon(kRandomIcon, 0);
  ZToolButton& made = AddBarButton(
      manager, owner,
      std::make_unique<PresetBarButton>(manager, "Random", caption, kRandomizerOrder, BarAction::kRandomize),
      "<name><img icon=randomize> Random</name> button generates random settings using the existing presets.");
  made.options2 |= ZToolButton::kSpacerFollows;
  return made;
}

void ZPresetBar::UpdatePresetButton(ZPresetManager& manager) {
  if (manager.PresetsButton == nullptr || !manager.ShowName) return;
  manager.PresetsButton->caption.Modify().SetText(PresetButtonText(manager, manager.GetIdentity()));
  if (manager.PresetsButton->owner != nullptr) manager.PresetsButton->owner->Invalidate();
}

bool ZPresetBar::OnPresetsButton(ZPresetManager& manager, ZControl& clicked) {
  if (!manager.IsConfigured() || manager.GetTarget() == nullptr) return false;
  if ((clicked.GetModifierKeys() & ZInputEvent::kCtrl) != 0) {
    manager.LoadRandomPreset(&clicked);
    manager.DeletePresetsWindow();
    UpdatePresetButton(manager);
    return true;
  }
  if (installedToggle != nullptr) installedToggle(manager, clicked, false);
  return true;
}

int32_t ZPresetBar::OnRandomizeButton(ZPresetManager& manager, ZControl* parent) {
  int32_t result = 0;
  try {
    result = manager.RandomizeFromPresets();
  } catch (const ZException& error) {
    ZMessageDialog::ShowError(parent, ZCaptionRef::FromString(error.GetMessage(), 0));
  }
  UpdatePresetButton(manager);
  return result;
}

bool ZPresetBar::ClipboardCopy(ZPresetManager& manager, ZControl* parent) {
  if (!manager.IsConfigured() || manager.GetTarget() == nullptr) return false;
  try {
    ZXMLItem document(manager.GetBaseName());
    manager.GetTarget()->StorePreset(document, 0, parent, true, ZString());
    const uint8_t keys = parent != nullptr && parent->window != nullptr ? parent->GetModifierKeys() : 0;
    ZClipboard::CopyXml(document, (keys & ZInputEvent::kAlt) == 0);
    return true;
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException(ZString("ZPresetManager::ClipboardCopy"));
    return false;
  }
}

void ZPresetBar::ReadClipboardDocument(const ZPresetManager& manager, const ZString& text, ZXMLItem& document) {
  const std::string utf8 = text.ToUtf8();
  ZMemoryStream stream;
  stream.Write(utf8.data(), static_cast<int64_t>(utf8.size()));
  stream.Seek(0, 0);
  ZXMLItem pasted;
  pasted.LoadFromStream(stream);
  if (manager.GetBaseName().Length() == 0 ||
      ZString::CompareNoCase(pasted.GetName().Ref(), manager.GetBaseName().Ref()) != 0)
    throw ZException(ZString("ZPresetManager::ClipboardPaste"),
                     ZString("The clipboard holds no settings of this kind."), 0);
  document.Clear();
  document.TakeContents(pasted);
}

bool ZPresetBar::ClipboardPaste(ZPresetManager& manager, ZControl* parent) {
  if (!manager.IsConfigured() || manager.GetTarget() == nullptr) return false;
  try {
    ZXMLItem document;
    ReadClipboardDocument(manager, ZClipboard::PasteText(), document);
    if (!manager.GetTarget()->LoadPreset(document, parent)) return false;
    ZPresetManagerEvent payload{nullptr, manager.GetEditorControl(), &manager};
    manager.PresetLoaded.ExecuteImmediately(&payload);
    if (ZControl* editor = manager.GetEditorControl()) {
      editor->UpdatePlacementTree();
      editor->Invalidate();
    }
    return true;
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException(ZString("ZPresetManager::ClipboardPaste"));
    return false;
  }
}
