#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZMemoryStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZImageCache.h"
#include "draw/ZZIMGWriter.h"
#include "editor/ZEditorPresetActions.h"
#include "editor/ZPluginEditorWindow.h"
#include "editor/ZPluginSettingsFile.h"
#include "editor/rack/ZRackWindow.h"
#include "gui/ZClipboard.h"
#include "gui/ZHelpExportContext.h"
#include "tests/gui/ZHelpExportRecorder.h"
#include "tests/gui/ZPointerEvent.h"
#include "gui/ZPluginNameSource.h"
#include "gui/ZWindowScreenshot.h"
#include "io/ZDocumentSettings.h"
#include "io/ZXMLItem.h"
#include "platform/Process_linux.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "tests/core/ZTempHome.h"
#include "tests/plugin/multiparameters/ZMultiParameterRig.h"
#include "tests/widgets/files/ZFileWidgetsFixture.h"
#include "values/ZInt8Value.h"
#include "values/ZNumericValue.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/skin/ZSkinSelector.h"

namespace {

using Calls = std::vector<std::vector<std::string>>;

// Every program start, as its argument vector; nothing runs.
Calls gStarts;
int RecordStart(const std::string& program, const std::vector<const char*>& arguments, bool,
                int& exitCode) {
  std::vector<std::string> call{program};
  for (const char* argument : arguments) call.emplace_back(argument);
  gStarts.push_back(call);
  exitCode = 0;
  return 0;
}

class RecordedPresetActions : public ZEditorPresetActions {
 public:
  void RandomizeScope(const ZString& scope, bool variation) override {
    calls.push_back("random '" + scope.ToUtf8() + "' " + (variation ? "vary" : "new"));
  }
  void StepPreset(int32_t step, const ZString& presetId) override {
    calls.push_back("step " + std::to_string(step) + " " + presetId.ToUtf8());
  }
  void SwitchABSlot() override {
    calls.push_back("switch");
    const int8_t a = aSelected.Get();
    aSelected.Set(bSelected.Get());
    bSelected.Set(a);
  }
  void CopyABSlot() override { calls.push_back("copy"); }
  void ApplyOversamplingChoice(bool updateLatency) override {
    calls.push_back(updateLatency ? "oversampling latency" : "oversampling");
  }
  ZString PresetsFolder() override { return folder; }
  ZNormalizedValue& ABSelectedValue(uint8_t slot) override {
    return slot == 0 ? aSelected : bSelected;
  }
  ZNormalizedValue& OversamplingChoiceValue() override { return oversampling; }
  ZInt8Value aSelected{ZValueRef<int8_t>::Own(1), 0, 1};
  ZInt8Value bSelected{ZValueRef<int8_t>::Own(0), 0, 1};
  ZIntValue oversampling{ZValueRef<int32_t>::Own(0), 0, 3};
  std::vector<std::string> calls;
  ZString folder;
};

// A plug-in whose store can be made to fail.
class FailingRig : public ZMultiParameterRig {
 public:
  FailingRig() : ZMultiParameterRig(4) {}
  void Store(ZStoreContext& context) override {
    if (fail) throw ZException(ZString(), ZString("Store failed."), ZException::kGeneral);
    ZMultiParameterRig::Store(context);
  }
  bool fail = false;
};

// A host that records the gestures it is sent.
class GestureHost : public ZAudioPluginInterface {
 public:
  void BeginEdit(int32_t index) override { log.push_back("begin " + std::to_string(index)); }
  void SetParameterAutomated(int32_t index, double value) override {
    log.push_back("set " + std::to_string(index) + " " + std::to_string(int(value)));
  }
  void EndEdit(int32_t index) override { log.push_back("end " + std::to_string(index)); }
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
  void SendBypassAutomation() override { log.push_back("bypass"); }
  std::vector<std::string> log;
};

// A shown editor window over a plug-in of four multiparameters, with recorded program starts,
// preset actions and file choices.
class EditorActionsTest : public ZFileWidgetsTest {
 protected:
  void SetUp() override {
    ZFileWidgetsTest::SetUp();
    gStarts.clear();
    platform::SetProgramStarter(&RecordStart);
    auto made = std::make_unique<FailingRig>();
    plugin = made.get();
    host.AttachPlugin(std::move(made), ZString("VST3"));
    plugin->SetSampleRate(48000.0);
    plugin->Setup();
    editor = std::make_unique<ZPluginEditorWindow>(module->RootControl(), ZString("Lowdrift"),
                                                   *plugin, false);
    editor->InitAsWindow(nullptr, ZString("Editor"), false, {100, 100}, {300, 200}, false);
    editor->ShowWindow();
    editor->configuration = &configuration;
    editor->presetActions = &actions;
    editor->productName = ZString("Lowdrift");
    editor->versionText = ZString("1.6");
    editor->supportMail = ZString("support@example.org");
    editor->chooseFile = [this](ZPluginEditorWindow&, const ZPluginEditorWindow::FileRequest& r) {
      requests.push_back(r.title.ToUtf8());
      return chosen;
    };
  }
  void TearDown() override {
    editor.reset();
    platform::SetProgramStarter(nullptr);
    ZDocumentSettings::SetZBXDisabled(false);
    ZFileWidgetsTest::TearDown();
  }
  // A top-bar button of the word, clicked: its change event, as a click raises it.
  ZSkinSelector& Button(const char* word, const char* presetId = "") {
    auto* button = new ZSkinSelector(editor.get(), ZString::FromCString(word), nullptr, false);
    ZXMLItem element{ZString("control")};
    if (*presetId != 0) element.SetAttribute(ZXMLKey("presetid"), ZVariant(ZString::FromCString(presetId)));
    editor->ConnectTopBarAction(*button, ZString::FromCString(word), element);
    return *button;
  }
  void Click(const char* word, uint8_t modifiers = 0) {
    fake.SetModifierState(modifiers);
    Button(word).ExecuteOnChange();
    fake.SetModifierState(0);
  }
  std::vector<std::string> MenuTexts(std::vector<ZMultiParameter*>* switches = nullptr) {
    std::vector<ZPluginEditorWindow::MenuEntry> entries;
    std::vector<ZMultiParameter*> own;
    editor->BuildSettingsMenu(entries, switches != nullptr ? *switches : own);
    std::vector<std::string> texts;
    for (const auto& entry : entries) {
      texts.push_back(entry.id < 0 ? "-" : entry.text.ToUtf8());
      icons.push_back(entry.icon);
      ids.push_back(entry.id);
    }
    return texts;
  }
  double Value(int32_t mp) { return plugin->MP(mp).GetValueParameter()->GetNormalized(); }
  void SetValue(int32_t mp, double value) { ZMultiParameterRig::Move(plugin->MP(mp), value); }
  // The stored settings of the plug-in: its two parameters.
  ZNumberParameter& Setting(int32_t i) { return i == 1 ? plugin->gain : plugin->mix; }
  double Stored(int32_t i) { return Setting(i).GetNormalized(); }
  void Store(int32_t i, double value) {
    Setting(i).SetNormalized(value);
    Setting(i).NotifyChanged(true, false, false);
  }

  GestureHost host;
  FailingRig* plugin = nullptr;
  std::unique_ptr<ZPluginEditorWindow> editor;
  ZXMLItem configuration{ZString("plugin")};
  RecordedPresetActions actions;
  std::vector<std::string> requests;
  ZString chosen;
  std::vector<int32_t> icons;
  std::vector<int32_t> ids;
};

TEST_F(EditorActionsTest, HelpLinksOpenOneArgumentEachAndWwwServesAsDocumentation) {
  configuration.SetAttribute(ZXMLKey("www"), ZVariant(ZString("https://example.org/p")));
  Click("help");
  editor->RunSettingsMenuEntry(201, {});
  Click("www");
  Click("email");
  configuration.SetAttribute(ZXMLKey("wwwhelp"), ZVariant(ZString("https://example.org/help")));
  configuration.SetAttribute(ZXMLKey("email"), ZVariant(ZString("me@example.org")));
  Click("HELP");
  Click("email");
  editor->RunSettingsMenuEntry(200, {});
  editor->RunSettingsMenuEntry(204, {});
  EXPECT_EQ(gStarts, (Calls{{"xdg-open", "https://example.org/p"},
                            {"xdg-open", "https://example.org/p"},
                            {"xdg-open", "https://example.org/p"},
                            {"xdg-open", "mailto:support@example.org?subject=Rig"},
                            {"xdg-open", "https://example.org/help"},
                            {"xdg-open", "mailto:me@example.org?subject=Rig"},
                            {"xdg-open", "https://example.org/p/Lowdrift/"},
                            {"xdg-open", "https://example.org/p/Lowdrift/version-check?v=1.6"}}));
  // An address that is no web address, or a mail address that adds fields, starts nothing.
  gStarts.clear();
  configuration.SetAttribute(ZXMLKey("wwwhelp"), ZVariant(ZString("file:///etc/passwd")));
  configuration.SetAttribute(ZXMLKey("email"), ZVariant(ZString("a@b?cc=c@d")));
  Click("help");
  Click("email");
  EXPECT_TRUE(gStarts.empty());
}

TEST_F(EditorActionsTest, TheEditorNamesItsPlugInAndMakerForItsWindowsWithoutContextNames) {
  module->pluginName = ZString();
  ZControl& owned = *new ZControl(module->RootControl(), ZString("Owned"));
  owned.InitAsWindow(editor.get(), ZString("Owned"), false, {0, 0}, {20, 20}, false);
  ZPluginNames names = FindPluginNames(owned);
  EXPECT_EQ(names.plugin.ToUtf8(), "Rig");
  EXPECT_EQ(names.vendor.ToUtf8(), "Quorvane");
  configuration.SetAttribute(ZXMLKey("name"), ZVariant(ZString("Quorvane Lowdrift")));
  configuration.SetAttribute(ZXMLKey("company"), ZVariant(ZString("Quorvane")));
  names = FindPluginNames(owned);
  EXPECT_EQ(ScreenshotFolderName(names.plugin, names.vendor).ToUtf8(), "Lowdrift");
  delete &owned;
}

TEST_F(EditorActionsTest, TheHelpExportDocumentsTheRackWindowOnlyWithARackButton) {
  ZHelpExportRecorder recorder;
  ZHelpExportContext context;
  Button("undo");
  editor->ExportHelp(context);
  EXPECT_TRUE(recorder.titles.empty());
  EXPECT_EQ(editor->GetRackWindow(), nullptr);
  Button("rack");
  // Without a kept window one is made for the export and goes after it; the kept one is used.
  editor->ExportHelp(context);
  EXPECT_EQ(recorder.titles, std::vector<std::string>{"Rack"});
  EXPECT_EQ(editor->GetRackWindow(), nullptr);
  editor->OpenRackWindow();
  ZControl* kept = editor->GetRackWindow();
  editor->ExportHelp(context);
  ASSERT_EQ(recorder.windows.size(), 2u);
  EXPECT_EQ(recorder.windows[1], kept);
  EXPECT_FALSE(kept->IsOnScreen());
}

TEST_F(EditorActionsTest, ModifiersChooseTheBranchOfCopyAndRandom) {
  chosen = ZString();  // every dialog cancelled
  Click("copyab", 0x10 | 0x20);
  Click("copyab", 0x20);
  Click("copyab", 0x40);
  Click("random");
  Click("random", 0x10);
  Button("presetprev", "Main").ExecuteOnChange();
  Button("presetnext", "Main").ExecuteOnChange();
  Click("a");
  Click("oversampling");
  Click("unknownword");
  EXPECT_EQ(requests, (std::vector<std::string>{"Save settings", "Load settings"}));
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"copy", "random '' new", "random '' vary",
                                                      "step -1 Main", "step 1 Main", "switch",
                                                      "oversampling latency"}));
}

// A top-bar button that counts its repaints.
class CountingSelector : public ZSkinSelector {
 public:
  CountingSelector(ZControl* parent, const char* word)
      : ZSkinSelector(parent, ZString::FromCString(word), nullptr, false) {}
  void Invalidate() override {
    ++repaints;
    ZSkinSelector::Invalidate();
  }
  int32_t repaints = 0;
};

TEST_F(EditorActionsTest, StateButtonsShowTheProductsValuesAndRepaintWhenTheyMove) {
  ZXMLItem element{ZString("control")};
  auto* a = new CountingSelector(editor.get(), "a");
  auto* b = new CountingSelector(editor.get(), "B");
  auto* oversampling = new CountingSelector(editor.get(), "oversampling");
  editor->ConnectTopBarAction(*a, ZString("a"), element);
  editor->ConnectTopBarAction(*b, ZString("B"), element);
  editor->ConnectTopBarAction(*oversampling, ZString("oversampling"), element);
  ASSERT_EQ(a->GetValue(), &actions.aSelected);
  ASSERT_EQ(b->GetValue(), &actions.bSelected);
  ASSERT_EQ(oversampling->GetValue(), &actions.oversampling);

  ZGuiTickPayload tick{nullptr, &module->Windows()};
  const auto repaints = [&] {
    a->repaints = b->repaints = oversampling->repaints = 0;
    module->Windows().tickEvent.ExecuteImmediately(&tick);
    return std::vector<int32_t>{a->repaints, b->repaints, oversampling->repaints};
  };
  EXPECT_EQ(repaints(), (std::vector<int32_t>{0, 0, 0})) << "nothing moved";
  // The click on "b" reaches the product, which moves both slot values.
  b->ExecuteOnChange();
  EXPECT_EQ(actions.calls.back(), "switch");
  EXPECT_EQ(actions.bSelected.GetNormalized(), 1.0);
  EXPECT_EQ(repaints(), (std::vector<int32_t>{1, 1, 0}));
  // A choice the product loads shows at the next tick; a click applies the button's choice.
  actions.oversampling.Set(2);
  EXPECT_EQ(repaints(), (std::vector<int32_t>{0, 0, 1}));
  oversampling->ExecuteOnChange();
  EXPECT_EQ(actions.calls.back(), "oversampling latency");
}

// Built knob, slider and switch, dragged or clicked through the window system: each moves its
// multiparameter and the host sees one gesture per drag around the edits.
TEST_F(EditorActionsTest, DraggingBuiltControlsMovesTheirMultiparametersInOneHostGestureEach) {
  ZImageCache cache;
  ZBitmap face(ZSize{300, 200});
  face.Fill(0xFF204060u);
  ZMemoryStream image;
  ZZIMGWriter::Write(face, image, 0, 0, 95);
  cache.RegisterImage(ZString("plugin"), image.GetData(), int32_t(image.GetSize()));
  editor->images.cache = &cache;
  ZXMLItem description{ZString("plugin")};
  const auto add = [&description](const char* type, const char* target, const char* pos, const char* size) {
    ZXMLItem& element = *description.AddSubItem(ZString("control"));
    element.SetAttribute(ZXMLKey("type"), ZVariant(ZString::FromCString(type)));
    element.SetAttribute(ZXMLKey("target"), ZVariant(ZString::FromCString(target)));
    element.SetAttribute(ZXMLKey("pos"), ZVariant(ZString::FromCString(pos)));
    element.SetAttribute(ZXMLKey("size"), ZVariant(ZString::FromCString(size)));
  };
  add("", "1", "10,10", "40,40");
  add("slider", "2", "60,10", "20,80");
  add("switch", "3", "100,10", "20,20");
  editor->rememberedSize = {300, 200};
  editor->BuildGUI(&description);
  editor->UpdateWindow();
  system.ProcessPendingMessages();
  Tick();
  const platform::WindowHandle handle = Handle(*editor);
  const auto send = [&](platform::NativeEventKind kind, ZPoint at) {
    platform::NativeEvent e = ZPointerEvent(kind, handle, at);
    fake.SetCursorScreenPos(100 + at.x, 100 + at.y);
    system.WindowProc(e);
  };
  struct Case {
    int32_t mp;
    ZPoint at;
  } cases[] = {{0, {30, 30}}, {1, {70, 50}}, {2, {110, 20}}};
  for (const Case& c : cases) {
    const double before = Value(c.mp);
    const int32_t index = plugin->FindParameterIndexByObject(plugin->MP(c.mp).GetValueParameter());
    ASSERT_GE(index, 0);
    host.log.clear();
    send(platform::NativeEventKind::ButtonDown, c.at);
    for (int32_t step = 1; step <= 3; ++step) {
      send(platform::NativeEventKind::MouseMove, {c.at.x, c.at.y - 10 * step});
    }
    send(platform::NativeEventKind::ButtonUp, {c.at.x, c.at.y - 30});
    EXPECT_NE(Value(c.mp), before) << c.mp;
    const auto count = [&](const std::string& prefix) {
      return std::count_if(host.log.begin(), host.log.end(),
                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("begin " + std::to_string(index)), 1) << c.mp;
    EXPECT_EQ(count("end " + std::to_string(index)), 1) << c.mp;
    EXPECT_GE(count("set " + std::to_string(index)), 1) << c.mp;
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.front(), "begin " + std::to_string(index)) << c.mp;
    EXPECT_EQ(host.log.back(), "end " + std::to_string(index)) << c.mp;
  }
}

TEST_F(EditorActionsTest, GuiSwitchesOnceTheClickWasHandledAndUndoRedoReachThePlugIn) {
  int32_t builds = 0;
  editor->SetBuilder([&builds](ZPluginEditorWindow&) { ++builds; });
  Click("gui");
  EXPECT_EQ(builds, 0);
  Tick();
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(editor->guiIndex, 1);

  Store(1, 0.25);
  plugin->CloseUndoStep();
  Click("undo");
  EXPECT_DOUBLE_EQ(Stored(1), 0.0);
  Click("redo");
  EXPECT_DOUBLE_EQ(Stored(1), 0.25);
}

TEST_F(EditorActionsTest, AFailedSettingsFileIsShownInAnErrorBox) {
  folder.Put("broken.settings", "$not base64 of a document\r\n");
  chosen = folder.Path("broken.settings");
  Store(1, 0.25);
  Script({Answer(0)});
  Click("copyab", 0x20);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_FALSE(messages[0].empty());
  EXPECT_DOUBLE_EQ(Stored(1), 0.25);
}

TEST_F(EditorActionsTest, BypassClicksReachTheHostOnceEachAndTheButtonFollowsTheParameter) {
  ZSkinSelector& button = Button("bypass");
  // This host has a bypass of its own: the Bypass parameter is not one of its parameters.
  ASSERT_GE(plugin->FindParameterIndexByObject(&plugin->Bypass), plugin->GetHostParameterCount());
  for (const double position : {1.0, 0.0}) {
    host.log.clear();
    button.GetValue()->SetNormalized(position);
    button.ExecuteOnChange();
    EXPECT_EQ(plugin->Bypass.IsOn(), position == 1.0);
    EXPECT_EQ(host.log, (std::vector<std::string>{"bypass"}));
  }
  // A change from elsewhere (the host) shows on the button once posted.
  plugin->Bypass.SetNormalized(1.0);
  plugin->Bypass.PostChanged();
  Tick();
  EXPECT_EQ(button.GetValue()->GetNormalized(), 1.0);
}

TEST_F(EditorActionsTest, SettingsFilesRoundTripInEveryFormAndLoadAsOneUndoStep) {
  Store(1, 0.25);
  const ZString path = folder.Path("a.settings");
  ZPluginSettingsFile::Save(*plugin, path);
  const std::string line = folder.Get("a.settings");
  ASSERT_GE(line.size(), 3u);
  EXPECT_EQ(line[0], '$');
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  EXPECT_EQ(line.find('\n'), line.size() - 1);

  ZDocumentSettings::SetZBXDisabled(true);
  Store(2, 0.75);
  ZPluginSettingsFile::Save(*plugin, folder.Path("text.settings"));
  ZDocumentSettings::SetZBXDisabled(false);

  Store(1, 0.5);
  Store(2, 0.5);
  plugin->CloseUndoStep();
  ZPluginSettingsFile::Load(*plugin, path);
  EXPECT_DOUBLE_EQ(Stored(1), 0.25);
  plugin->Undo();
  EXPECT_DOUBLE_EQ(Stored(1), 0.5);

  ZPluginSettingsFile::Load(*plugin, folder.Path("text.settings"));
  EXPECT_DOUBLE_EQ(Stored(2), 0.75);

  // A document written by hand.
  ZXMLItem written{ZString("settings")};
  ZPluginSettingsFile::StoreInto(*plugin, written);
  ZMemoryStream text;
  written.SaveText(text, false);
  Store(2, 0.1);
  text.Seek(0, 0);
  ZPluginSettingsFile::Load(*plugin, text);
  EXPECT_DOUBLE_EQ(Stored(2), 0.75);
}

TEST_F(EditorActionsTest, AFailedSaveLeavesTheOldFileAndAFailedLoadTheSettings) {
  const ZString path = folder.Path("keep.settings");
  ZPluginSettingsFile::Save(*plugin, path);
  const std::string before = folder.Get("keep.settings");
  plugin->fail = true;
  EXPECT_THROW(ZPluginSettingsFile::Save(*plugin, path), ZException);
  plugin->fail = false;
  EXPECT_EQ(folder.Get("keep.settings"), before);

  Store(1, 0.3);
  for (const char* bytes : {"", "$", "<settings", "garbage\r\n"}) {
    folder.Put("bad.settings", bytes);
    EXPECT_THROW(ZPluginSettingsFile::Load(*plugin, folder.Path("bad.settings")), ZException) << bytes;
    EXPECT_DOUBLE_EQ(Stored(1), 0.3) << bytes;
  }
}

TEST_F(EditorActionsTest, TheMenuStartsWithZoomWithoutMenuItems) {
  const std::vector<std::string> texts = MenuTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 9),
            (std::vector<std::string>{"50%", "75%", "100%", "150%", "200%", "Copy settings",
                                      "Paste settings", "Save screenshot", "-"}));
  EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 5), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(std::vector<int32_t>(icons.begin(), icons.begin() + 5),
            (std::vector<int32_t>{83, 83, 84, 82, 82}));
  EXPECT_EQ(texts[13], "Version: 1.6");
  EXPECT_EQ(texts.back(), "Tablet mode");
}

TEST_F(EditorActionsTest, MenuItemsListOversamplingUpToTheMaximumAndSwitches) {
  configuration.AddSubItem(ZString("menu"))->SetAttribute(ZXMLKey("target"), ZVariant(ZString("OverSampling")));
  configuration.AddSubItem(ZString("menu"))->SetAttribute(ZXMLKey("target"), ZVariant(ZString("2")));
  configuration.AddSubItem(ZString("menu"))->SetAttribute(ZXMLKey("target"), ZVariant(ZString("99")));
  plugin->MP(1).Name = ZString("Warmth");
  struct Case {
    const char* most;
    std::vector<std::string> head;
  } cases[] = {{"1", {"Oversampling OFF", "Warmth", "-", "50%"}},
               {"16", {"Oversampling OFF", "Oversampling 2x", "Oversampling 4x", "Oversampling 8x",
                       "Oversampling 16x", "Warmth", "-", "50%"}}};
  for (const Case& c : cases) {
    configuration.SetAttribute(ZXMLKey("maxoversampling"), ZVariant(ZString::FromCString(c.most)));
    std::vector<ZMultiParameter*> switches;
    const std::vector<std::string> texts = MenuTexts(&switches);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + long(c.head.size())), c.head) << c.most;
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0], &plugin->MP(1));
    // The switch entry flips the multiparameter at one half.
    SetValue(1, 0.2);
    editor->RunSettingsMenuEntry(1000, switches);
    EXPECT_EQ(Value(1), 1.0);
    editor->RunSettingsMenuEntry(1000, switches);
    EXPECT_EQ(Value(1), 0.0);
  }
  editor->RunSettingsMenuEntry(2002, {});
  EXPECT_EQ(plugin->GetOversamplingFactor(), 4);
  // A menu item without a target is an error of the configuration.
  configuration.AddSubItem(ZString("menu"));
  EXPECT_THROW(MenuTexts(), ZException);
}

TEST_F(EditorActionsTest, GlobalSwitchesToggleAndGpuGoesOneZeroTwo) {
  ZGuiSettings& settings = module->Windows().settings;
  settings.enable = 1;
  editor->RunSettingsMenuEntry(300, {});
  EXPECT_EQ(settings.enable.load(), 0);
  editor->RunSettingsMenuEntry(300, {});
  EXPECT_EQ(settings.enable.load(), 2);
  const bool tablet = settings.tabletMode;
  editor->RunSettingsMenuEntry(303, {});
  EXPECT_EQ(settings.tabletMode, !tablet);
  settings.tabletMode = tablet;
  // The status line shows only while sleeping on silence is on.
  settings.pluginSleepOnSilence = true;
  std::vector<std::string> texts = MenuTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Current status: Active"), texts.end());
  editor->RunSettingsMenuEntry(301, {});
  texts = MenuTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Intelligent sleep on silence"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Current status: Active"), texts.end());
  settings.pluginSleepOnSilence = true;
}

TEST_F(EditorActionsTest, AScreenshotTypedWithoutExtensionGetsPng) {
  chosen = folder.Path("shot");
  editor->RunSettingsMenuEntry(210, {});
  EXPECT_EQ(folder.Get("shot.png").substr(1, 3), "PNG");
  chosen = folder.Path("shot.img");
  editor->RunSettingsMenuEntry(210, {});
  EXPECT_EQ(folder.Get("shot.img").substr(1, 3), "PNG");
  EXPECT_FALSE(folder.Exists("shot.img.png"));
  chosen = ZString();
  editor->RunSettingsMenuEntry(210, {});
  EXPECT_EQ(requests.size(), 3u);
}

TEST_F(EditorActionsTest, PastedSettingsMustBeADocumentAndMissingValuesAreDefaults) {
  Store(1, 0.25);
  editor->RunSettingsMenuEntry(220, {});
  Store(1, 0.5);
  editor->RunSettingsMenuEntry(221, {});
  EXPECT_DOUBLE_EQ(Stored(1), 0.25);

  ZClipboard::CopyText(ZString("not a document"));
  Store(1, 0.5);
  EXPECT_THROW(editor->RunSettingsMenuEntry(221, {}), ZException);
  EXPECT_DOUBLE_EQ(Stored(1), 0.5);

  ZClipboard::CopyText(ZString("<settings/>"));
  editor->RunSettingsMenuEntry(221, {});
  EXPECT_DOUBLE_EQ(Stored(1), Setting(1).GetDefaultNormalized());
}

}  // namespace
