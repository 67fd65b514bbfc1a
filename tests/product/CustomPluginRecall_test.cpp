// A reopened project sounds as it was saved: the product behind its VST2 adapter, moved the way
// hosts and users move it, saved, and loaded into a fresh instance.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/ZMemoryStream.h"
#include "core/ZSharedRandom.h"
#include "hosts/ZHostEntry.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "io/ZDocumentSettings.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modulation/ZLFO.h"
#include "modules/bases/ZModulationPluginBaseT.h"
#include "modules/cabinet/ZCabinet.h"
#include "modules/crossover/ZCrossover.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/dynamics/ZSurgePress.h"
#include "modules/equalizer/ZAutoEqualizerPlugin.h"
#include "modules/equalizer/ZDynamicEq.h"
#include "modules/equalizer/ZFreeformEqualizer.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "plugin/multiparameters/ZMultiParameterLink.h"
#include "plugin/parameters/ZIndexedProxyParameter.h"
#include "product/CustomPlugin.h"
#include "product/ZRackSettings.h"
#include "tests/hosts/ZVST2TestHost.h"
#include "tests/product/ZProductTestDocuments.h"
#include "tests/ZTestPaths.h"
#include "tests/ZScopedRestore.h"

namespace {

namespace vst2 = platform::vst2;

constexpr int32_t kHostBlock = 256;
constexpr int32_t kComparedBlocks = 20;
constexpr int32_t kPublicControls = 101;

// One product as a VST2 host holds it, at 48 kHz in blocks of kHostBlock.
class HostedProduct {
 public:
  HostedProduct() {
    // Other suites of this program replace the modulator factory the library installs.
    ZAudioPlugin::ZLFO::Install();
    std::unique_ptr<ZAudioPlugin> created = CreatePlugin(producttest::Context());
    product = dynamic_cast<CustomPlugin*>(created.get());
    auto* adapter = new ZAudioPluginVSTAdapter(&ZVST2TestHost::Callback, std::move(created),
                                               vst2::FourCharCode('L', 'd', 'f', 't'));
    host.effect = adapter->getAeffect();
    host.Dispatch(vst2::effOpen);
    host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host.Dispatch(vst2::effSetBlockSize, 0, kHostBlock);
    host.Dispatch(vst2::effMainsChanged, 0, 1);
    in.assign(static_cast<size_t>(host.effect->numInputs), std::vector<float>(kHostBlock));
    out.assign(static_cast<size_t>(host.effect->numOutputs), std::vector<float>(kHostBlock));
  }
  ~HostedProduct() { host.Dispatch(vst2::effMainsChanged, 0, 0); }
  HostedProduct(const HostedProduct&) = delete;
  HostedProduct& operator=(const HostedProduct&) = delete;

  std::vector<char> Save() const {
    void* data = nullptr;
    const auto size = static_cast<int32_t>(host.Dispatch(vst2::effGetChunk, 0, 0, &data));
    if (size <= 0 || data == nullptr) return {};
    return {static_cast<char*>(data), static_cast<char*>(data) + size};
  }
  bool Load(std::vector<char> bytes) const {
    return host.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(bytes.size()),
                         bytes.data()) == 1;
  }
  // Processing switched off and on: both instances then start from the same history.
  void Restart() const {
    host.Dispatch(vst2::effMainsChanged, 0, 0);
    host.Dispatch(vst2::effMainsChanged, 0, 1);
  }
  // kComparedBlocks blocks of the same noise for every instance; the output of all of them.
  std::vector<float> Render() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> rendered;
    for (int32_t block = 0; block < kComparedBlocks; ++block) {
      for (auto& channel : in)
        for (float& sample : channel) sample = noise(random);
      host.Process(in, out, kHostBlock);
      for (const auto& channel : out)
        rendered.insert(rendered.end(), channel.begin(), channel.end());
    }
    return rendered;
  }

  CustomPlugin* product = nullptr;
  ZVST2TestHost host;
  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
};

bool IsMultiParameterValue(CustomPlugin& product, const ZParameter* parameter) {
  return std::any_of(product.MultiParameterList.begin(), product.MultiParameterList.end(),
                     [parameter](const std::unique_ptr<ZPluginModulationPart>& part) {
                       return part->GetValueParameter() == parameter;
                     });
}

// True for an entry the user or the host can change, told apart from the outputs by what they
// are, not by the rack's own rule: a command starts an action, a module's level meter (its
// "Meters" group) shows a level, a running modulator's target follows the modulator, and a
// multiparameter's value behind the host's entries is compared through its entry.
bool IsChangeable(CustomPlugin& product, int32_t entry,
                  const std::unordered_set<const ZParameter*>& modulated) {
  const ZParameter* parameter = product.GetParameterEntry(entry).GetParameter();
  if (parameter == nullptr || parameter->IsCommand() || modulated.count(parameter) != 0)
    return false;
  if (entry >= product.GetHostParameterCount() && IsMultiParameterValue(product, parameter))
    return false;
  return product.GetHostParameterName(entry, true).ToUtf8().find(" - Meters - ") ==
         std::string::npos;
}

// The entries behind the host's: the rack's own settings, reachable by name.
std::vector<int32_t> StoredRackEntries(CustomPlugin& product) {
  const auto modulated = ZRackSettings::ModulatorTargets(product);
  std::vector<int32_t> entries;
  for (int32_t i = product.GetHostParameterCount(); i < product.GetParameterEntryCount(); ++i) {
    const ZParameter* parameter = product.GetParameterEntry(i).GetParameter();
    if (IsChangeable(product, i, modulated) && !product.IsKeptOutsideRack(*parameter))
      entries.push_back(i);
  }
  return entries;
}

// Every changeable entry of b reads as the same entry of a, to the parameter's step; the
// number of those that differ.
int32_t ExpectSameParameters(CustomPlugin& a, CustomPlugin& b) {
  EXPECT_EQ(a.GetParameterEntryCount(), b.GetParameterEntryCount());
  if (a.GetParameterEntryCount() != b.GetParameterEntryCount()) return -1;
  const auto modulated = ZRackSettings::ModulatorTargets(a);
  int32_t differing = 0;
  for (int32_t i = 0; i < a.GetParameterEntryCount(); ++i) {
    if (!IsChangeable(a, i, modulated)) continue;
    const ZParameter* pa = a.GetParameterEntry(i).GetParameter();
    const ZParameter* pb = b.GetParameterEntry(i).GetParameter();
    const int32_t steps = pa->GetStepCount();
    const double tolerance = steps >= 2 ? 0.5 / (steps - 1) : 1e-9;
    if (std::fabs(pa->GetNormalized() - pb->GetNormalized()) <= tolerance) continue;
    if (differing++ < 10)
      ADD_FAILURE() << a.GetHostParameterName(i, true).ToUtf8() << ": " << pa->GetNormalized()
                    << " saved, " << pb->GetNormalized() << " loaded";
  }
  return differing;
}

// The position of every entry of the product's list.
std::vector<double> Positions(CustomPlugin& product) {
  std::vector<double> positions;
  for (int32_t i = 0; i < product.GetParameterEntryCount(); ++i)
    positions.push_back(product.GetParameterEntry(i).GetParameter()->GetNormalized());
  return positions;
}

// Every entry of the product's list at the position it had before, but for the last bits a
// stored form's round trip may move.
void ExpectPositionsAsBefore(CustomPlugin& product, const std::vector<double>& before) {
  const std::vector<double> after = Positions(product);
  ASSERT_EQ(after.size(), before.size());
  int32_t reported = 0;
  for (size_t i = 0; i < after.size() && reported < 10; ++i) {
    if (std::fabs(after[i] - before[i]) <= 1e-9) continue;
    ADD_FAILURE() << product.GetHostParameterName(static_cast<int32_t>(i), true).ToUtf8() << ": "
                  << before[i] << " before, " << after[i] << " after";
    ++reported;
  }
}

// Every multiparameter of b links to the same targets as the same multiparameter of a.
void ExpectSameLinks(CustomPlugin& a, CustomPlugin& b) {
  ASSERT_EQ(a.MultiParameterList.size(), b.MultiParameterList.size());
  for (size_t i = 0; i < a.MultiParameterList.size(); ++i) {
    const ZParameterLinkList& la = dynamic_cast<ZMultiParameter&>(*a.MultiParameterList[i]).GetLinks();
    const ZParameterLinkList& lb = dynamic_cast<ZMultiParameter&>(*b.MultiParameterList[i]).GetLinks();
    ASSERT_EQ(la.Count(), lb.Count()) << i;
    for (int32_t k = 0; k < la.Count(); ++k)
      EXPECT_EQ(la[k]->GetTargetIndex(), lb[k]->GetTargetIndex()) << i << " " << k;
  }
}

// Offline: a table or design that a block asks for is in force from the next block on, where in
// real time it comes with the timer thread's next tick.
void ExpectSameSound(HostedProduct& a, HostedProduct& b) {
  for (HostedProduct* hosted : {&a, &b})
    hosted->host.processLevel = ZAudioPluginVSTAdapter::kOfflineProcessLevel;
  a.Restart();
  b.Restart();
  const std::vector<float> first = a.Render();
  const std::vector<float> second = b.Render();
  ASSERT_EQ(first.size(), second.size());
  double difference = 0.0;
  for (size_t i = 0; i < first.size(); ++i)
    difference = std::max(difference, static_cast<double>(std::fabs(first[i] - second[i])));
  EXPECT_EQ(difference, 0.0);
}

// Moves what a host and a user move: every host parameter through the adapter, rack settings
// by name, some multiparameters switched off and hidden, and links added.
void MoveEverything(HostedProduct& hosted, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> position(0.0, 1.0);
  CustomPlugin& product = *hosted.product;
  for (int32_t i = 0; i < hosted.host.effect->numParams; ++i)
    hosted.host.SetParameter(i, static_cast<float>(position(random)));
  const std::vector<int32_t> rack = StoredRackEntries(product);
  for (int32_t n = 0; n < 60 && !rack.empty(); ++n) {
    const int32_t entry = rack[std::uniform_int_distribution<size_t>(0, rack.size() - 1)(random)];
    const ZString name = product.GetHostParameterName(entry, true);
    const int32_t found = product.FindParameterByName(name);
    ASSERT_GE(found, 0) << name.ToUtf8();
    ZParameter* parameter = product.GetParameterEntry(found).GetParameter();
    parameter->SetNormalized(position(random));
    parameter->NotifyChanged(true, true, false);
  }
  for (size_t i = seed % 7; i < product.MultiParameterList.size(); i += 9) {
    auto* macro = dynamic_cast<ZMultiParameter*>(product.MultiParameterList[i].get());
    ASSERT_NE(macro, nullptr);
    macro->Enabled.SetOn(false);
    macro->Visible.SetOn(false);
  }
  // Links a user adds: a rack setting each for some public controls.
  for (size_t i = seed % 5; i < static_cast<size_t>(kPublicControls); i += 17) {
    const int32_t entry = rack[std::uniform_int_distribution<size_t>(0, rack.size() - 1)(random)];
    auto link = std::make_unique<ZMultiParameterLink>(&product);
    link->SetParameterName(product.GetHostParameterName(entry, true));
    link->SetEnabled(true);
    link->ResolveTarget();
    ASSERT_EQ(link->GetTargetIndex(), entry);
    dynamic_cast<ZMultiParameter&>(*product.MultiParameterList[i]).GetLinks().Push(std::move(link));
  }
}

std::vector<char> ReadFixture(const std::string& name) {
  std::ifstream file(std::string(kTestData) + "/product/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(CustomPluginRecall, AMovedInstanceComesBackWholeInAFreshOne) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    HostedProduct saved;
    MoveEverything(saved, seed);
    saved.Render();
    const std::vector<char> state = saved.Save();
    ASSERT_FALSE(state.empty());

    HostedProduct loaded;
    ASSERT_TRUE(loaded.Load(state));
    ExpectSameParameters(*saved.product, *loaded.product);
    ExpectSameLinks(*saved.product, *loaded.product);
    EXPECT_EQ(loaded.Save(), state);
    // The saved instance has played, the loaded one has not: a restart leaves neither any of it.
    ExpectSameSound(saved, loaded);
  }
}

// Every entry the user or the host can change moved once, in list order (a switch that adds or
// drops entries is followed by the list it leaves), each multiparameter switched off and
// hidden: a fresh instance loads every one of them back, and sounds the same.
TEST(CustomPluginRecall, EveryChangeableEntryMovedComesBackInAFreshOne) {
  HostedProduct saved;
  CustomPlugin& product = *saved.product;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> position(0.0, 1.0);
  auto modulated = ZRackSettings::ModulatorTargets(product);
  uint64_t listed = product.GetParameterListStamp();
  for (int32_t i = 0; i < product.GetParameterEntryCount(); ++i) {
    if (product.GetParameterListStamp() != listed) {
      modulated = ZRackSettings::ModulatorTargets(product);
      listed = product.GetParameterListStamp();
    }
    if (!IsChangeable(product, i, modulated)) continue;
    ZParameter* parameter = product.GetParameterEntry(i).GetParameter();
    // At their highest factors a 48 kHz set-up outgrows the machine's memory.
    if (parameter->GetName(false).FindNoCase(ZString("oversampling"), 0) >= 0) continue;
    parameter->SetNormalized(position(random));
    parameter->NotifyChanged(true, true, false);
  }
  for (const std::unique_ptr<ZPluginModulationPart>& part : product.MultiParameterList) {
    auto& macro = dynamic_cast<ZMultiParameter&>(*part);
    macro.Enabled.SetOn(false);
    macro.Visible.SetOn(false);
  }
  const std::vector<char> state = saved.Save();
  HostedProduct loaded;
  ASSERT_TRUE(loaded.Load(state));
  EXPECT_EQ(ExpectSameParameters(product, *loaded.product), 0);
  for (size_t i = 0; i < loaded.product->MultiParameterList.size(); ++i) {
    auto& macro = dynamic_cast<ZMultiParameter&>(*loaded.product->MultiParameterList[i]);
    EXPECT_FALSE(macro.Enabled.IsOn()) << i;
    EXPECT_FALSE(macro.Visible.IsOn()) << i;
  }
  ExpectSameSound(saved, loaded);
}

// The module a slot of the rack names name, in nested containers too.
ZAudioPlugin* FindRackModule(ZAudioPluginWithFX& container, const std::string& name) {
  for (const std::unique_ptr<ZAudioPluginWithFX::Slot>& slot : container.Modules) {
    if (slot->GetName().ToUtf8() == name) return &slot->GetModule();
    if (auto* nested = dynamic_cast<ZAudioPluginWithFX*>(&slot->GetModule()))
      if (ZAudioPlugin* found = FindRackModule(*nested, name)) return found;
  }
  return nullptr;
}

ZDynamics& RackGate(CustomPlugin& product) {
  auto* gate = dynamic_cast<ZDynamics*>(FindRackModule(product, "Gate"));
  if (gate == nullptr) throw ZException(ZString(), ZString("The rack has no gate."), 0);
  return *gate;
}

// Module data held beside the parameters travels with the product state: a gate's drawn shape.
TEST(CustomPluginRecall, AGatesCustomShapeComesBackInAFreshOne) {
  HostedProduct saved;
  ZDynamics& gate = RackGate(*saved.product);
  gate.EnabledCustomShape = true;
  ASSERT_GE(gate.CustomShape.GetPointCount(), 2);
  gate.CustomShape.GetPoint(1).y = 0.3;
  gate.CustomShape.Update();
  gate.RequestReset();
  HostedProduct loaded;
  ASSERT_TRUE(loaded.Load(saved.Save()));
  const ZDynamics& recalled = RackGate(*loaded.product);
  EXPECT_TRUE(recalled.EnabledCustomShape);
  ASSERT_EQ(recalled.CustomShape.GetPointCount(), gate.CustomShape.GetPointCount());
  for (int32_t i = 0; i < gate.CustomShape.GetPointCount(); ++i) {
    EXPECT_EQ(recalled.CustomShape.GetPoint(i).x, gate.CustomShape.GetPoint(i).x) << i;
    EXPECT_EQ(recalled.CustomShape.GetPoint(i).y, gate.CustomShape.GetPoint(i).y) << i;
  }
  ExpectSameSound(saved, loaded);
}

// Every module of the rack with its place, nested ones too.
void CollectRackModules(ZAudioPluginWithFX& container, const std::string& prefix,
                        std::vector<std::pair<std::string, ZAudioPlugin*>>& found) {
  for (const std::unique_ptr<ZAudioPluginWithFX::Slot>& slot : container.Modules) {
    const std::string place = (prefix.empty() ? "" : prefix + " - ") + slot->GetName().ToUtf8();
    found.emplace_back(place, &slot->GetModule());
    if (auto* nested = dynamic_cast<ZAudioPluginWithFX*>(&slot->GetModule()))
      CollectRackModules(*nested, place, found);
  }
}

std::vector<std::pair<std::string, ZAudioPlugin*>> RackModules(CustomPlugin& product) {
  std::vector<std::pair<std::string, ZAudioPlugin*>> found;
  CollectRackModules(product, "", found);
  return found;
}

std::string TextOf(const ZXMLItem& item) {
  ZMemoryStream stream;
  item.SaveText(stream, false, true);
  return {reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize())};
}

// The module's whole settings element as its own store writes it: parameters and data.
std::string StoredModule(ZAudioPlugin& module) {
  ZXMLItem item(ZString("Module"));
  ZStoreContext storing{ZStoreContext::kStoring, &item};
  module.Store(storing);
  return TextOf(item);
}

std::string StoredModuleData(ZAudioPlugin& module) {
  ZXMLItem item(ZString("Module"));
  module.StoreModuleData(ZStoreContext{ZStoreContext::kStoring, &item});
  return TextOf(item);
}

// One change the user makes to a module's data: key set to value in the sub-item at path (made
// when missing) of the module's stored data, which the module then loads.
struct DataEdit {
  std::vector<const char*> path;
  const char* key;
  const char* value;
};

struct DataMove {
  const char* kind;
  std::function<bool(ZAudioPlugin&)> applies;
  std::vector<DataEdit> edits;
};

template <class Module>
std::function<bool(ZAudioPlugin&)> Is() {
  return [](ZAudioPlugin& module) { return dynamic_cast<Module*>(&module) != nullptr; };
}

// What the editor moves beside the parameters: shapes and their modes, curves, filter slopes,
// mutes and panels.
const std::vector<DataMove>& DataMoves() {
  static const std::vector<DataMove> moves = {
      {"dynamics", Is<ZDynamics>(),
       {{{}, "EnabledCustomShape", "1"}, {{}, "Expander1", "1"}, {{}, "AttackMode", "Medium"}}},
      {"limiter", Is<ZLimiter>(), {{{}, "AttackMode", "Medium"}, {{}, "ReleaseMode", "Fastest"}}},
      {"compressor", Is<ZSurgePress>(),
       {{{}, "ShapeCollapsed", "1"},
        {{"Eq"}, "HighPassType", "HP 24"},
        {{"Eq"}, "LowPassType", "LP 48"},
        {{"Transformation1"}, "Enabled", "1"},
        {{"Transformation1"}, "ENVPRESET", "3"},
        {{"Follower1"}, "AttackMode", "Medium"}}},
      {"dynamic equaliser", Is<ZDynamicEq>(),
       {{{}, "HighPassType", "HP 24"}, {{}, "LowPassType", "LP 48"},
        {{}, "CollapsedBandsPanel", "0"}}},
      {"equaliser", Is<ZAutoEqualizerPlugin>(),
       {{{}, "CollapsedBandsPanel", "0"}, {{}, "BandsShapeGraphEnabled", "0"}}},
      {"free-form equaliser", Is<ZFreeformEqualizer>(), {{{}, "EQOnSmoothness", "1"}}},
      {"cabinet", Is<ZCabinet>(),
       {{{"Eq"}, "HighPassType", "HP 24"}, {{}, "CollapsedProfile", "1"}}},
      {"crossover", Is<ZCrossover>(), {{{}, "Mute0", "1"}}},
      {"auto-wah", Is<ZSurgeSieve>(),
       {{{}, "CollapsedAnalyzerPanel", "0"},
        {{"Analyzer13"}, "Smoothness", "0.2"},
        {{"Shape1"}, "Invert", "1"}}},
      {"modulation", Is<ZModulationPluginBaseT>(),
       {{{"shape"}, "Smoothness", "0.3"}, {{"shape"}, "Invert", "1"}}},
  };
  return moves;
}

// Applies every move that fits to every module of the rack; the kinds moved, each checked to have
// changed its module's data.
std::set<std::string> MoveModuleData(CustomPlugin& product) {
  std::set<std::string> moved;
  for (const auto& [place, module] : RackModules(product)) {
    for (const DataMove& move : DataMoves()) {
      if (!move.applies(*module)) continue;
      ZXMLItem data(ZString("Module"));
      module->StoreModuleData(ZStoreContext{ZStoreContext::kStoring, &data});
      const std::string before = TextOf(data);
      for (const DataEdit& edit : move.edits) {
        ZXMLItem* item = &data;
        for (const char* name : edit.path) item = item->GetOrAddSubItem(ZString::FromCString(name));
        item->SetAttribute(ZXMLKey(edit.key), ZVariant(ZString::FromCString(edit.value)));
      }
      module->StoreModuleData(ZStoreContext{0, &data});
      EXPECT_NE(StoredModuleData(*module), before) << place << " took no " << move.kind << " move";
      moved.insert(move.kind);
    }
  }
  // A drawn point of the gate's shape.
  ZDynamics& gate = RackGate(product);
  gate.CustomShape.GetPoint(1).y = 0.3;
  gate.CustomShape.Update();
  gate.RequestReset();
  return moved;
}

// The modules of b whose whole settings differ from the same module's of a, each reported.
int32_t DifferingModules(CustomPlugin& a, CustomPlugin& b) {
  const auto first = RackModules(a);
  const auto second = RackModules(b);
  EXPECT_EQ(first.size(), second.size());
  int32_t differing = 0;
  for (size_t i = 0; i < std::min(first.size(), second.size()); ++i) {
    if (StoredModule(*first[i].second) == StoredModule(*second[i].second)) continue;
    ++differing;
    ADD_FAILURE() << first[i].first << " differs";
  }
  return differing;
}

// Everything moved, parameters and each module's own data: a fresh instance loads it all back
// and sounds the same; loaded into a moved one, the default state puts every module's data back.
TEST(CustomPluginRecall, EveryModulesOwnDataMovedComesBackInAFreshOne) {
  HostedProduct saved;
  MoveEverything(saved, 2);
  const std::set<std::string> moved = MoveModuleData(*saved.product);
  EXPECT_EQ(moved.size(), DataMoves().size());
  HostedProduct loaded;
  ASSERT_TRUE(loaded.Load(saved.Save()));
  // Both have played the same blocks: what a module derives from its settings is alike too.
  ExpectSameSound(saved, loaded);
  EXPECT_EQ(DifferingModules(*saved.product, *loaded.product), 0);

  HostedProduct fresh;
  ASSERT_TRUE(saved.Load(fresh.Save()));
  ExpectSameSound(fresh, saved);
  EXPECT_EQ(DifferingModules(*fresh.product, *saved.product), 0);
}

// A state may hold a place the rack lacks, data a module refuses (a step in a form it cannot
// read), or a module's data in the older form that knew only the dynamics modules: the first two
// are reported and change nothing, the others load.
TEST(CustomPluginRecall, ModuleDataThatThePlaceLacksOrAModuleRefusesIsReportedAndTheRestLoads) {
  HostedProduct hosted;
  const char* const refusing = "Order 1 - Modulations - Chorus 1";
  ZAudioPlugin* chorus = FindRackModule(*hosted.product, "Chorus 1");
  ASSERT_NE(chorus, nullptr);
  const std::string before = StoredModuleData(*chorus);
  const std::string state =
      std::string(R"(<Lowdriftsettings><Modules>)"
                  R"(<Module Id="Order 1 - Gone" Mute0="1"/>)"
                  R"(<Module Id=")") +
      refusing +
      R"(" ShapeCollapsed="0"><shape Invert="1"><Step><Item0/></Step></shape></Module>)"
      R"(<Module Id="Order 1 - Gate" EnabledCustomShape="1" Expander1="1"/>)"
      R"(</Modules></Lowdriftsettings>)";
  ASSERT_TRUE(hosted.Load({state.begin(), state.end()}));
  const ZDynamics& gate = RackGate(*hosted.product);
  EXPECT_TRUE(gate.EnabledCustomShape);
  EXPECT_TRUE(gate.Expander[0]);
  EXPECT_EQ(StoredModuleData(*chorus), before);
  ZPluginDialogRequest report;
  ASSERT_TRUE(hosted.product->PendingDialogs.TakeNext(report));
  const std::string text = report.text.ToUtf8();
  EXPECT_NE(text.find("The rack has no module 'Order 1 - Gone'."), std::string::npos) << text;
  EXPECT_NE(text.find(std::string("The settings of '") + refusing + "' were not loaded"),
            std::string::npos)
      << text;
}

TEST(CustomPluginRecall, TheDefaultStateLoadsAsAFreshInstance) {
  HostedProduct source;
  HostedProduct fresh;
  HostedProduct loaded;
  ASSERT_TRUE(loaded.Load(source.Save()));
  ExpectSameParameters(*fresh.product, *loaded.product);
  ExpectSameSound(fresh, loaded);
}

TEST(CustomPluginRecall, AMovedInstanceGoesBackToTheBuiltInRackWhetherMadeWithZBXOnOrOff) {
  // Its built-in values are kept in their text form while ZBX is off; a load reads them back
  // from the form they were kept in.
  struct TextForms {
    explicit TextForms(bool off) { ZDocumentSettings::SetZBXDisabled(off); }
    ~TextForms() { ZDocumentSettings::SetZBXDisabled(false); }
  };
  for (const bool zbxOff : {false, true}) {
    SCOPED_TRACE(zbxOff);
    std::unique_ptr<HostedProduct> moved;
    {
      const TextForms forms(zbxOff);
      moved = std::make_unique<HostedProduct>();
    }
    HostedProduct fresh;
    MoveEverything(*moved, 1);
    ASSERT_TRUE(moved->Load(fresh.Save()));
    ExpectSameParameters(*fresh.product, *moved->product);
  }
}

TEST(CustomPluginRecall, StatesSavedBeforeTheRackWasStoredLoadAsTheyWereSaved) {
  for (const char* name : {"default", "moved-1", "moved-2"}) {
    SCOPED_TRACE(name);
    const std::vector<char> state = ReadFixture(std::string("main-state-") + name + ".bin");
    ASSERT_FALSE(state.empty());
    std::ifstream values(std::string(kTestData) + "/product/main-state-" + name + ".txt");
    HostedProduct loaded;
    ASSERT_TRUE(loaded.Load(state));
    for (int32_t i = 0; i < kPublicControls; ++i) {
      float expected = 0.0f;
      ASSERT_TRUE(values >> expected);
      EXPECT_NEAR(loaded.host.GetParameter(i), expected, 1e-6f) << i;
    }
    // Saved again, it loads into a third instance that sounds the same.
    const std::vector<char> resaved = loaded.Save();
    HostedProduct again;
    ASSERT_TRUE(again.Load(resaved));
    ExpectSameParameters(*loaded.product, *again.product);
    EXPECT_EQ(again.Save(), resaved);
    ExpectSameSound(loaded, again);
  }
}

TEST(CustomPluginRecall, AGoneSettingIsReportedAndADamagedRackSectionChangesNothing) {
  HostedProduct hosted;
  const std::string gone = R"(<Lowdriftsettings><Rack>)"
                           R"(<Setting Id="Gone - Gain" Key="Gain"><Value/></Setting>)"
                           R"(</Rack></Lowdriftsettings>)";
  EXPECT_TRUE(hosted.Load({gone.begin(), gone.end()}));
  // The load report waits for the editor in the product's dialog queue.
  ZPluginDialogRequest report;
  ASSERT_TRUE(hosted.product->PendingDialogs.TakeNext(report));
  EXPECT_NE(report.text.ToUtf8().find("The rack has no parameter 'Gone - Gain'."),
            std::string::npos);

  // Everything away from the built-in rack's, rack settings too: the failed load puts all of it
  // back, whether it kept the state before aside or a stand-in played from it (a block just
  // played), and whether the state is written as ZBX or as XML text.
  MoveEverything(hosted, 4);
  const std::string damaged =
      R"(<Lowdriftsettings AB="1"><Rack><Setting Id="Gone"/></Rack></Lowdriftsettings>)";
  struct Case {
    const char* name;
    bool played;
    bool text;
  };
  const ZScopedRestore binary([] { ZDocumentSettings::SetZBXDisabled(false); });
  // Played last: a block in the last second means a stand-in.
  for (const Case& c : {Case{"idle", false, false}, Case{"idle, written as text", false, true},
                        Case{"played", true, false}}) {
    SCOPED_TRACE(c.name);
    ZDocumentSettings::SetZBXDisabled(c.text);
    if (c.played) hosted.Render();
    const std::vector<char> before = hosted.Save();
    EXPECT_FALSE(hosted.Load({damaged.begin(), damaged.end()}));
    EXPECT_EQ(hosted.Save(), before);
  }
}

// Settings next to one another in the list, one of them again at the end, and one the rack
// lacks: the later form wins and only the lacking one is reported.
TEST(CustomPluginRecall, ARackSettingStoredTwiceTakesItsLaterFormAndOnlyAGoneOneIsReported) {
  HostedProduct hosted;
  CustomPlugin& product = *hosted.product;
  const auto modulated = ZRackSettings::ModulatorTargets(product);
  std::vector<int32_t> run;
  for (int32_t i = product.GetHostParameterCount();
       i < product.GetParameterEntryCount() && run.size() < 3; ++i) {
    const ZParameter* parameter = product.GetParameterEntry(i).GetParameter();
    const bool plain = ZRackSettings::IsSetting(*parameter) &&
                       !product.IsKeptOutsideRack(*parameter) && modulated.count(parameter) == 0 &&
                       parameter->GetStepCount() == 0;
    if (!plain) run.clear();
    if (plain) run.push_back(i);
  }
  ASSERT_EQ(run.size(), 3u);
  ZXMLItem state("Lowdriftsettings");
  ZXMLItem* rack = state.AddSubItem(ZString("Rack"));
  const auto addSetting = [rack](const ZString& id, const ZString& key, double position) {
    ZXMLItem* setting = rack->AddSubItem(ZString("Setting"));
    setting->SetAttribute(ZXMLKey("Id"), ZVariant(id));
    setting->SetAttribute(ZXMLKey("Key"), ZVariant(key));
    setting->AddSubItem(ZString("Value"))->SetAttribute(ZXMLKey("~Position"), ZVariant(position));
  };
  const std::vector<double> positions{0.2, 0.4, 0.6};
  for (size_t k = 0; k < run.size(); ++k)
    addSetting(product.GetHostParameterName(run[k], true),
               product.GetParameterEntry(run[k]).GetParameter()->GetKey(), positions[k]);
  const ZString twice = product.GetHostParameterName(run[1], true);
  addSetting(twice, product.GetParameterEntry(run[1]).GetParameter()->GetKey(), 0.9);
  addSetting(ZString("Gone - Gain"), ZString("Gain"), 0.5);
  ZMemoryStream text;
  state.SaveText(text, false);
  ASSERT_TRUE(hosted.Load({text.GetData(), text.GetData() + text.GetSize()}));

  const std::vector<double> expected{0.2, 0.9, 0.6};
  for (size_t k = 0; k < run.size(); ++k)
    EXPECT_NEAR(product.GetParameterEntry(run[k]).GetParameter()->GetNormalized(), expected[k],
                1e-9)
        << k;
  ZPluginDialogRequest report;
  ASSERT_TRUE(product.PendingDialogs.TakeNext(report));
  const std::string reported = report.text.ToUtf8();
  EXPECT_NE(reported.find("'Gone - Gain'"), std::string::npos) << reported;
  EXPECT_EQ(reported.find(twice.ToUtf8()), std::string::npos) << reported;
}

// A state need not be laid out as a save here writes it: names in another case, the identity
// in another order, the stored form behind another sub-item and its position behind another
// attribute are found as a look-up finds them, in either document form.
TEST(CustomPluginRecall, ARackSettingSpeltOtherwiseThanASaveWritesItIsAppliedAlike) {
  struct Spelling {
    const char* name;
    const char* id;
    const char* key;
    bool keyFirst;
    bool valueBehindAnother;
    const char* valueName;
    const char* positionKey;
    bool positionBehindAnother;
  };
  const Spelling spellings[] = {
      {"as saved", "Id", "Key", false, false, "Value", "~Position", false},
      {"position in other case", "Id", "Key", false, false, "Value", "~POSITION", false},
      {"position behind another attribute", "Id", "Key", false, false, "Value", "~Position", true},
      {"identity in other case and order", "id", "KEY", true, false, "Value", "~Position", false},
      {"value in other case behind another item", "Id", "Key", false, true, "VALUE", "~Position",
       false},
  };
  for (const bool zbx : {true, false}) {
    SCOPED_TRACE(zbx ? "ZBX" : "text");
    HostedProduct hosted;
    CustomPlugin& product = *hosted.product;
    const auto modulated = ZRackSettings::ModulatorTargets(product);
    std::vector<int32_t> entries;
    for (int32_t i : StoredRackEntries(product)) {
      const ZParameter& parameter = *product.GetParameterEntry(i).GetParameter();
      // An envelope's point may hold a coordinate fixed.
      if (modulated.count(&parameter) == 0 && parameter.GetStepCount() == 0 &&
          dynamic_cast<const ZIndexedProxyParameter*>(&parameter) == nullptr &&
          entries.size() < std::size(spellings))
        entries.push_back(i);
    }
    ASSERT_EQ(entries.size(), std::size(spellings));
    ZXMLItem state("Lowdriftsettings");
    ZXMLItem* rack = state.AddSubItem(ZString("Rack"));
    std::vector<double> wanted;
    for (size_t k = 0; k < entries.size(); ++k) {
      const Spelling& s = spellings[k];
      const ZParameter& parameter = *product.GetParameterEntry(entries[k]).GetParameter();
      ZXMLItem* setting = rack->AddSubItem(ZString("Setting"));
      const ZVariant id(product.GetHostParameterName(entries[k], true));
      const ZVariant key(parameter.GetKey());
      if (s.keyFirst) setting->SetAttribute(ZXMLKey(s.key), key);
      setting->SetAttribute(ZXMLKey(s.id), id);
      if (!s.keyFirst) setting->SetAttribute(ZXMLKey(s.key), key);
      if (s.valueBehindAnother) setting->AddSubItem(ZString("Note"));
      ZXMLItem* value = setting->AddSubItem(ZString::FromCString(s.valueName));
      if (s.positionBehindAnother) value->SetAttribute(ZXMLKey("Note"), ZVariant(1.0));
      wanted.push_back(parameter.GetNormalized() < 0.5 ? 0.75 : 0.25);
      value->SetAttribute(ZXMLKey(s.positionKey), ZVariant(wanted.back()));
    }
    ZMemoryStream bytes;
    if (zbx) {
      state.SaveZBX(bytes, true);
    } else {
      state.SaveText(bytes, false);
    }
    ASSERT_TRUE(hosted.Load({bytes.GetData(), bytes.GetData() + bytes.GetSize()}));
    for (size_t k = 0; k < entries.size(); ++k)
      EXPECT_NEAR(product.GetParameterEntry(entries[k]).GetParameter()->GetNormalized(),
                  wanted[k], 1e-9)
          << spellings[k].name;
    ZPluginDialogRequest report;
    EXPECT_FALSE(product.PendingDialogs.TakeNext(report)) << report.text.ToUtf8();
  }
}

// A state refused part-way, after the product's keys and the modules before the refusal took
// theirs: every setting, the output and the stored bytes stay as they were. Its rack element,
// which the load never reaches, holds plain values, or a value with a sub-item.
TEST(CustomPluginRecall, AStateRefusedPartWayLeavesEverySettingAndTheOutputAsBefore) {
  HostedProduct hosted;
  HostedProduct twin;
  MoveEverything(hosted, 4);
  MoveEverything(twin, 4);
  // A save ends the glides the moves started, as it does for the other.
  twin.Save();
  const std::string plain = R"(<Rack><Setting Id="Matching - Dry/Wet" Key="DryWet">)"
                            R"(<Value DryWet="0.5"/></Setting></Rack>)";
  const std::string nested = R"(<Rack><Setting Id="Matching - Dry/Wet" Key="DryWet">)"
                             R"(<Value DryWet="0.5"><MODDryWet/></Value></Setting></Rack>)";
  const std::string secondModule =
      R"(<AutoLevel ReqLevel="0.5" Bypass="1"/><Matching DryWet="0.2" Bypass="1" )"
      R"(AmbisonicsOrder="-1"/>)";
  struct Case {
    std::string name;
    std::string sections;
  };
  for (const Case& c : {Case{"first module", R"(<AutoLevel AmbisonicsOrder="-1"/>)" + plain},
                        Case{"second module", secondModule + plain},
                        Case{"second module, nested rack value", secondModule + nested}}) {
    SCOPED_TRACE(c.name);
    const std::string state = R"(<Lowdriftsettings AB="1" Bypass="1" Oversampling="1">)" +
                              c.sections + "</Lowdriftsettings>";
    const std::vector<char> before = hosted.Save();
    const std::vector<double> positions = Positions(*hosted.product);
    EXPECT_FALSE(hosted.Load({state.begin(), state.end()}));
    EXPECT_EQ(hosted.Save(), before);
    ExpectPositionsAsBefore(*hosted.product, positions);
  }
  ExpectSameSound(twin, hosted);
}

// A load reads its rack element before it takes the locks; what it read applies to that
// element only, and another one is read anew.
TEST(CustomPluginRecall, ARackReadAheadAppliesOnlyToTheElementItWasReadFrom) {
  HostedProduct hosted;
  CustomPlugin& product = *hosted.product;
  const ZRackSettings::Exclusion excluded = product.RackExclusion();
  const std::vector<int32_t> rack = StoredRackEntries(product);
  ASSERT_FALSE(rack.empty());
  ZParameter& parameter = *product.GetParameterEntry(rack.front()).GetParameter();
  ZRackSettings settings;
  settings.CaptureBaseline(product, excluded);
  ZXMLItem elements[2] = {ZXMLItem(ZString("Rack")), ZXMLItem(ZString("Rack"))};
  double stored[2] = {};
  for (int k = 0; k < 2; ++k) {
    parameter.SetNormalized(k == 0 ? 0.2 : 0.8);
    parameter.NotifyChanged(true, true, false);
    stored[k] = parameter.GetNormalized();
    settings.Store(product, excluded, elements[k]);
  }
  ASSERT_NE(stored[0], stored[1]);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "its own element" : "another element");
    auto ahead = settings.Read(product, excluded, &elements[0]);
    EXPECT_TRUE(settings.Load(product, excluded, &elements[k], std::move(ahead)).empty());
    EXPECT_EQ(parameter.GetNormalized(), stored[k]);
  }
}

TEST(CustomPluginRecall, CommandSwitchesAreActionsNotSettings) {
  // A command among the edits would start an action whose result lands when it is done. Both
  // instances draw the same generator seeds: a moved generator setting builds its spectrum anew
  // from its seed.
  const uint64_t random = ZSharedRandom::GetState();
  const ZScopedRestore restore([random] { ZSharedRandom::Seed(random); });
  std::unique_ptr<HostedProduct> moved[2];
  for (std::unique_ptr<HostedProduct>& instance : moved) {
    ZSharedRandom::Seed(88);
    instance = std::make_unique<HostedProduct>();
    MoveEverything(*instance, 1);
  }
  EXPECT_EQ(moved[0]->Save(), moved[1]->Save());

  // A state that holds a command as a rack setting loads with no report and presses nothing.
  HostedProduct hosted;
  CustomPlugin& product = *hosted.product;
  int32_t entry = 0;
  while (entry < product.GetParameterEntryCount() &&
         !product.GetParameterEntry(entry).GetParameter()->IsCommand())
    ++entry;
  ASSERT_LT(entry, product.GetParameterEntryCount());
  ZParameter& command = *product.GetParameterEntry(entry).GetParameter();
  EXPECT_FALSE(ZRackSettings::IsSetting(command));
  ZXMLItem state("Lowdriftsettings");
  ZXMLItem* setting = state.AddSubItem(ZString("Rack"))->AddSubItem(ZString("Setting"));
  setting->SetAttribute(ZXMLKey("Id"), ZVariant(product.GetHostParameterName(entry, true)));
  setting->SetAttribute(ZXMLKey("Key"), ZVariant(ZString()));
  setting->AddSubItem(ZString("Value"))->SetAttribute(ZXMLKey("~Position"), ZVariant(1.0));
  ZMemoryStream bytes;
  state.SaveZBX(bytes, true);
  ASSERT_TRUE(hosted.Load({bytes.GetData(), bytes.GetData() + bytes.GetSize()}));
  ZPluginDialogRequest report;
  EXPECT_FALSE(product.PendingDialogs.TakeNext(report)) << report.text.ToUtf8();
  EXPECT_EQ(command.GetNormalized(), 0.0);
}

TEST(CustomPluginRecall, TheHostAutomatesThePublicControlsUnderUniqueShortNames) {
  HostedProduct hosted;
  ASSERT_EQ(hosted.host.effect->numParams, kPublicControls);
  EXPECT_EQ(hosted.product->GetHostParameterCount(), kPublicControls);
  std::vector<std::string> names;
  for (int32_t i = 0; i < hosted.host.effect->numParams; ++i) {
    names.push_back(hosted.host.Text(vst2::effGetParamName, i));
    EXPECT_FALSE(names.back().empty()) << i;
    EXPECT_LE(names.back().size(), 24u) << names.back();
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}
