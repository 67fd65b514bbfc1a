// ZPluginEditorWindow: the settings menu behind the title and the right button.

#include <cmath>
#include <memory>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "draw/ZBitmap.h"
#include "editor/ZEditorPresetActions.h"
#include "editor/ZEditorWords.h"
#include "editor/ZPluginEditorWindow.h"
#include "editor/ZPluginSettingsFile.h"
#include "gui/ZClipboard.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"
#include "io/ZFile.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/skin/ZSkinAttributes.h"

namespace {

constexpr int32_t kIconChecked = 93;
constexpr int32_t kIconUnchecked = 92;

constexpr int32_t kZoomPercent[] = {50, 75, 100, 150, 200};
constexpr int32_t kZoomIcons[] = {83, 83, 84, 82, 82};

enum Command : int32_t {
  kWebSite = 200,
  kDocumentation = 201,
  kSupport = 202,
  kPresetsFolder = 203,
  kVersion = 204,
  kScreenshot = 210,
  kCopySettings = 220,
  kPasteSettings = 221,
  kGpu = 300,
  kSleep = 301,
  kStatus = 302,
  kTablet = 303,
  kSwitchFirst = 1000,
  kOversamplingFirst = 2000,
};

int32_t CheckIcon(bool on) { return on ? kIconChecked : kIconUnchecked; }

using Entries = std::vector<ZPluginEditorWindow::MenuEntry>;

void Add(Entries& menu, const ZString& text, int32_t icon, int32_t id) {
  menu.push_back({text, icon, id});
}

// A separator follows entries only.
void AddSeparator(Entries& menu) {
  if (!menu.empty()) menu.push_back({ZString(), 0, -1});
}

// The oversampling choices after "off": floor(log2(maxoversampling)), none below 2.
int32_t OversamplingChoiceCount(const ZXMLItem* configuration) {
  const int32_t most =
      configuration != nullptr ? ZSkinAttributes::ReadInt(*configuration, "maxoversampling", 8) : 8;
  int32_t count = 0;
  while (count < 30 && (int64_t(2) << count) <= most) ++count;
  return count;
}

// The choice in force: i for the factor 2^i of the normal oversampling switch.
int32_t CurrentOversamplingChoice(const ZAudioPlugin& plugin) {
  const int32_t factor = detail::OversamplingFactorOfIndex(plugin.OversamplingNormal.GetValue().GetIndex());
  int32_t choice = 0;
  while ((1 << (choice + 1)) <= factor && choice < 30) ++choice;
  return choice;
}

ZGuiSettings* GuiSettings(const ZControl& control) {
  return control.context != nullptr ? &control.context->Windows().settings : nullptr;
}

// GPU drawing as it is in force: the window's drawer while it has a native window (a setting
// that no context could follow shows as off), else the setting.
bool GpuInForce(const ZControl& window, const ZGuiSettings* settings) {
  if (window.NativeRecord() != nullptr) return window.NativeRecord()->system.DrawsWithOpenGL(window);
  return settings != nullptr && settings->enable != 0;
}

}  // namespace

void ZPluginEditorWindow::BuildSettingsMenu(Entries& menu, std::vector<ZMultiParameter*>& switches) {
  ZAudioPlugin& plugin = Plugin();
  bool hadItems = false;
  if (configuration != nullptr) {
    ZXMLSubItemIterator items;
    items.Begin(*configuration, ZString("menu"));
    while (items.Next()) {
      ZXMLItem& item = *items.Current();
      hadItems = true;
      if (!item.HasAttribute(ZXMLKey("target")))
        throw ZException(ZString(), ZString("Menu item has no target."), ZException::kGeneral);
      const ZString target = item.GetAttribute().ToString();
      if (detail::IsEditorWord(target, "oversampling")) {
        const int32_t current = CurrentOversamplingChoice(plugin);
        Add(menu, ZString("Oversampling OFF"), CheckIcon(current == 0), kOversamplingFirst);
        const int32_t count = OversamplingChoiceCount(configuration);
        for (int32_t i = 1; i <= count; ++i) {
          Add(menu, ZStringFormatter("Oversampling {0}x").AppendInt(1 << i).GetOutput(),
              CheckIcon(current == i), kOversamplingFirst + i);
        }
        continue;
      }
      const int32_t n = ZSkinAttributes::ParseInteger(target);
      if (n < 1 || n > static_cast<int32_t>(plugin.MultiParameterList.size())) continue;
      auto* mp = dynamic_cast<ZMultiParameter*>(plugin.MultiParameterList[size_t(n - 1)].get());
      if (mp == nullptr) continue;
      const int32_t k = static_cast<int32_t>(switches.size());
      switches.push_back(mp);
      Add(menu, mp->Name, CheckIcon(mp->GetValueParameter()->GetNormalized() >= 0.5),
          kSwitchFirst + k);
    }
  }
  if (hadItems) AddSeparator(menu);
  for (size_t i = 0; i < std::size(kZoomPercent); ++i) {
    Add(menu, ZStringFormatter("{0}%").AppendInt(kZoomPercent[i]).GetOutput(), kZoomIcons[i],
        static_cast<int32_t>(i));
  }
  Add(menu, ZString("Copy settings"), 63, kCopySettings);
  Add(menu, ZString("Paste settings"), 64, kPasteSettings);
  Add(menu, ZString("Save screenshot"), 36, kScreenshot);
  AddSeparator(menu);
  Add(menu, ZString("WWW"), 95, kWebSite);
  Add(menu, ZString("Documentation"), 30, kDocumentation);
  Add(menu, ZString("Contact support"), 96, kSupport);
  Add(menu, ZString("Open presets folder"), 42, kPresetsFolder);
  ZString version("Version: ");
  version.Append(versionText);
  Add(menu, version, 95, kVersion);
  AddSeparator(menu);
  const ZGuiSettings* settings = GuiSettings(*this);
  Add(menu, ZString("GPU acceleration"), CheckIcon(GpuInForce(*this, settings)), kGpu);
  if (plugin.CanSleep()) {
    const bool sleepOn = settings == nullptr || settings->pluginSleepOnSilence;
    Add(menu, ZString("Intelligent sleep on silence"), CheckIcon(sleepOn), kSleep);
    if (sleepOn) {
      ZString status("Current status: ");
      status.Append(plugin.IsSleeping() ? ZString("Disabled") : ZString("Active"));
      Add(menu, status, 134, kStatus);
    }
  }
  Add(menu, ZString("Tablet mode"), CheckIcon(settings != nullptr && settings->tabletMode), kTablet);
}

void ZPluginEditorWindow::RunSettingsMenuEntry(int32_t id, const std::vector<ZMultiParameter*>& switches) {
  ZAudioPlugin& plugin = Plugin();
  if (id < 0) return;
  if (id < static_cast<int32_t>(std::size(kZoomPercent))) {
    const ZPoint design = DesignSize();
    if (design.x <= 0 || design.y <= 0) return;
    const double factor = context != nullptr && context->Windows().HasWindowSystem()
                              ? context->Windows().System().GetScaleFactor(*this)
                              : 1.0;
    const double scale = kZoomPercent[id] * 0.01 * factor;
    RequestSize({static_cast<int32_t>(std::nearbyint(design.x * scale)),
                 static_cast<int32_t>(std::nearbyint(design.y * scale))});
    return;
  }
  if (id >= kOversamplingFirst) {
    const int32_t choice = std::min(id - kOversamplingFirst, 30);
    plugin.SetOversamplingFactor(1 << choice);
    plugin.UpdateLatency();
    return;
  }
  if (id >= kSwitchFirst) {
    const size_t k = static_cast<size_t>(id - kSwitchFirst);
    if (k >= switches.size()) return;
    ZParameter& parameter = *switches[k]->GetValueParameter();
    parameter.SetNormalized(parameter.GetNormalized() < 0.5 ? 1.0 : 0.0);
    parameter.NotifyChanged(true, false, true);
    return;
  }
  ZGuiSettings* settings = GuiSettings(*this);
  const auto saveSettings = [this, settings] {
    context->Windows().SaveSettings();
    settings->Apply();
  };
  switch (id) {
    case kWebSite:
      ZFile::ExecuteWWW(ZStringFormatter("{0}/{1}/").AppendString(HomePage()).AppendString(productName).GetOutput());
      break;
    case kDocumentation:
      OpenDocumentation();
      break;
    case kSupport:
      ContactSupport();
      break;
    case kPresetsFolder:
      if (presetActions != nullptr) ZFile::ShowFolder(presetActions->PresetsFolder());
      break;
    case kVersion:
      ZFile::ExecuteWWW(ZStringFormatter("{0}/{1}/version-check?v={2}")
                            .AppendString(HomePage())
                            .AppendString(productName)
                            .AppendString(versionText)
                            .GetOutput());
      break;
    case kScreenshot: {
      ZBitmap shot;
      TakeScreenshot(shot);
      FileRequest request;
      request.dialogName = ZString("SaveScreenshot");
      request.title = ZString("Save screenshot");
      request.description = ZString("PNG files");
      request.extension = ZString("png");
      request.save = true;
      ZString path = ChooseFile(request);
      if (path.IsEmpty()) break;
      if (ZFile::GetExtension(path).IsEmpty()) path.Append(ZString(".png"));
      shot.SavePNG(path);
      break;
    }
    case kCopySettings: {
      // Without the preset marker: the copy holds the whole settings, modules kept out of
      // presets included.
      ZXMLItem document{ZString(ZPluginSettingsFile::kRootName)};
      ZPluginSettingsFile::StoreInto(plugin, document);
      ZClipboard::CopyXml(document, true);
      break;
    }
    case kPasteSettings: {
      ZXMLItem document;
      ZClipboard::PasteXml(document);
      ZPluginSettingsFile::LoadFrom(plugin, document);
      break;
    }
    case kGpu:
      if (settings == nullptr) break;
      // Where no context can be made the window system turns the setting off itself.
      settings->enable = settings->enable == 0 ? 2 : 0;
      context->Windows().ApplyDrawerSetting();
      saveSettings();
      break;
    case kSleep:
      if (settings == nullptr) break;
      settings->pluginSleepOnSilence = !settings->pluginSleepOnSilence;
      saveSettings();
      break;
    case kTablet:
      if (settings == nullptr) break;
      settings->tabletMode = !settings->tabletMode;
      saveSettings();
      break;
    default:
      break;
  }
}

// The window system's last frame of the window, else the window painted afresh.
void ZPluginEditorWindow::TakeScreenshot(ZBitmap& shot) {
  const bool taken = context != nullptr && context->Windows().HasWindowSystem() &&
                     window != nullptr && context->Windows().System().GetScreenShot(*window, shot);
  if (taken) return;
  shot.SetSize(ZSize{std::max(size.x, 1), std::max(size.y, 1)});
  PerformPaintDispatch(shot);
}

void ZPluginEditorWindow::OnSettingsMenu() {
  try {
    Entries entries;
    std::vector<ZMultiParameter*> switches;
    BuildSettingsMenu(entries, switches);
    ZMenu menu(this, ZString("SettingsMenu"));
    for (const MenuEntry& entry : entries) {
      if (entry.id < 0) menu.AddSeparator();
      else menu.AddItem(ZMenuItem::InitText(entry.text, entry.icon, entry.id, false));
    }
    const int32_t id = menu.ShowModal() == ZMenu::kChosen ? menu.chosenCommand : -1;
    RunSettingsMenuEntry(id, switches);
  } catch (const ZException& error) {
    ZMessageDialog::ShowError(this, ZCaptionRef::FromString(error.GetMessage(), 0));
  }
}
