#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "core/ZByteOrder.h"
#include "platform/WarningBox.h"
#include "tests/plugin/audioplugin/ZAudioPluginStoreFixture.h"

using namespace storetest;

namespace {

ZXMLItem* Parse(ZXMLItem& holder, const char* text) {
  ZMemoryStream stream;
  stream.Write(text, static_cast<int64_t>(std::strlen(text)));
  stream.Seek(0, 0);
  holder.LoadText(stream);
  return &holder;
}

std::string Attribute(ZXMLItem& item, const char* key) {
  return item.HasAttribute(ZXMLKey(key)) ? item.GetAttribute().ToString().ToUtf8() : "(none)";
}

// A plug-in with every setting away from its default.
void ChangeEverything(StorePlugin& plugin) {
  plugin.OptionFlagsH |= ZAudioPlugin::kOffersLimiter | ZAudioPlugin::kOffersAuditionDifference;
  plugin.OptionFlagsD |= ZAudioPlugin::kReadsMPE;
  plugin.OptionFlagsF |= ZAudioPlugin::kOffersParallelization;
  plugin.OptionFlagsJ |= ZAudioPlugin::kOffersSinc;
  plugin.ChannelMode = 3;
  plugin.Bypass.SetOn(true);
  plugin.SmartBypass = 0;
  plugin.AGC = plugin.Limiter = plugin.AuditionDifference = 1;
  plugin.RandomizerCompensation = plugin.EnableLatencyReporting = plugin.SleepOnSilence = 0;
  plugin.OversamplingNormal.GetValue().SetIndex(8);
  plugin.OversamplingOffline.GetValue().SetIndex(2);
  plugin.HQOversampling.SetOn(false);
  plugin.GetSharedSettings().MaxLFOBlockSize = 512;
  plugin.GetSharedSettings().MaxLFOBlockSizeOffline = 64;
  plugin.GetSharedSettings().Sinc = true;
  plugin.MIDIControllerSlots[3] = 7;
  plugin.MIDIControllerSlotMPE[15] = 1;
  plugin.GetAutomation().SampleAccurateEvents = false;
  plugin.gain.SetNormalized(0.5);
  plugin.parts[1]->value = 0.75;
  plugin.parts[1]->mode = 2;
}

TEST(ZAudioPluginStore, StoreThenLoadGivesAnIdenticalDocument) {
  StorePlugin source(3);
  source.Initialize();
  ChangeEverything(source);
  ZXMLItem first(ZString("Root"));
  StoreInto(source, first);

  StorePlugin target(3);
  target.OptionFlagsH = source.OptionFlagsH;
  target.OptionFlagsD = source.OptionFlagsD;
  target.OptionFlagsF = source.OptionFlagsF;
  target.OptionFlagsJ = source.OptionFlagsJ;
  target.Initialize();
  LoadFrom(target, first);
  ZXMLItem second(ZString("Root"));
  StoreInto(target, second);
  EXPECT_EQ(ToText(first), ToText(second));
  EXPECT_EQ(first.Compare(second), 0);

  EXPECT_EQ(Attribute(first, "ChannelMode"), "Mono");
  EXPECT_EQ(Attribute(first, "Upsampling"), "16");
  EXPECT_EQ(Attribute(first, "UpsamplingOffline"), "3");
  EXPECT_EQ(Attribute(first, "MC4"), "7");
  EXPECT_EQ(Attribute(first, "MCmpe16"), "1");
  EXPECT_EQ(target.OversamplingNormal.GetValue().GetIndex(), 8);
  EXPECT_EQ(target.parts[1]->mode, 2);
  EXPECT_DOUBLE_EQ(target.parts[1]->value, 0.75);
  EXPECT_DOUBLE_EQ(target.gain.GetNormalized(), 0.5);
}

TEST(ZAudioPluginStore, DefaultsAreOmitted) {
  StorePlugin plugin(2);
  plugin.Initialize();
  ZXMLItem document(ZString("Root"));
  StoreInto(plugin, document);
  EXPECT_EQ(Attribute(document, "#"), "1");
  EXPECT_EQ(Attribute(document, "Version"), "67072");
  for (const char* key :
       {"ChannelMode", "Bypass", "SmartBypass", "MaxLFOBlockSizeOffline", "RandomizerCompensation",
        "AGC", "Limiter", "AuditionDifference", "EnableLatencyReporting", "SleepOnSilence",
        "Upsampling", "UpsamplingOffline", "HQUpsampling", "MC1", "MC3", "MC4", "MCmpe1",
        "MaxLFOBlockSize", "Parallelization", "SampleAccurateEvents", "MIDIThru", "Sinc",
        "SynchronizePhase"}) {
    EXPECT_EQ(Attribute(document, key), "(none)") << key;
  }
  EXPECT_EQ(document.FindSubItem(ZString("MultiParameters")), nullptr);
  EXPECT_EQ(document.FindSubItem(ZString("LFOs")), nullptr);

  plugin.FeatureFlagsA |= ZAudioPlugin::kModulationDisabled;
  ZXMLItem plain(ZString("Root"));
  StoreInto(plugin, plain);
  EXPECT_EQ(Attribute(plain, "Version"), "(none)");
  // Offered options write their state even at the default.
  plugin.OptionFlagsF |= ZAudioPlugin::kOffersParallelization;
  plugin.OptionFlagsJ |= ZAudioPlugin::kOffersSynchronizePhase;
  ZXMLItem offered(ZString("Root"));
  StoreInto(plugin, offered);
  EXPECT_EQ(Attribute(offered, "Parallelization"), "1");
  EXPECT_EQ(Attribute(offered, "SynchronizePhase"), "0");
}

TEST(ZAudioPluginStore, GlobalSettingsLoadByTheirRules) {
  struct Case {
    const char* document;
    int32_t maxChannels;
    int32_t channelMode;
    int32_t oversamplingIndex;
  };
  const Case cases[] = {
      {"<R ChannelMode=\"ambisonics\"/>", 8, 12, 0},
      {"<R ChannelMode=\"ambisonics\"/>", 2, 0, 0},
      {"<R ChannelMode=\"Left + Right\"/>", 8, 0, 0},
      {"<R ChannelMode=\"nonsense\" Upsampling=\"12\"/>", 8, 0, 8},
      {"<R ChannelMode=\"4\" Upsampling=\"2048\"/>", 8, 0, 0},
      {"<R EnableSurroundProcessing=\"1\" Upsampling=\"3\"/>", 8, 11, 2},
      {"<R ChannelMode=\"Stereo\" EnableSurroundProcessing=\"0\"/>", 8, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    StorePlugin plugin;
    plugin.MaxChannels = c.maxChannels;
    plugin.Initialize();
    plugin.OversamplingNormal.GetValue().SetIndex(5);
    ZXMLItem document;
    LoadFrom(plugin, *Parse(document, c.document));
    EXPECT_EQ(plugin.ChannelMode, c.channelMode);
    EXPECT_EQ(plugin.OversamplingNormal.GetValue().GetIndex(), c.oversamplingIndex);
  }
}

TEST(ZAudioPluginStore, PresetsKeepTheInstanceSettings) {
  StorePlugin plugin;
  plugin.Initialize();
  ZXMLItem document;
  Parse(document, "<R ChannelMode=\"Mono\" MaxLFOBlockSize=\"512\" MC4=\"9\"/>");
  document.SetFlags(ZXMLItem::kFlagPreset);
  LoadFrom(plugin, document);
  EXPECT_EQ(plugin.ChannelMode, 0);
  EXPECT_EQ(plugin.GetSharedSettings().MaxLFOBlockSize, 256);
  EXPECT_EQ(plugin.MIDIControllerSlots[3], 135);
  document.SetFlags(0);
  LoadFrom(plugin, document);
  EXPECT_EQ(plugin.ChannelMode, 3);
  EXPECT_EQ(plugin.GetSharedSettings().MaxLFOBlockSize, 512);
  EXPECT_EQ(plugin.MIDIControllerSlots[3], 9);
}

TEST(ZAudioPluginStore, OutOfRangeBlockSizesAndSlotsAreBroughtIntoRange) {
  StorePlugin plugin;
  plugin.Initialize();
  ZXMLItem document;
  LoadFrom(plugin, *Parse(document,
                          "<R MaxLFOBlockSize=\"-4\" MaxLFOBlockSizeOffline=\"2000000000\" "
                          "MC1=\"-1\" MC2=\"136\" MC3=\"127\"/>"));
  EXPECT_EQ(plugin.GetSharedSettings().MaxLFOBlockSize, 1);
  EXPECT_EQ(plugin.GetSharedSettings().MaxLFOBlockSizeOffline, 65536);
  EXPECT_EQ(plugin.MIDIControllerSlots[0], 135);
  EXPECT_EQ(plugin.MIDIControllerSlots[1], 135);
  EXPECT_EQ(plugin.MIDIControllerSlots[2], 127);
}

TEST(ZAudioPluginStore, RefusedSurroundSettingsRefuseTheWholeDocument) {
  StorePlugin plugin;
  plugin.Initialize();
  ZXMLItem document;
  Parse(document,
        "<R ChannelMode=\"Surround\" AmbisonicsOrder=\"99\" RandomizerCompensation=\"0\" "
        "MC1=\"7\"/>");
  EXPECT_THROW(LoadFrom(plugin, document), ZException);
  EXPECT_EQ(plugin.ChannelMode, 0);
  EXPECT_EQ(plugin.RandomizerCompensation, 1);
  EXPECT_EQ(plugin.MIDIControllerSlots[0], 1);
}

TEST(ZAudioPluginStore, MissingMultiParameterElementsResetAndLeaveNoEmptySection) {
  StorePlugin plugin(2);
  plugin.Initialize();
  plugin.parts[0]->value = 0.5;
  ZXMLItem document;
  LoadFrom(plugin, *Parse(document, "<R><MultiParameters><MultiParameter1 Value=\"0.25\"/>"
                                    "<MultiParameter7 Value=\"1\"/></MultiParameters></R>"));
  EXPECT_EQ(plugin.parts[0]->value, 0.0);
  EXPECT_EQ(plugin.parts[0]->resets, 2);  // once per pass
  EXPECT_EQ(plugin.parts[1]->value, 0.25);
  ZXMLItem empty;
  LoadFrom(plugin, *Parse(empty, "<R/>"));
  EXPECT_EQ(empty.SubItemCount(), 0);
}

// A load never changes the document it reads, bare sections included.
TEST(ZAudioPluginStore, ALoadLeavesBareSectionsInTheDocument) {
  for (const char* text : {"<R><MultiParameters/></R>", "<R><ParamLock/></R>",
                           "<R><MultiParameters/><ParamLock/><MultiParameters/></R>"}) {
    SCOPED_TRACE(text);
    StorePlugin plugin(2);
    plugin.Initialize();
    ASSERT_NE(plugin.ParameterLock, nullptr);
    ZXMLItem document;
    Parse(document, text);
    const std::string before = ToText(document);
    LoadFrom(plugin, document);
    EXPECT_EQ(ToText(document), before);
  }
}

TEST(ZAudioPluginStore, SectionsWithoutAPartInThisBuildPassThroughUnchanged) {
  const char* text =
      "<R><LFOs Enabled=\"0\"><LFO0 Rate=\"3\"/></LFOs><Arp Steps=\"8\"/></R>";
  StorePlugin plugin;
  plugin.Initialize();
  ZXMLItem document;
  LoadFrom(plugin, *Parse(document, text));
  ZXMLItem stored(ZString("R"));
  StoreInto(plugin, stored);
  EXPECT_EQ(stored.SubItemCount(), 2);
  for (const char* name : {"LFOs", "Arp"}) {
    SCOPED_TRACE(name);
    ZXMLItem* kept = stored.FindSubItem(ZString::FromCString(name));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(ToText(*kept), ToText(*document.FindSubItem(ZString::FromCString(name))));
  }
  // A later state without them drops them.
  ZXMLItem bare;
  LoadFrom(plugin, *Parse(bare, "<R/>"));
  ZXMLItem after(ZString("R"));
  StoreInto(plugin, after);
  EXPECT_EQ(after.SubItemCount(), 0);
}

// --- Compact state ---

std::vector<uint8_t> CompactBytes(ZXMLItem& document) {
  ZXMLItem* block = document.FindSubItem(ZString("MP"));
  EXPECT_NE(block, nullptr);
  std::vector<uint8_t> bytes(256);
  bytes.resize(static_cast<size_t>(block->ReadValueBytes(bytes.data(), 256, true, 1)));
  return bytes;
}

TEST(ZAudioPluginStore, CompactStateHoldsTheValuesAsLittleEndianDoubles) {
  StorePlugin plugin(4);
  plugin.OptionFlagsG |= ZAudioPlugin::kCompactState;
  plugin.Initialize();
  plugin.ChannelMode = 4;
  const double values[4] = {0.0, 0.25, 1.0, 0.5};
  for (int i = 0; i < 4; ++i) plugin.parts[static_cast<size_t>(i)]->value = values[i];
  ZXMLItem document(ZString("Root"));
  StoreInto(plugin, document);
  EXPECT_TRUE(document.FindSubItem(ZString("MP"))->GetValue().IsCompressed());
  const std::vector<uint8_t> bytes = CompactBytes(document);
  ASSERT_EQ(bytes.size(), 32u);
  for (int i = 0; i < 4; ++i) {
    uint64_t expected;
    std::memcpy(&expected, &values[i], 8);
    EXPECT_EQ(ZLoadLE64(bytes.data() + i * 8), expected);
  }

  // Into three: the first three values; a randomised trigger keeps its own.
  StorePlugin three(3);
  three.OptionFlagsG |= ZAudioPlugin::kCompactState;
  three.Initialize();
  three.parts[2]->randomTrigger = true;
  three.parts[2]->value = 0.125;
  LoadFrom(three, document);
  EXPECT_EQ(three.ChannelMode, 4);
  EXPECT_EQ(three.parts[1]->value, 0.25);
  EXPECT_EQ(three.parts[2]->value, 0.125);
  EXPECT_EQ(three.parts[0]->propagations, 2);
  ZXMLItem again(ZString("Root"));
  StoreInto(three, again);
  EXPECT_EQ(CompactBytes(again).size(), 24u);
}

TEST(ZAudioPluginStore, AShortOrBrokenCompactBlockChangesNothing) {
  StorePlugin four(4);
  four.OptionFlagsG |= ZAudioPlugin::kCompactState;
  four.Initialize();
  four.ChannelMode = 4;
  ZXMLItem document(ZString("Root"));
  StoreInto(four, document);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ZXMLItem broken(ZString("Root"));
  StoreInto(four, broken);
  uint8_t bytes[32] = {};
  std::memcpy(bytes + 8, &nan, 8);
  broken.FindSubItem(ZString("MP"))->SetValueBytes(bytes, 32, true);

  for (ZXMLItem* state : {&document, &broken}) {
    StorePlugin five(state == &document ? 5 : 4);
    five.OptionFlagsG |= ZAudioPlugin::kCompactState;
    five.Initialize();
    five.parts[0]->value = 0.5;
    try {
      LoadFrom(five, *state);
      ADD_FAILURE() << "the load succeeded";
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage().ToUtf8(), "Value doesn't have correct format.");
    }
    EXPECT_EQ(five.ChannelMode, 0);
    EXPECT_EQ(five.parts[0]->value, 0.5);
  }
}

TEST(ZAudioPluginStore, ACompactStateClassStillReadsFullDocuments) {
  StorePlugin full(2);
  full.Initialize();
  full.parts[1]->value = 0.5;
  full.parts[1]->mode = 3;
  ZXMLItem document(ZString("Root"));
  StoreInto(full, document);
  StorePlugin compact(2);
  compact.OptionFlagsG |= ZAudioPlugin::kCompactState;
  compact.Initialize();
  LoadFrom(compact, document);
  EXPECT_EQ(compact.parts[1]->mode, 3);
  EXPECT_EQ(compact.parts[1]->value, 0.5);
}

// --- The load sequence ---

TEST(ZAudioPluginStore, AFailedLoadUnwindsEverythingAndKeepsThePreviousState) {
  StorePlugin plugin(2);
  plugin.Initialize();
  plugin.ChannelMode = 4;
  plugin.gain.SetNormalized(0.5);
  plugin.parts[0]->value = 0.25;
  ZXMLItem before(ZString("Root"));
  StoreInto(plugin, before);
  const int32_t undoLock = plugin.GetUndoHistory().GetLockCounter();

  plugin.failAfterRead = true;
  ZXMLItem document;
  Parse(document, "<R ChannelMode=\"Mono\"><MultiParameters><MultiParameter0 Value=\"1\"/>"
                  "</MultiParameters></R>");
  EXPECT_THROW(LoadFrom(plugin, document), ZException);

  EXPECT_EQ(plugin.LoadCounter().load(), 0);
  EXPECT_EQ(plugin.LoadNesting, 0);
  EXPECT_FALSE(plugin.LoadInProgress);
  EXPECT_EQ(plugin.StateFlagsB & ZAudioPlugin::kInStoreLock, 0);
  EXPECT_EQ(plugin.GetUndoHistory().GetLockCounter(), undoLock);
  EXPECT_TRUE(plugin.GetProcessingLock().Lock(false, true, false));
  plugin.GetProcessingLock().Unlock(true);
  ZXMLItem after(ZString("Root"));
  StoreInto(plugin, after);
  EXPECT_EQ(ToText(before), ToText(after));
}

TEST(ZAudioPluginStore, AHostLoadThatFailsReportsFalse) {
  platform::SetWarningBoxPresenter([](const std::string&) {});
  NullHost host;
  auto owned = std::make_unique<StorePlugin>();
  StorePlugin* plugin = owned.get();
  host.AttachPlugin(std::move(owned), "VST3");
  plugin->Initialize();
  ZMemoryStream saved;
  plugin->ChannelMode = 3;
  host.SaveState(saved);
  plugin->ChannelMode = 0;
  plugin->failAfterRead = true;
  EXPECT_FALSE(host.LoadState(saved.GetData(), saved.GetSize()));
  EXPECT_EQ(plugin->ChannelMode, 0);
  EXPECT_TRUE(host.LoadState(saved.GetData(), saved.GetSize()));
  EXPECT_EQ(plugin->ChannelMode, 3);
}

TEST(ZAudioPluginStore, MissingResourcesArePostedForTheGUIThreadNotShown) {
  int shown = 0;
  platform::SetWarningBoxPresenter([&shown](const std::string&) { ++shown; });
  StorePlugin plugin;
  plugin.Initialize();
  struct Listener : ZEventLinks {
    void OnPosted(ZPluginEvent*) { ++calls; }
    int calls = 0;
  } listener;
  plugin.PendingDialogs.Posted.AddListener(&listener, &Listener::OnPosted);
  plugin.missingResource = "Cabinet.wav";
  plugin.failAfterRead = true;
  ZXMLItem document;
  EXPECT_THROW(LoadFrom(plugin, *Parse(document, "<R/>")), ZException);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(listener.calls, 0);
  ASSERT_EQ(plugin.PendingDialogs.Count(), 1);
  EXPECT_TRUE(plugin.MissingResources.empty());
  ZPluginDialogRequest request;
  ASSERT_TRUE(plugin.PendingDialogs.TakeNext(request));
  EXPECT_EQ(request.title.ToUtf8(), "Errors");
  EXPECT_EQ(request.button.ToUtf8(), "Find");
  EXPECT_EQ(request.icon, 121);
  const std::string text = request.text.ToUtf8();
  EXPECT_EQ(text.size(), 250u + std::strlen("Cabinet.wav"));
  EXPECT_EQ(text.substr(248), "\n\nCabinet.wav");
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(listener.calls, 1);
  platform::SetWarningBoxPresenter(nullptr);
}

TEST(ZAudioPluginStore, TheLoadReportIsPostedOnceAfterItsLoadAndNeverBySaves) {
  StorePlugin plugin;
  plugin.Initialize();
  ZXMLItem document(ZString("Root"));
  StoreInto(plugin, document);
  plugin.loadMessage = "Module not found: Foo";
  LoadFrom(plugin, document);
  EXPECT_EQ(plugin.PendingDialogs.Count(), 1);
  EXPECT_TRUE(plugin.GetSharedSettings().LoadMessages.IsEmpty());
  StoreInto(plugin, document);
  plugin.loadMessage.clear();
  LoadFrom(plugin, document);
  ASSERT_EQ(plugin.PendingDialogs.Count(), 1);
  ZPluginDialogRequest request;
  ASSERT_TRUE(plugin.PendingDialogs.TakeNext(request));
  EXPECT_EQ(request.text.ToUtf8(), "Module not found: Foo");
  EXPECT_EQ(request.button.ToUtf8(), "OK");
}

// Two instances in one process, as a host holds them: a load delivers its set-up event at once,
// and deleting that instance afterwards leaves nothing of it in the global queue.
TEST(ZAudioPluginStore, ADeletedInstanceLeavesNoQueuedEventAndTheOtherGetsEachOfItsOwnOnce) {
  ZEventQueue::Global().ExecutePendingEvents();
  struct Counter : ZEventLinks {
    void OnEvent(ZPluginEvent* payload) { ++calls[payload->sender]; }
    std::map<const ZPluginObject*, int> calls;
  } counter;
  StorePlugin kept;
  auto deleted = std::make_unique<StorePlugin>();
  for (StorePlugin* plugin : {&kept, deleted.get()}) {
    plugin->OnGUISetup.AddListener(&counter, &Counter::OnEvent);
    plugin->OnPluginChanged.AddListener(&counter, &Counter::OnEvent);
    plugin->Initialize();
    plugin->SetSampleRate(48000.0);
    plugin->Setup();
  }
  ZXMLItem state(ZString("Root"));
  StoreInto(*deleted, state);
  LoadFrom(*deleted, state);
  EXPECT_EQ(counter.calls[deleted.get()], 1);
  deleted.reset();
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(ZEventQueue::Global().Count(), 0);
  EXPECT_EQ(counter.calls[&kept], 2);
}

TEST(ZAudioPluginStore, ALoadTakesNoUndoStepOfItsOwnWhileTheSettingsUndoDepthIsRaised) {
  StorePlugin plugin;
  plugin.Initialize();
  ZXMLItem document(ZString("Root"));
  StoreInto(plugin, document);
  for (const int32_t depth : {1, 0}) {
    // A state unlike the last step's, so that a step would not merge into it.
    plugin.gain.SetNormalized(depth == 1 ? 0.75 : 0.25);
    plugin.SettingsUndoDepth.store(depth);
    const int32_t steps = plugin.GetUndoHistory().GetList().GetCount();
    ZStoreContext context{0, &document};
    plugin.StoreLock(context, false, true);
    EXPECT_EQ(plugin.GetUndoHistory().GetList().GetCount(), steps + (depth == 1 ? 0 : 1)) << depth;
  }
}

TEST(ZAudioPluginStore, StoringTakesNoLockAndKeepsTheUndoHistory) {
  StorePlugin plugin;
  plugin.Initialize();
  plugin.gain.SetNormalized(0.5);
  plugin.UndoStoreSettings(true);
  const int32_t steps = plugin.GetUndoHistory().GetList().GetCount();
  std::thread holder;
  std::atomic<bool> held{false}, release{false};
  holder = std::thread([&] {
    plugin.GetProcessingLock().Lock(true, true, false);
    held = true;
    while (!release.load()) std::this_thread::yield();
    plugin.GetProcessingLock().Unlock(true);
  });
  while (!held.load()) std::this_thread::yield();
  ZXMLItem document(ZString("Root"));
  StoreInto(plugin, document);
  release = true;
  holder.join();
  EXPECT_EQ(plugin.GetUndoHistory().GetList().GetCount(), steps);
  EXPECT_FALSE(plugin.IsResetRequested());
}

}  // namespace
