// The product's ".preset" files per preset scope, the A/B slots and the data path, on a
// temporary documents folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "editor/ZPluginEditorWindow.h"
#include "editor/presets/ZPluginPresets.h"
#include "gui/ZEmbeddedEditor.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "tests/core/ZInjectedFileError.h"
#include "tests/core/ZTempFolder.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

using producttest::Documented;

constexpr const char* kPresetConfiguration =
    R"(<plugin multi="6" publicmulti="4" company=" Ac me " name="My Plug" presetfoldersshow="1" Background="3D_plugin">)"
    R"(<storemodule presets="0">Modular 1</storemodule><storemodule id="Second">Modular 2</storemodule>)"
    R"(<presetid name="GATE">2, 3,,5</presetid><presetid name="empty"></presetid></plugin>)";

class PluginPresets : public ::testing::Test {
 protected:
  void SetUp() override {
    ZAudioPlugin::ZLFO::Install();
    product->Initialize();
    presets().DocumentsFolder = home.Path();
  }
  void TearDown() override { product->Uninitialize(); }

  ZPluginPresets& presets() { return product->GetPresets(); }
  ZMultiParameter& mp(size_t index) {
    return dynamic_cast<ZMultiParameter&>(*product->MultiParameterList[index]);
  }
  double value(size_t index) { return mp(index).Value.Current(); }
  // The main folder, relative to the temporary home.
  static std::string Main(const std::string& below = "") {
    return below.empty() ? "Acme/My Plug" : "Acme/My Plug/" + below;
  }
  ZString name(const char* id) { return presets().GetCurrentPresetName(ZString::FromCString(id)); }
  ZString folder(const char* id) { return presets().GetCurrentSubFolder(ZString::FromCString(id)); }
  void choose(const char* id, const ZString& subFolder, const char* preset) {
    presets().SetCurrentPreset(ZString::FromCString(id), subFolder, ZString::FromCString(preset));
  }

  ZTempFolder home;
  producttest::HeldLibraryModule library;
  Documented<producttest::RackProduct> product{kPresetConfiguration};
};

TEST_F(PluginPresets, FirstUseLoadsInitFromTheMainFolderWhateverTheRootIsNamed) {
  home.Put(Main("INIT.preset"), R"(<other 1="0.75" 3="0.5"/>)");
  presets().LoadPresetFile(ZString());
  EXPECT_DOUBLE_EQ(value(0), 0.75);
  EXPECT_DOUBLE_EQ(value(2), 0.5);
  EXPECT_EQ(product->GetSettings().ABValues[0][0], 0.75) << "the slot follows the load";
  // Scope folders lie under "@" + the registry's id, whatever case the caller wrote.
  EXPECT_EQ(presets().GetDataPath(ZString("gate"), false).ToUtf8(), home.Native(Main("@GATE")));
  EXPECT_EQ(presets().GetDataPath(ZString(), false).ToUtf8(), home.Native(Main()));
  EXPECT_THROW(presets().GetDataPath(ZString("nope"), false), ZException);
}

TEST_F(PluginPresets, StepsWrapAndKeepTheScopesApart) {
  for (const char* file : {"b.preset", "10 a.preset", "2 a.preset", "sub/c.preset", "@GATE/g.preset",
                           "@GATE/deep/h.preset", "x@y.preset", "notes.txt"})
    home.Put(Main(file), "<preset/>");
  const std::vector<std::string> order = {"2 a.preset", "10 a.preset", "b.preset", "sub/c.preset"};
  std::vector<std::string> listed;
  for (const ZString& path : presets().ListPresetPaths(ZString())) listed.push_back(path.ToUtf8());
  EXPECT_EQ(listed, order);

  struct Case {
    int32_t step;
    const char* folder;
    const char* name;
  };
  // From "INIT", which is not in the list, either step goes to the first file.
  const Case cases[] = {{-1, "", "2 a"}, {-1, "sub", "c"}, {+1, "", "2 a"}, {+1, "", "10 a"}};
  for (const Case& c : cases) {
    presets().StepPreset(c.step, ZString());
    EXPECT_EQ(folder("").ToUtf8(), c.folder);
    EXPECT_EQ(name("").ToUtf8(), c.name);
  }
  choose("", folder(""), "INIT");
  presets().StepPreset(-1, ZString());
  EXPECT_EQ(name("").ToUtf8(), "2 a");

  presets().StepPreset(+1, ZString("Gate"));
  EXPECT_EQ(name("GATE").ToUtf8(), "g");
  presets().StepPreset(+1, ZString("Gate"));
  EXPECT_EQ(folder("GATE").ToUtf8(), "deep");
  EXPECT_EQ(name("GATE").ToUtf8(), "h");
  // A scope without files changes nothing.
  presets().StepPreset(+1, ZString("empty"));
  EXPECT_EQ(name("empty").ToUtf8(), "INIT");
}

TEST_F(PluginPresets, TheEditorsPresetButtonsStepAndShowTheProductsPresets) {
  home.Put(Main("a.preset"), R"(<preset 1="0.25"/>)");
  home.Put(Main("b.preset"), R"(<preset 1="0.5"/>)");
  ASSERT_TRUE(product->CreateEditor());
  auto* view = dynamic_cast<ZEmbeddedEditor*>(product->GetPluginWindow());
  ASSERT_NE(view, nullptr);
  ZEditorPresetActions* actions = dynamic_cast<ZPluginEditorWindow&>(view->Window()).presetActions;
  ASSERT_EQ(actions, static_cast<ZEditorPresetActions*>(&*product));
  actions->StepPreset(-1, ZString());  // from "INIT", outside the list: the first file
  EXPECT_EQ(name("").ToUtf8(), "a");
  actions->StepPreset(+1, ZString());
  EXPECT_EQ(name("").ToUtf8(), "b");
  EXPECT_DOUBLE_EQ(value(0), 0.5);
  EXPECT_EQ(actions->PresetsFolder().ToUtf8(), home.Native(Main()));
}

TEST_F(PluginPresets, AMainPresetNamesTheOtherScopesPresetsWithoutLoadingThem) {
  choose("GATE", ZString("old"), "g");
  home.Put(Main("plain.preset"), R"(<preset 1="0.5"/>)");
  choose("", folder(""), "plain");
  presets().LoadPresetFile(ZString());
  EXPECT_EQ(folder("GATE").ToUtf8(), "");
  EXPECT_EQ(name("GATE").ToUtf8(), "INIT");

  // Sub-folders and names that would reach outside the folder fall back, with a message.
  struct Case {
    const char* presets;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {R"(<Presets><GATE name="soft">dyn</GATE></Presets>)", "dyn", "soft"},
      {R"(<Presets><GATE name="x">a/b</GATE></Presets>)", "a/b", "x"},
      {R"(<Presets><GATE name="x">../..</GATE></Presets>)", "", "INIT"},
      {R"(<Presets><GATE name="../../etc/passwd"/></Presets>)", "", "INIT"},
      {R"(<Presets><GATE name="x">/abs</GATE></Presets>)", "", "INIT"},
      {R"(<Presets><GATE name="."/></Presets>)", "", "INIT"},
      {R"(<Presets><GATE/></Presets>)", "", "INIT"},
  };
  for (const Case& c : cases) {
    home.Put(Main("plain.preset"), std::string("<preset>") + c.presets + "</preset>");
    presets().LoadPresetFile(ZString());
    EXPECT_EQ(folder("GATE").ToUtf8(), c.folder) << c.presets;
    EXPECT_EQ(name("GATE").ToUtf8(), c.name) << c.presets;
  }
  EXPECT_THROW(presets().GetPresetFilePath(ZString(".."), ZString("x"), ZString()), ZException);
}

TEST_F(PluginPresets, SavingWritesTheScopeAndReplacesAnExistingFile) {
  mp(0).StepCount.GetValue().Set(5);
  mp(0).Value.Assign(0.3);
  mp(1).Value.Assign(0.125);
  choose("GATE", ZString("dyn"), "soft");
  home.Put(Main("mine.preset"), "old");
  presets().SavePresetFile(ZString(), ZString("mine"), ZString());
  ZXMLItem saved;
  saved.LoadFromFile(home.Path(Main("mine.preset")));
  EXPECT_EQ(saved.GetName().ToUtf8(), "preset");
  EXPECT_EQ(saved.GetAttributeText(ZXMLKey("1"), ZString()).ToUtf8(), "0.25");
  EXPECT_EQ(saved.GetAttributeText(ZXMLKey("2"), ZString()).ToUtf8(), "0.125");
  EXPECT_FALSE(saved.Attributes().Find(ZXMLKey("5"))) << "only the public ones for the main id";
  // A module kept out of presets is not written; the other one is, under its element name.
  EXPECT_EQ(saved.FindSubItem(ZString("Modular 1")), nullptr);
  EXPECT_NE(saved.FindSubItem(ZString("Second")), nullptr);
  const ZXMLItem* gate = saved.FindSubItem(ZString("Presets"))->FindSubItem(ZString("GATE"));
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->GetValue().ToString().ToUtf8(), "dyn");
  EXPECT_EQ(gate->GetAttributeText(ZXMLKey("name"), ZString()).ToUtf8(), "soft");
  EXPECT_EQ(name("").ToUtf8(), "mine");

  // A scope stores its own list only, in its own folder.
  presets().SavePresetFile(ZString(), ZString("g"), ZString("gate"));
  ZXMLItem scope;
  scope.LoadFromFile(home.Path(Main("@GATE/g.preset")));
  std::vector<std::string> keys;
  for (const ZXMLAttributeNode* a = scope.Attributes().First(); a != nullptr; a = a->next)
    keys.push_back(a->key.GetName().ToString().ToUtf8());
  EXPECT_EQ(keys, (std::vector<std::string>{"2", "3", "5"}));
  EXPECT_EQ(scope.FindSubItem(ZString("Presets")), nullptr);

  // A name that is no plain file name is refused and the current preset stays.
  EXPECT_THROW(presets().SavePresetFile(ZString(), ZString("../x"), ZString()), ZException);
  EXPECT_EQ(name("").ToUtf8(), "mine");
}

TEST_F(PluginPresets, ASaveTheDiskRefusesFailsAndKeepsTheOldPresetByteForByte) {
  presets().SavePresetFile(ZString(), ZString("mine"), ZString());
  const std::string old = home.Get(Main("mine.preset"));
  mp(1).Value.Assign(0.5);
  for (const platform::FileStep step : {platform::FileStep::kFlush, platform::FileStep::kClose}) {
    const ZInjectedFileError full(step, ENOSPC);
    EXPECT_THROW(presets().SavePresetFile(ZString(), ZString("mine"), ZString()), ZException);
    EXPECT_EQ(home.Get(Main("mine.preset")), old);
  }
}

TEST_F(PluginPresets, APipeOrADeviceAsAPresetIsRefusedAtOnce) {
  home.MakeFolder(Main());
  ASSERT_EQ(::mkfifo(home.Native(Main("fifo.preset")).c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", home.Native(Main("zero.preset")));
  std::filesystem::create_symlink("/dev/null", home.Native(Main("null.preset")));
  for (const char* preset : {"fifo", "zero", "null"}) {
    name("") = ZString::FromCString(preset);
    EXPECT_THROW(presets().LoadPresetFile(ZString()), ZException) << preset;
  }
}

TEST_F(PluginPresets, AHostStateCannotNameAFileOutsideThePresetFolder) {
  ZXMLItem state("ZQuadrexsettings");
  state.SetAttribute(ZXMLKey("PresetFolderAGATE"), ZVariant(ZString("../../..")));
  state.SetAttribute(ZXMLKey("PresetNameAGATE"), ZVariant(ZString("x")));
  state.SetAttribute(ZXMLKey("PresetFolderB"), ZVariant(ZString("fine/deeper")));
  state.SetAttribute(ZXMLKey("PresetNameB"), ZVariant(ZString("b")));
  ZStoreContext load{0, &state};
  product->Store(load);
  EXPECT_EQ(folder("GATE").ToUtf8(), "");
  EXPECT_EQ(name("GATE").ToUtf8(), "INIT");
  EXPECT_EQ(product->GetSettings().PresetFoldersB[0].ToUtf8(), "fine/deeper");
  EXPECT_EQ(product->GetSettings().PresetNamesB[0].ToUtf8(), "b");
}

TEST_F(PluginPresets, RandomizingTouchesTheScopesListOnly) {
  for (size_t i = 0; i < 6; ++i) mp(i).Value.Assign(0.5);
  mp(2).GUIRandomizable = false;
  const auto changed = [this] {
    std::vector<int> moved;
    for (size_t i = 0; i < 6; ++i) moved.push_back(value(i) != 0.5);
    return moved;
  };
  product->RandomizeScope(ZString("empty"), false);
  EXPECT_EQ(changed(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
  const int32_t steps = product->GetUndoHistory().GetList().GetCount();
  product->RandomizeScope(ZString("gate"), true);
  EXPECT_EQ(product->GetUndoHistory().GetList().GetCount(), steps + 1) << "one undo step";
  EXPECT_EQ(changed(), (std::vector<int>{0, 1, 0, 0, 1, 0}));
  for (size_t i : {1, 4}) EXPECT_LE(std::abs(value(i) - 0.5), 0.1 + 1e-12);
  product->RandomizeScope(ZString(), false);
  EXPECT_EQ(changed(), (std::vector<int>{1, 1, 0, 1, 1, 0}));
  EXPECT_THROW(product->RandomizeScope(ZString("nope"), false), ZException);
}

TEST_F(PluginPresets, ABSlotsSwitchCopyAndApply) {
  // Before any capture the slots hold 0.
  mp(0).Value.Assign(0.7);
  product->ApplyABSlot(false);
  EXPECT_EQ(value(0), 0.0);

  mp(0).Value.Assign(0.25);
  product->SwitchABSlot();  // A captured, B a copy of it
  EXPECT_EQ(product->GetSettings().ABIndex, 1);
  EXPECT_TRUE(product->GetSettings().BSelected);
  EXPECT_EQ(value(0), 0.25);
  mp(0).Value.Assign(0.9);
  product->SwitchABSlot();
  EXPECT_EQ(value(0), 0.25);
  EXPECT_TRUE(product->GetSettings().ASelected);
  product->SwitchABSlot();
  EXPECT_EQ(value(0), 0.9);

  choose("", folder(""), "on b");
  product->CopyABSlot();
  EXPECT_EQ(product->GetSettings().PresetNamesA[0].ToUtf8(), "on b");
  product->SwitchABSlot();
  EXPECT_EQ(value(0), 0.9);
}

TEST_F(PluginPresets, TheSharedFolderIsCopiedOnceAndNeverMade) {
  const std::string share = home.Native("share");
  ZScopedEnv dirs("XDG_DATA_DIRS", "relative:" + share);
  EXPECT_TRUE(presets().GetDataPath(ZString(), true).IsEmpty());
  EXPECT_FALSE(home.Exists("share/Acme"));

  ZTempFolder::PutAt(share + "/Acme/My Plug/INIT.preset", R"(<preset 1="0.5"/>)");
  ZTempFolder::PutAt(share + "/Acme/My Plug/@GATE/g.preset", "<preset/>");
  EXPECT_EQ(presets().GetDataPath(ZString(), true).ToUtf8(), share + "/Acme/My Plug");
  presets().GetDataPath(ZString(), false);
  EXPECT_TRUE(home.Exists(Main("INIT.preset")));
  EXPECT_TRUE(home.Exists(Main("@GATE/g.preset")));
  std::filesystem::remove(home.Native(Main("INIT.preset")));
  presets().GetDataPath(ZString(), false);
  EXPECT_FALSE(home.Exists(Main("INIT.preset"))) << "later calls use the user's copy";
}

// The product's own presets reach every scope's folder at the data folder's first use,
// whichever scope asks first, beside the installation's copy, which keeps its files; a name that
// would leave the folder is refused and reported. Deleted, they stay deleted.
TEST_F(PluginPresets, TheProductsOwnPresetsArriveAtTheFirstUseOnly) {
  const std::string share = home.Native("share");
  ZScopedEnv dirs("XDG_DATA_DIRS", share);
  ZTempFolder::PutAt(share + "/Acme/My Plug/@GATE/g.preset", R"(<preset 2="0.9"/>)");
  ZXMLItem own{ZString("factorypresets")};
  const auto scope = [&](const char* id, std::initializer_list<const char*> names) {
    ZXMLItem* item = own.AddSubItem(ZString("presets"));
    item->SetAttribute(ZXMLKey("id"), ZVariant(ZString::FromCString(id)));
    for (const char* name : names) {
      ZXMLItem* preset = item->AddSubItem(ZString("preset"));
      preset->SetAttribute(ZXMLKey("name"), ZVariant(ZString::FromCString(name)));
      preset->SetAttribute(ZXMLKey("2"), ZVariant(ZString("0.25")));
    }
  };
  scope("", {"Main one"});
  scope("gate", {"g", "New", "../Out"});
  presets().FactoryPresets = &own;
  std::vector<std::string> shown;
  presets().ShowError = [&](const ZString& message) { shown.push_back(message.ToUtf8()); };

  presets().GetDataPath(ZString("GATE"), false);
  EXPECT_EQ(ZTempFolder::GetAt(home.Native(Main("Main one.preset"))).find("name="), std::string::npos);
  EXPECT_NE(ZTempFolder::GetAt(home.Native(Main("Main one.preset"))).find(R"(2="0.25")"), std::string::npos);
  EXPECT_NE(ZTempFolder::GetAt(home.Native(Main("@GATE/g.preset"))).find(R"(2="0.9")"), std::string::npos) << "the copy's file stays";
  EXPECT_TRUE(home.Exists(Main("@GATE/New.preset")));
  EXPECT_FALSE(home.Exists(Main("Out.preset")));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("../Out"), std::string::npos) << shown[0];

  std::filesystem::remove(home.Native(Main("@GATE/New.preset")));
  presets().GetDataPath(ZString("gate"), false);
  presets().GetDataPath(ZString(), false);
  EXPECT_FALSE(home.Exists(Main("@GATE/New.preset")));
}

// A stored module whose settings refuse to load.
class RefusingModule : public ZAudioPlugin {
 public:
  RefusingModule() : ZAudioPlugin(producttest::Context()) {}
  void Store(ZStoreContext& context) override {
    if (!context.IsStoring() && context.item->FindSubItem(ZString("bad")) != nullptr)
      throw ZException(ZString(), ZString("Refused."), 0);
    ZAudioPlugin::Store(context);
  }
};

TEST_F(PluginPresets, AFailedLoadPutsTheScopesValuesBack) {
  RefusingModule refusing;
  product->GetSettings().StoreModules.push_back(ZStoreModuleEntry{ZString("Refusing"), &refusing, true});
  mp(0).Value.Assign(0.25);
  // The multiparameters load after the modules: a file that fails in a module keeps them.
  home.Put(Main("INIT.preset"), R"(<preset 1="0.75"><Refusing><bad/></Refusing></preset>)");
  EXPECT_THROW(presets().LoadPresetFile(ZString()), ZException);
  EXPECT_EQ(value(0), 0.25);
  EXPECT_EQ(product->GetSettings().ABValues[0][0], 0.25);
  home.Put(Main("INIT.preset"), R"(<preset 1="0.75"><Refusing/></preset>)");
  presets().LoadPresetFile(ZString());
  EXPECT_EQ(value(0), 0.75);
  product->GetSettings().StoreModules.pop_back();
}

TEST_F(PluginPresets, AModuleKeptOutOfPresetsIsNotReadFromOne) {
  RefusingModule refusing;
  product->GetSettings().StoreModules.push_back(ZStoreModuleEntry{ZString("Refusing"), &refusing, false});
  // The module would throw on reading this element: a load that reads it fails.
  home.Put(Main("INIT.preset"), R"(<preset 1="0.75"><Refusing><bad/></Refusing></preset>)");
  EXPECT_NO_THROW(presets().LoadPresetFile(ZString()));
  EXPECT_EQ(value(0), 0.75);
  // A host state is no preset: there the module is read.
  ZXMLItem state("ZQuadrexsettings");
  state.GetOrAddSubItem(ZString("Refusing"))->GetOrAddSubItem(ZString("bad"));
  EXPECT_THROW(presets().StoreModules(ZStoreContext{0, &state}, product->GetSettings().StoreModules), ZException);
  product->GetSettings().StoreModules.pop_back();
}

TEST(PluginPresetInfo, TheOversamplingChoiceFollowsTheHighestFactor) {
  const struct {
    const char* attribute;
    int32_t maximum;
  } cases[] = {{"0", 0}, {"1", 0}, {"2", 1}, {"7", 2}, {"8", 3}, {"32", 5}, {"x", 0}};
  ZAudioPlugin::ZLFO::Install();
  for (const auto& c : cases) {
    Documented<> product(std::string("<plugin maxoversampling=\"") + c.attribute + "\"/>");
    product->Initialize();
    ZSettingsObject& settings = product->GetSettings();
    EXPECT_EQ(settings.MaxOversampling, c.maximum) << c.attribute;
    settings.Oversampling = 9;
    product->ApplyOversamplingChoice(false);
    EXPECT_EQ(product->OversamplingNormal.GetValue().GetIndex(),
              detail::OversamplingIndexOfFactor(1 << c.maximum))
        << c.attribute;
    product->Uninitialize();
  }
}

}  // namespace
