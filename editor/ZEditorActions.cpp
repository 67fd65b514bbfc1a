// ZPluginEditorWindow: the actions of the top-bar buttons, the help links and the settings files.

#include <algorithm>
#include <memory>
#include <string_view>

#include "core/ZException.h"
#include "core/ZPath.h"
#include "editor/ZEditorHostReport.h"
#include "editor/ZEditorPresetActions.h"
#include "editor/ZEditorWords.h"
#include "editor/ZPluginEditorWindow.h"
#include "editor/ZPluginSettingsFile.h"
#include "io/ZFile.h"
#include "io/ZFileTypeList.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZParameterMouseEvent.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "values/ZInt8Value.h"
#include "widgets/dialogs/ZFileDialog.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/skin/ZSkinAttributes.h"
#include "widgets/skin/ZSkinSelector.h"

namespace {

constexpr uint8_t kCtrl = 0x10;
constexpr uint8_t kAlt = 0x20;
// The file dialog's display options for the settings files.
constexpr uint32_t kSettingsDialogOptions = 62;

ZPluginEditorWindow::FileRequest SettingsFileRequest(bool save) {
  ZPluginEditorWindow::FileRequest request;
  request.dialogName = ZString("SaveSettings");
  request.title = save ? ZString("Save settings") : ZString("Load settings");
  request.description = ZString("Settings files");
  request.extension = ZString(ZPluginSettingsFile::kExtension);
  request.save = save;
  return request;
}

using Window = ZPluginEditorWindow;

// One row per top-bar word; "rack" and later words join here. shows: the product's value the
// button shows and sets, for the buttons that show a state.
struct TopBarAction {
  const char* word;
  void (*run)(Window& window, ZControl& button, const ZString& presetId);
  ZNormalizedValue* (*shows)(ZEditorPresetActions& actions) = nullptr;
};

void StepPreset(Window& window, int32_t step, const ZString& presetId) {
  if (window.presetActions != nullptr) window.presetActions->StepPreset(step, presetId);
}

void SwitchAB(Window& window) {
  if (window.presetActions == nullptr) return;
  ZRunReportedToHost(window.Plugin(), [&] { window.presetActions->SwitchABSlot(); }, true);
}

const TopBarAction kTopBarActions[] = {
    {"www", [](Window& w, ZControl&, const ZString&) { w.OpenHomePage(); }},
    {"help", [](Window& w, ZControl&, const ZString&) { w.OpenDocumentation(); }},
    {"email", [](Window& w, ZControl&, const ZString&) { w.ContactSupport(); }},
    {"random",
     [](Window& w, ZControl& button, const ZString&) {
       if (w.presetActions == nullptr) return;
       const bool variation = (button.GetModifierKeys() & kCtrl) != 0;
       ZRunReportedToHost(w.Plugin(),
                          [&] { w.presetActions->RandomizeScope(ZString(), variation); });
     }},
    {"presetprev", [](Window& w, ZControl&, const ZString& id) { StepPreset(w, -1, id); }},
    {"presetnext", [](Window& w, ZControl&, const ZString& id) { StepPreset(w, 1, id); }},
    {"panic", [](Window& w, ZControl&, const ZString&) { w.Plugin().Restart(); }},
    {"oversampling",
     [](Window& w, ZControl&, const ZString&) {
       if (w.presetActions != nullptr) w.presetActions->ApplyOversamplingChoice(true);
     },
     [](ZEditorPresetActions& a) { return &a.OversamplingChoiceValue(); }},
    {"gui", [](Window& w, ZControl&, const ZString&) { w.PostGUISwitch(); }},
    {"copyab", [](Window& w, ZControl&, const ZString&) { w.CopyABOrSettingsFile(); }},
    {"a", [](Window& w, ZControl&, const ZString&) { SwitchAB(w); },
     [](ZEditorPresetActions& a) { return &a.ABSelectedValue(0); }},
    {"b", [](Window& w, ZControl&, const ZString&) { SwitchAB(w); },
     [](ZEditorPresetActions& a) { return &a.ABSelectedValue(1); }},
    {"undo",
     [](Window& w, ZControl&, const ZString&) {
       ZRunReportedToHost(w.Plugin(), [&] { w.Plugin().Undo(); });
     }},
    {"redo",
     [](Window& w, ZControl&, const ZString&) {
       ZRunReportedToHost(w.Plugin(), [&] { w.Plugin().Redo(); });
     }},
    {"menu", [](Window& w, ZControl&, const ZString&) { w.OnSettingsMenu(); }},
    {"rack", [](Window& w, ZControl&, const ZString&) { w.OpenRackWindow(); }},
};

}  // namespace

ZString ZPluginEditorWindow::HomePage() const {
  return configuration != nullptr ? configuration->GetAttributeText(ZXMLKey("www"), ZString())
                                  : ZString();
}

void ZPluginEditorWindow::OpenHomePage() { ZFile::ExecuteWWW(HomePage()); }

void ZPluginEditorWindow::OpenDocumentation() {
  const ZString www = HomePage();
  const ZString help = configuration != nullptr
                           ? configuration->GetAttributeText(ZXMLKey("wwwhelp"), www)
                           : www;
  ZFile::ExecuteWWW(help);
}

void ZPluginEditorWindow::ContactSupport() {
  const ZString address = configuration != nullptr
                              ? configuration->GetAttributeText(ZXMLKey("email"), supportMail)
                              : supportMail;
  ZFile::ExecuteMail(address, Plugin().GetFullName());
}

void ZPluginEditorWindow::CopyABOrSettingsFile() {
  if ((GetModifierKeys() & kCtrl) != 0) {
    SaveSettingsFile();
  } else if ((GetModifierKeys() & kAlt) != 0) {
    LoadSettingsFile();
  } else if (presetActions != nullptr) {
    ZRunReportedToHost(Plugin(), [this] { presetActions->CopyABSlot(); }, true);
  }
}

void ZPluginEditorWindow::RefreshMultiParameterControls() {
  ZMultiParameter::UpdateAllControls(Plugin());
  Plugin().RebuildEditor();
}

ZString ZPluginEditorWindow::ChooseFile(const FileRequest& request) {
  if (chooseFile) return chooseFile(*this, request);
  ZFileTypeList filters;
  filters.Add(request.description, request.extension);
  ZFileDialog dialog(*this, request.dialogName, request.save ? 1 : 0, request.title, &filters,
                     ZString(), kSettingsDialogOptions);
  if (dialog.ShowModal() != ZFileDialog::kOkResult) return {};
  return CombinePath(dialog.GetFolder(), dialog.GetFileName());
}

void ZPluginEditorWindow::SaveSettingsFile() {
  const ZString path = ChooseFile(SettingsFileRequest(true));
  if (!path.IsEmpty()) ZPluginSettingsFile::Save(Plugin(), path);
}

void ZPluginEditorWindow::LoadSettingsFile() {
  const ZString path = ChooseFile(SettingsFileRequest(false));
  if (!path.IsEmpty()) ZPluginSettingsFile::Load(Plugin(), path);
}

void ZPluginEditorWindow::ConnectTopBarAction(ZSkinSelector& button, const ZString& word,
                                              ZXMLItem& element) {
  if (detail::IsEditorWord(word, "bypass")) {
    // The button shows the Bypass parameter through a byte of its own that follows it.
    bypassButtons_.push_back(&button);
    button.SetValue(new ZInt8Value(ZValueRef<int8_t>::Own(Plugin().Bypass.IsOn() ? 1 : 0), 0, 1),
                    true);
    button.changeEvents[0].AddListener(this, &ZPluginEditorWindow::OnTopBarButton);
    ZPluginWindow::AttachParameter(button, Plugin().Bypass);
    Plugin().Bypass.OnChangePosted.AddListenerOnce(this, &ZPluginEditorWindow::OnBypassChanged);
    topBarButtons_.push_back({&button, -2, ZString()});
    return;
  }
  for (size_t i = 0; i < std::size(kTopBarActions); ++i) {
    if (!detail::IsEditorWord(word, kTopBarActions[i].word)) continue;
    TopBarButton entry{&button, static_cast<int32_t>(i),
                       element.GetAttributeText(ZXMLKey("presetid"), ZString())};
    if (kTopBarActions[i].shows != nullptr && presetActions != nullptr) {
      ZNormalizedValue* shown = kTopBarActions[i].shows(*presetActions);
      button.SetValue(shown, false);
      entry.shown = shown->GetNormalized();
    }
    topBarButtons_.push_back(entry);
    button.changeEvents[0].AddListener(this, &ZPluginEditorWindow::OnTopBarButton);
    // A button that shows a value reports its click as a change; one without reports only the
    // click. Listening to both would run a shown button's action twice.
    if (button.GetValue() == nullptr)
      button.clickEvents[0].AddListener(this, &ZPluginEditorWindow::OnTopBarClick);
    return;
  }
}

void ZPluginEditorWindow::OnTopBarClick(ZClickEventPayload* payload) {
  if (payload == nullptr) return;
  ZControlEventPayload forwarded{nullptr, payload->control, nullptr};
  OnTopBarButton(&forwarded);
}

bool ZPluginEditorWindow::HasTopBarAction(const char* word) const {
  return std::any_of(topBarButtons_.begin(), topBarButtons_.end(), [word](const TopBarButton& entry) {
    return entry.action >= 0 && std::string_view(kTopBarActions[size_t(entry.action)].word) == word;
  });
}

void ZPluginEditorWindow::OnTopBarButton(ZControlEventPayload* payload) {
  if (payload == nullptr) return;
  for (const TopBarButton& entry : topBarButtons_) {
    if (entry.button != payload->control) continue;
    if (entry.action == -2) {
      SendBypassClick(*entry.button);
    } else {
      // The action may rebuild the window, and the list with it: nothing of it is used after.
      const ZString presetId = entry.presetId;
      try {
        kTopBarActions[size_t(entry.action)].run(*this, *entry.button, presetId);
      } catch (const ZException& error) {
        ZMessageDialog::ShowError(this, ZCaptionRef::FromString(error.GetMessage(), 0));
      }
    }
    return;
  }
}

// A click is one automation gesture: on the Bypass parameter where the host lists it, else on
// the format's own bypass.
void ZPluginEditorWindow::SendBypassClick(ZSkinSelector& button) {
  ZAudioPlugin& plugin = Plugin();
  const ZNormalizedValue* value = button.GetValue();
  const bool on = value != nullptr && value->GetNormalized() >= 0.5;
  const int32_t index = plugin.FindParameterIndexByObject(&plugin.Bypass);
  const bool listed = index >= 0 && index < plugin.GetHostParameterCount();
  ZParameterMouseEvent touch;
  if (listed) plugin.TouchAutomation(index, touch);
  plugin.Bypass.SetNormalized(on ? 1.0 : 0.0);
  plugin.Bypass.NotifyChanged(true, false, true);
  if (listed) {
    touch.kind = ZParameterMouseEvent::kRelease;
    plugin.TouchAutomation(index, touch);
  }
  if (ZAudioPluginInterface* host = plugin.GetHostInterface()) host->SendBypassAutomation();
}

void ZPluginEditorWindow::OnBypassChanged(ZParameterEvent* /*event*/) {
  const double on = Plugin().Bypass.IsOn() ? 1.0 : 0.0;
  for (ZSkinSelector* button : bypassButtons_) {
    ZNormalizedValue* value = button->GetValue();
    if (value == nullptr || value->GetNormalized() == on) continue;
    value->SetNormalized(on);
    button->Invalidate();
  }
}

// The product changes what the state buttons show outside their clicks (the other slot's
// button, a loaded state): each repaints at the next tick after its value moved.
void ZPluginEditorWindow::OnStateTick(ZGuiTickPayload* /*payload*/) { RefreshStateButtons(); }

void ZPluginEditorWindow::RefreshStateButtons() {
  for (TopBarButton& entry : topBarButtons_) {
    const ZNormalizedValue* value = entry.action >= 0 ? entry.button->GetValue() : nullptr;
    if (value == nullptr || value->GetNormalized() == entry.shown) continue;
    entry.shown = value->GetNormalized();
    entry.button->Invalidate();
  }
}
