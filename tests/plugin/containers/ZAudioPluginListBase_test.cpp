#include "plugin/containers/ZAudioPluginListBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/base/ZUndoHistory.h"
#include "tests/plugin/containers/ZStoredDocuments.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace {

using namespace containertest;

constexpr int32_t kListBlock = 64;

// Adds 1 to every sample: with the gain it makes the order audible.
class OffsetModule : public TestModule {
 public:
  using TestModule::TestModule;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    for (int32_t c = 0; c < ProcessChannelCount; ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = inputs[c][i] + 1.0f;
  }
};

std::unique_ptr<ZAudioPlugin> CreateOffset(const ZPluginCreationContext& context) {
  return std::make_unique<OffsetModule>(context);
}

struct TestList {
  TestList() {
    gain = &list.AddModuleType(GainType());
    delay = &list.AddModuleType(DelayType());
    offset = &list.AddModuleType(std::make_unique<ZModuleTypeEntry>(
        ZString("Offset"), ZString(), ZString(), ZString("Utility"), &CreateOffset, 1, 1, false));
    list.Initialize();
    list.SetSampleRate(48000.0);
    list.HostMaxBlockSize = kListBlock;
    list.SetChannelCount(2);
    list.Setup();
  }
  ~TestList() { list.Uninitialize(); }

  // n modules of the given types, in creation order, counted by the order.
  void Build(std::initializer_list<const ZModuleTypeEntry*> types) {
    for (const ZModuleTypeEntry* type : types) list.CreateModule(*type, false);
    list.Order.SetCount(static_cast<int32_t>(list.Modules.size()));
    list.Setup();
  }
  // One block of 1.0 on both channels (side chain 0); the last left sample.
  float Run() {
    std::vector<float> in(kListBlock, 1.0f), side(kListBlock, 0.0f);
    std::vector<float> left(kListBlock, 9.0f), right(kListBlock, 9.0f);
    float* inputs[4] = {in.data(), in.data(), side.data(), side.data()};
    float* outputs[2] = {left.data(), right.data()};
    list.ProcessBlock(inputs, outputs, kListBlock, ZTransportInfo());
    EXPECT_EQ(left, right);
    return left[kListBlock - 1];
  }
  std::unique_ptr<ZXMLItem> Stored() { return StoredState(list, "List"); }
  void Load(ZXMLItem& element) { LoadState(list, element); }
  std::string Report() { return PostedLoadReport(list); }

  ZAudioPluginListBase list{Context("List")};
  const ZModuleTypeEntry* gain;
  const ZModuleTypeEntry* delay;
  const ZModuleTypeEntry* offset;
};

std::vector<int32_t> ListOrder(const ZItemOrder& order) {
  return std::vector<int32_t>(order.Order, order.Order + order.Count);
}

TEST(ZAudioPluginListBase, ModulesRunInOrderOnEachOthersOutput) {
  struct Case {
    const char* name;
    int32_t number;
    std::vector<bool> enabled;
    float expected;
  };
  // Input 1: gain then offset gives 1.5, offset then gain 1.0; a third gain halves again.
  const Case cases[] = {
      {"creation order", 0, {true, true, true}, 0.75f},
      {"offset first", 1, {true, true, true}, 0.5f},
      {"one module", 0, {true, false, false}, 0.5f},
      {"two modules", 0, {true, true, false}, 1.5f},
      {"none", 0, {false, false, false}, 1.0f},
  };
  for (const Case& test : cases) {
    TestList list;
    list.Build({list.gain, list.offset, list.gain});
    for (int32_t i = 0; i < 3; ++i)
      list.list.RecordAt(i).Enabled.SetOn(test.enabled[static_cast<size_t>(i)]);
    list.list.OrderParameter.GetValue().Set(test.number);
    list.list.Order.Decode();
    EXPECT_EQ(list.Run(), test.expected) << test.name;
  }
}

TEST(ZAudioPluginListBase, TheLatencyIsThatOfTheEnabledModules) {
  TestList list;
  list.Build({list.delay, list.delay, list.delay});
  list.list.RecordAt(1).Enabled.SetOn(false);
  list.list.RecordAt(2).Plugin->Bypass.SetOn(true);
  EXPECT_EQ(list.list.GetLatency(), 2 * DelayModule::kLatency);
}

TEST(ZAudioPluginListBase, AListRoundTripsWithItsOrder) {
  TestList source;
  source.Build({source.gain, source.offset, source.delay});
  source.list.Order.Index.store(4);
  source.list.Order.Decode();
  source.list.RecordAt(1).Enabled.SetOn(false);
  const std::unique_ptr<ZXMLItem> stored = source.Stored();
  ASSERT_TRUE(stored->HasAttribute(ZXMLKey("Order")));
  const std::vector<uint8_t> before = DocumentBytes(*stored);

  TestList target;
  target.Load(*stored);
  EXPECT_EQ(DocumentBytes(*stored), before) << "the load leaves the document alone";
  EXPECT_EQ(ListOrder(target.list.Order), ListOrder(source.list.Order));
  EXPECT_EQ(DocumentBytes(*target.Stored()), before);

  stored->RemoveAttribute(ZXMLKey("Order"));
  ASSERT_FALSE(stored->HasAttribute(ZXMLKey("Order")));
  target.Load(*stored);
  EXPECT_EQ(ListOrder(target.list.Order), (std::vector<int32_t>{0, 1, 2}));
}

TEST(ZAudioPluginListBase, ALoadRepairsIdsCapsTheListAndReportsProblems) {
  ZXMLItem document(ZString("List"));
  ZXMLItem& plugins = *document.AddSubItem(ZString("Plugins"));
  for (int32_t i = 0; i < 14; ++i) {
    ZXMLItem& plugin = *plugins.AddSubItem(ZString("Plugin"));
    plugin.SetAttribute(ZXMLKey("Name"), ZVariant(ZString::FromCString(i == 0 ? "Nowhere" : "Gain")));
    plugin.SetAttribute(ZXMLKey("FullName"), ZVariant(ZString("Amp 1")));
  }
  TestList target;
  target.Load(document);
  EXPECT_EQ(target.Report(), "Module not found: Nowhere");
  ASSERT_EQ(static_cast<int32_t>(target.list.Modules.size()), ZItemOrder::kCapacity);
  EXPECT_EQ(target.list.Order.Count, ZItemOrder::kCapacity);
  EXPECT_EQ(target.list.RecordAt(0).Id.ToUtf8(), "Amp 1");
  EXPECT_EQ(target.list.RecordAt(1).Id.ToUtf8(), "Amp 2");
  EXPECT_EQ(target.list.RecordAt(11).Id.ToUtf8(), "Amp 12");

  // A module without a name ends the load with an empty list.
  ZXMLItem broken(ZString("List"));
  ZXMLItem& brokenPlugins = *broken.AddSubItem(ZString("Plugins"));
  brokenPlugins.AddSubItem(ZString("Plugin"))->SetAttribute(ZXMLKey("Name"), ZVariant(ZString("Gain")));
  brokenPlugins.AddSubItem(ZString("Plugin"));
  TestList failing;
  failing.Load(broken);
  EXPECT_TRUE(failing.list.Modules.empty());
  EXPECT_EQ(failing.Report(), "Could not find required attribute (Name).");
}

// Records which of the list's events fired, in order.
class ListEvents : public ZEventLinks {
 public:
  void Changing(ZPluginEvent*) { seen += "changing "; }
  void Changed(ZPluginEvent*) { seen += "changed "; }
  void Latency(ZPluginEvent*) { seen += "latency "; }
  std::string seen;
};

TEST(ZAudioPluginListBase, CreatingWithUndoAnnouncesTheChangeAndASwitchTheLatency) {
  TestList list;
  ListEvents events;
  list.list.OnModulesChanging.AddListener(&events, &ListEvents::Changing);
  list.list.OnModulesChanged.AddListener(&events, &ListEvents::Changed);
  list.list.CreateModule(*list.gain, false);
  EXPECT_EQ(events.seen, "");
  EXPECT_EQ(list.list.CreateModule(*list.gain, true).Id.ToUtf8(), "Amp 2");
  EXPECT_EQ(events.seen.rfind("changing changed", 0), 0u) << events.seen;

  events.seen.clear();
  list.list.LatencyChanged.AddListener(&events, &ListEvents::Latency);
  list.list.RecordAt(0).Enabled.SetNormalized(0.0);
  EXPECT_EQ(events.seen.rfind("latency", 0), 0u) << events.seen;
}

// Tries to record a settings step of its own while the list announces its new module.
struct NestedUndo : ZEventLinks {
  NestedUndo(ZAudioPlugin& owner, ZUndoHistory& undo) : plugin(&owner), history(&undo) {}
  void Changed(ZPluginEvent*) {
    suspended = !history->IsRecording();
    plugin->UndoStoreSettings(true);
  }
  ZAudioPlugin* plugin = nullptr;
  ZUndoHistory* history = nullptr;
  bool suspended = false;
};

TEST(ZAudioPluginListBase, CreatingWithUndoTakesOneStepAndRecordsNothingElseMeanwhile) {
  TestList list;
  ZUndoHistory& history = list.list.GetUndoHistory();
  ASSERT_TRUE(history.IsRecording());
  NestedUndo nested(list.list, history);
  list.list.OnModulesChanged.AddListener(&nested, &NestedUndo::Changed);
  const int32_t before = history.GetList().GetCount();
  list.list.CreateModule(*list.gain, true);
  EXPECT_TRUE(nested.suspended);
  EXPECT_EQ(history.GetList().GetCount(), before + 1);
  EXPECT_EQ(history.GetLockCounter(), 0);
  EXPECT_TRUE(history.IsRecording());

  // Suspended from outside: the creation takes no step either.
  {
    const ZUndoSuspension outside(history);
    list.list.CreateModule(*list.gain, true);
  }
  list.list.CreateModule(*list.gain, false);
  EXPECT_EQ(history.GetList().GetCount(), before + 1);
}

TEST(ZAudioPluginListBase, AContextBuiltBeforeAnOrderChangeIsRefused) {
  TestList list;
  list.Build({list.gain, list.gain});
  const int32_t size = list.list.BuildProcessContext(nullptr);
  EXPECT_EQ(size, 64 + 8 + 2 * 40);
  std::vector<unsigned char> block(static_cast<size_t>(size));
  list.list.BuildProcessContext(block.data());
  auto& context = reinterpret_cast<ZHostContext&>(*block.data());
  std::vector<float> in(kListBlock, 1.0f), out(kListBlock);
  float* inputs[4] = {in.data(), in.data(), in.data(), in.data()};
  float* outputs[2] = {out.data(), out.data()};
  // Plain modules do not run on contexts.
  EXPECT_EQ(list.list.ProcessModuleDirect(nullptr, &context, inputs, outputs, kListBlock, false), 3);
  list.list.Order.Index.store(1);
  list.list.Order.Decode();
  list.list.RecordAt(0).Enabled.SetOn(false);
  list.list.RecordAt(1).Enabled.SetOn(false);
  EXPECT_EQ(list.list.ProcessModuleDirect(nullptr, &context, inputs, outputs, kListBlock, false), 3);
  ZProcessContexts::Destroy(context.Header);
}

}  // namespace
