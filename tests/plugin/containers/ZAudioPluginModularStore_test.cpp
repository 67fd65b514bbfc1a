#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZMemoryStream.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "tests/plugin/containers/ZStoredDocuments.h"
#include "tests/plugin/containers/ZTestModules.h"
#include "tests/values/ZStoreContexts.h"

namespace {

using namespace containertest;

// A rack with the test types, set up for processing; MIDI-only on request.
struct TestRack {
  explicit TestRack(bool midiOnly = false) {
    rack.MIDIOnly = midiOnly;
    gain = &rack.AddModuleType(GainType());
    delay = &rack.AddModuleType(DelayType());
    mixer = &rack.AddModuleType(std::make_unique<ZModuleTypeEntry>(
        ZString("Mixer"), ZString(), ZString("Mix"), ZString("Utility"), &CreateGain, -1, -1,
        false));
    rack.ImportAliases.Set(ZString("Limiter"), ZString("Delay"));
    rack.Initialize();
    rack.SetSampleRate(48000.0);
    rack.HostMaxBlockSize = 256;
    rack.SetChannelCount(2);
    rack.Setup();
  }
  ~TestRack() { rack.Uninitialize(); }

  std::unique_ptr<ZXMLItem> Stored() { return StoredState(rack, "Rack"); }
  void Load(ZXMLItem& element) { LoadState(rack, element); }
  std::string Report() { return PostedLoadReport(rack); }

  ZAudioPluginModular rack{Context("Rack")};
  const ZModuleTypeEntry* gain;
  const ZModuleTypeEntry* delay;
  const ZModuleTypeEntry* mixer;
};

std::string Text(const ZXMLItem& item) {
  ZMemoryStream stream;
  item.SaveText(stream, false);
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}

ZXMLItem& AddPlugin(ZXMLItem& plugins, int32_t x, int32_t y, const char* name) {
  ZXMLItem& plugin = *plugins.AddSubItem(ZString("Plugin"));
  plugin.SetAttribute(ZXMLKey("X"), ZVariant(x));
  plugin.SetAttribute(ZXMLKey("Y"), ZVariant(y));
  plugin.SetAttribute(ZXMLKey("Name"), ZVariant(ZString::FromCString(name)));
  return plugin;
}

TEST(ZModularStore, ARackRoundTripsByteForByte) {
  TestRack source;
  ZAudioPluginModular::Processor& first = source.rack.CreateModule({0, 0}, *source.gain);
  first.Mute = true;
  first.FeedbackChannel = 3;
  first.FeedbackGain = 0.25;
  first.Notes = ZString("kept with the module");
  first.TNoteOff = true;
  first.TVOBy = ZAudioPluginModular::Processor::kVelocityFromLength;
  first.TProbability = 0.5;
  first.BankCount = 3;
  first.SyncBanks(true);
  first.Banks[1]->SetAttribute(ZXMLKey("Level"), ZVariant(7));
  ZAudioPluginModular::Processor& mixer = source.rack.CreateModule({2, 1}, *source.mixer);
  mixer.MaskIn = 0b101;
  mixer.MaskInSteal = 0b100;
  mixer.EnableMIDIInput = true;
  mixer.MIDIChannel = 4;
  mixer.Enabled.SetOn(false);
  source.rack.CreateModule({5, 15}, *source.delay).Plugin->Bypass.SetOn(true);
  source.rack.LineEnabled[4] = 0;
  source.rack.RebuildRoutingLocked();
  const std::unique_ptr<ZXMLItem> stored = source.Stored();

  TestRack target;
  target.Load(*stored);
  EXPECT_EQ(target.Report(), "");
  ASSERT_EQ(target.rack.Modules.size(), 3u);
  const std::unique_ptr<ZXMLItem> again = target.Stored();
  EXPECT_EQ(DocumentBytes(*again), DocumentBytes(*stored))
      << Text(*again) << "\n----\n"
      << Text(*stored);
  EXPECT_EQ(target.rack.LineEnabled[4], 0);
  EXPECT_FALSE(target.rack.FindModule(ZString("Mix 1")).Enabled.IsOn());
}

TEST(ZModularStore, ALoadLeavesTheDocumentAsItWas) {
  TestRack source;
  source.rack.CreateModule({1, 2}, *source.gain).BankCount = 3;
  std::unique_ptr<ZXMLItem> document = source.Stored();
  // A sparse document: no "Output" elements, no bank elements beyond the first.
  ZXMLItem& plugin = *document->FindSubItem(ZString("Plugins"))->FirstSubItem();
  plugin.SetAttribute(ZXMLKey("BankCount"), ZVariant(3));
  plugin.RemoveSubItems(ZString("Bank1"));
  plugin.RemoveSubItems(ZString("Bank2"));
  plugin.RemoveSubItems(ZString("PluginSettings"));
  const std::vector<uint8_t> before = DocumentBytes(*document);

  TestRack target;
  target.Load(*document);
  EXPECT_EQ(DocumentBytes(*document), before);
  ZAudioPluginModular::Processor& loaded = target.rack.FindModule(ZString("Amp 1"));
  EXPECT_EQ(loaded.BankCount, 3);
  EXPECT_EQ(loaded.Banks.size(), 3u);
  for (int32_t line = 0; line < 6; ++line) EXPECT_EQ(target.rack.LineEnabled[line], 1);
}

TEST(ZModularStore, EveryProblemReachesTheLoadReport) {
  struct Case {
    const char* name;
    void (*build)(ZXMLItem& plugins);
    std::string report;
    size_t modules;
  };
  const Case cases[] = {
      {"unknown type", [](ZXMLItem& p) { AddPlugin(p, 0, 0, "Nowhere"); AddPlugin(p, 1, 0, "Gain"); },
       "Module not found: Nowhere", 1},
      {"missing Y",
       [](ZXMLItem& p) {
         AddPlugin(p, 0, 0, "Gain");
         p.AddSubItem(ZString("Plugin"))->SetAttribute(ZXMLKey("X"), ZVariant(1));
       },
       "Could not find required attribute (Y).", 0},
      {"cell outside the grid",
       [](ZXMLItem& p) { AddPlugin(p, 6, 0, "Gain"); AddPlugin(p, 0, 16, "Gain"); AddPlugin(p, 2, 3, "Gain"); },
       "", 1},
  };
  for (const Case& test : cases) {
    TestRack target;
    target.rack.CreateModule({3, 3}, *target.delay);
    ZXMLItem document(ZString("Rack"));
    test.build(*document.AddSubItem(ZString("Plugins")));
    target.Load(document);
    EXPECT_EQ(target.Report(), test.report) << test.name;
    EXPECT_EQ(target.rack.Modules.size(), test.modules) << test.name;
  }
}

TEST(ZModularStore, OlderLayoutsLoad) {
  {
    // A rack kept in "band0".
    TestRack source;
    source.rack.CreateModule({0, 4}, *source.delay);
    std::unique_ptr<ZXMLItem> rack = source.Stored();
    ZXMLItem document(ZString("Rack"));
    document.AddSubItem(ZString("band0"))->Assign(*rack).SetName(ZString("band0"));
    TestRack target;
    target.Load(document);
    ASSERT_EQ(target.rack.Modules.size(), 1u);
    EXPECT_EQ(target.rack.Grid[0][4]->Name.ToUtf8(), "Delay");
  }
  struct Case {
    const char* root;
    const char* type;  // null: nothing imported
  };
  // A single effect's document: its root names the type, an import alias may rename it.
  for (const Case& test : {Case{"ZGainMBsettings", "Gain"}, Case{"ZMultiBandDelaysettings", "Delay"},
                           Case{"ZLimitersettings", "Delay"}, Case{"ZNothingsettings", nullptr},
                           Case{"ZRack", nullptr}}) {
    TestRack target;
    target.rack.SetNames(ZString("ZRack"), ZString());
    ZXMLItem document(ZString::FromCString(test.root));
    target.Load(document);
    EXPECT_EQ(target.Report(), "Modular with incorrect settings.") << test.root;
    if (test.type == nullptr) {
      EXPECT_TRUE(target.rack.Modules.empty()) << test.root;
      continue;
    }
    ASSERT_NE(target.rack.Grid[0][1], nullptr) << test.root;
    EXPECT_EQ(target.rack.Grid[0][1]->Name.ToUtf8(), test.type);
  }
}

TEST(ZModularStore, RepeatedIdsAreMadeUnique) {
  ZXMLItem document(ZString("Rack"));
  ZXMLItem& plugins = *document.AddSubItem(ZString("Plugins"));
  for (const char* id : {"Amp 7", "AMP 7", "Amp 7"})
    AddPlugin(plugins, static_cast<int32_t>(plugins.SubItemCount()), 0, "Gain")
        .SetAttribute(ZXMLKey("FullName"), ZVariant(ZString::FromCString(id)));
  TestRack target;
  target.Load(document);
  ASSERT_EQ(target.rack.Modules.size(), 3u);
  EXPECT_EQ(target.rack.RecordAt(0).Id.ToUtf8(), "Amp 7");
  EXPECT_EQ(target.rack.RecordAt(1).Id.ToUtf8(), "Amp 1");
  EXPECT_EQ(target.rack.RecordAt(2).Id.ToUtf8(), "Amp 2");
}

// One module's element with the given attributes, loaded into a rack.
ZAudioPluginModular::Processor& LoadModule(TestRack& target, const char* type,
                                           std::vector<std::pair<const char*, ZVariant>> keys) {
  ZXMLItem document(ZString("Rack"));
  ZXMLItem& plugin = AddPlugin(*document.AddSubItem(ZString("Plugins")), 0, 0, type);
  for (auto& [key, value] : keys) plugin.SetAttribute(ZXMLKey(key), value);
  target.Load(document);
  return *target.rack.Grid[0][0];
}

TEST(ZModularStore, StoredValuesAreBoundedOnLoad) {
  TestRack target;
  struct BankCase {
    int32_t count;
    int32_t current;
    int32_t loadedCount;
    int32_t loadedCurrent;
  };
  for (const BankCase& test : {BankCase{0, 0, 1, 0}, BankCase{-5, 2, 1, 0},
                               BankCase{65, 70, 64, 63}, BankCase{4, 9, 4, 3}}) {
    ZAudioPluginModular::Processor& record = LoadModule(
        target, "Gain",
        {{"BankCount", ZVariant(test.count)}, {"CurrentBank", ZVariant(test.current)}});
    EXPECT_EQ(record.BankCount, test.loadedCount) << test.count;
    EXPECT_EQ(record.CurrentBank, test.loadedCurrent) << test.count;
    EXPECT_EQ(static_cast<int32_t>(record.Banks.size()), test.loadedCount);
  }
  ZAudioPluginModular::Processor& record =
      LoadModule(target, "Mixer",
                 {{"FeedbackChannel", ZVariant(20)}, {"BankUpdateLevel", ZVariant(3)},
                  {"BankUpdateRoot", ZVariant(int8_t{1})}, {"TVOBy", ZVariant(ZString("LENGTH"))}});
  EXPECT_EQ(record.FeedbackChannel, 15);
  EXPECT_EQ(record.BankUpdateLevel, ZAudioPluginModular::Processor::kBankUpdateRoot);
  EXPECT_EQ(record.TVOBy, ZAudioPluginModular::Processor::kVelocityFromLength);
  // The older "Bypass" key wins over the module's own state.
  EXPECT_TRUE(LoadModule(target, "Gain", {{"Bypass", ZVariant(int8_t{1})}}).Plugin->Bypass.IsOn());
  for (const char* unknown : {"Other", ""})
    EXPECT_EQ(LoadModule(target, "Gain", {{"TVOBy", ZVariant(ZString::FromCString(unknown))}}).TVOBy, 0);

  // Counts past the per-line arrays (the routing recomputes a mixer's inputs, so the record
  // reads its element directly).
  ZAudioPluginModular::Processor& mixer = target.rack.CreateModule({1, 0}, *target.mixer);
  ZXMLItem element(ZString("Plugin"));
  element.SetAttribute(ZXMLKey("InputCount"), ZVariant(99));
  element.SetAttribute(ZXMLKey("InputIndex98"), ZVariant(2));
  element.SetAttribute(ZXMLKey("OutputCount"), ZVariant(40));
  mixer.StoreSettings(Loading(element));
  EXPECT_EQ(mixer.InputCount, 6) << "one input a line at most";
  EXPECT_EQ(mixer.OutputCount, 6);
}

TEST(ZModularStore, ARecordAtItsDefaultsWritesItsNamesAndFirstBank) {
  TestRack target;
  ZAudioPluginModular::Processor& record = target.rack.CreateModule({0, 0}, *target.gain);
  target.rack.RebuildRoutingLocked();
  ZXMLItem plain(ZString("Plugin"));
  record.StoreSettings(Storing(plain));
  EXPECT_EQ(plain.Attributes().Count(), 2) << Text(plain);
  ASSERT_GE(plain.SubItemCount(), 1);
  EXPECT_EQ(plain.FirstSubItem()->GetName().ToUtf8(), "Bank0");
  // The rest is the module plug-in's own state.
  for (ZXMLItem* item = plain.FirstSubItem()->NextSibling(); item != nullptr;
       item = item->NextSibling())
    EXPECT_EQ(item->GetName().ToUtf8(), "PluginSettings");
}

TEST(ZModularStore, TheSustainKeysFollowTheContainerKind) {
  // Stored by a MIDI-only rack, the keys hold the note filter; a normal rack reads them as
  // triggers, and back.
  TestRack midiOnly(true);
  ZAudioPluginModular::Processor& filter = midiOnly.rack.CreateModule({0, 0}, *midiOnly.gain);
  filter.AcceptWhileSustained = false;
  std::unique_ptr<ZXMLItem> document = midiOnly.Stored();
  ZXMLItem& plugin = *document->FindSubItem(ZString("Plugins"))->FirstSubItem();
  ASSERT_TRUE(plugin.HasAttribute(ZXMLKey("TSustainOn")));
  EXPECT_FALSE(plugin.GetAttribute().GetBool());

  plugin.SetAttribute(ZXMLKey("TSustainOn"), ZVariant(int8_t{1}));
  TestRack normal;
  normal.Load(*document);
  ZAudioPluginModular::Processor& trigger = *normal.rack.Grid[0][0];
  EXPECT_TRUE(trigger.TSustainOn);
  EXPECT_TRUE(trigger.AcceptWhileSustained) << "not a field of the normal set";

  trigger.TSustainOff = true;
  std::unique_ptr<ZXMLItem> back = normal.Stored();
  midiOnly.Load(*back);
  ZAudioPluginModular::Processor& moved = *midiOnly.rack.Grid[0][0];
  EXPECT_TRUE(moved.AcceptWhileSustained);
  EXPECT_TRUE(moved.AcceptWhileReleased);
  EXPECT_FALSE(moved.TSustainOn);
}

// A host's load routes the rack once, in the set-up that ends it, however many modules it
// switches.
TEST(ZModularStore, ALoadRoutesTheRackOnceForAllTheModulesItSwitches) {
  TestRack source;
  for (int32_t line = 0; line < 4; ++line)
    source.rack.CreateModule({line, 0}, *source.gain).Enabled.SetNormalized(0.0);
  const std::unique_ptr<ZXMLItem> state = source.Stored();
  const int32_t beforeSetUp = source.rack.RoutingSerial.load();
  source.rack.Setup();
  const int32_t perSetUp = source.rack.RoutingSerial.load() - beforeSetUp;
  ASSERT_GT(perSetUp, 0);

  const int32_t before = source.rack.RoutingSerial.load();
  ZStoreContext loading = Loading(*state);
  source.rack.StoreLock(loading, true, true);
  EXPECT_EQ(source.rack.RoutingSerial.load() - before, perSetUp);
  for (int32_t line = 0; line < 4; ++line) {
    const ZAudioPluginModular::Processor* module = source.rack.Grid[static_cast<size_t>(line)][0];
    ASSERT_NE(module, nullptr);
    EXPECT_FALSE(module->Enabled.IsOn());
    EXPECT_FALSE(module->Active);
  }
}

}  // namespace
