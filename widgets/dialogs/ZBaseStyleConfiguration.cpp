#include "widgets/dialogs/ZBaseStyleConfiguration.h"

#include <algorithm>

#include "gui/ZStyle.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"

ZBaseStyleConfiguration::ZBaseStyleConfiguration(ZControl& parent, ZStyle& style)
    : ZControl(parent.GuiRoot() != nullptr ? parent.GuiRoot() : &parent, ZString("ZBaseStyleConfiguration")) {
  ZControl* owner = parent.HasFlag(ZControlFlag::CreatesWindows) ? nullptr : parent.window;
  InitAsWindow(owner, ZString("Style configuration"), false, {0, 0}, {0, 0}, false);
  SetFlag(ZControlFlag::AutoSaveState, true);
  SetFlag(ZControlFlag::SaveWindowSize, false);
  SetFlag(ZControlFlag::SaveSubControlState, false);
  SetFlag(ZControlFlag::CloseOnDeactivate, false);
  SetFlag(ZControlFlag::WidthFollowsMinimum, true);
  SetFlag(ZControlFlag::HeightFollowsMinimum, true);
  SetOwnStyle(&style);
  style.StoreSettings(openingSettings_);
  presets_.style = &style;
  presets_.SetFolder(&presets_, presets_.GetBaseName(), this, ZString());
  presets_.PresetLoaded.AddListener(this, &ZBaseStyleConfiguration::OnPresetLoaded);
}

ZBaseStyleConfiguration::~ZBaseStyleConfiguration() = default;

void ZBaseStyleConfiguration::MakeStyleUnique() {
  if (context == nullptr || context->style == nullptr) return;
  ZStyle* shared = context->style;
  ZStyle* unique = context->Windows().UnshareStyle(shared);
  if (unique == shared) return;
  context->style = unique;
  if (ownStyle == shared) SetOwnStyle(unique);
  if (presets_.style == shared) presets_.style = unique;
}

void ZBaseStyleConfiguration::ApplyStyle(bool makeUnique) {
  if (makeUnique) MakeStyleUnique();
  ZStyle* style = GetStyle();
  if (style == nullptr) return;
  ZControl* presetsWindow = presets_.GetPresetsWindow();
  const auto open = [presetsWindow] {
    return presetsWindow != nullptr && presetsWindow->size.x > 0 && presetsWindow->size.y > 0 &&
           presetsWindow->IsVisibleInTree();
  };
  const bool wasOpen = open();
  const ZPoint remembered = wasOpen ? presetsWindow->size : ZPoint{};
  style->Initialize(context);
  applied_ = 1;
  if (ZWindows* windows = ZWindows::Instance()) windows->UpdateStyle(style);
  if (wasOpen && open()) {
    presetsWindow->SetSize(std::max(presetsWindow->size.x, remembered.x),
                           std::max(presetsWindow->size.y, remembered.y));
    presetsWindow->ActivateWindow();
  } else {
    ActivateWindow();
  }
}

void ZBaseStyleConfiguration::Cancel() {
  MakeStyleUnique();
  if (ZStyle* style = GetStyle()) style->ApplySettings(openingSettings_);
  ApplyStyle(true);
  EndModal(kCancelled);
}

void ZBaseStyleConfiguration::OnCancel(ZClickEventPayload*) { Cancel(); }

void ZBaseStyleConfiguration::OnPresetLoaded(ZPresetManagerEvent*) { ApplyChanges(false, true); }
