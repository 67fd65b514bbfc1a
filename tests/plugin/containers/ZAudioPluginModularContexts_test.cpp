#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/ZLockable.h"
#include "plugin/containers/ZModuleSlot.h"
#include "plugin/containers/ZProcessContext.h"
#include "tests/plugin/containers/ZModularFixture.h"

namespace {

using namespace containertest;

constexpr int32_t kContextBlock = 32;

class ZModularContextTest : public ModularFixture {
 protected:
  void SetUp() override {
    contextGain = &container.AddModuleType(std::make_unique<ZModuleTypeEntry>(
        ZString("ContextGain"), ZString(), ZString("Direct"), ZString("Utility"),
        &CreateContextGain, 1, 1, false));
    ModularFixture::SetUp();
    SetUpProcessing(kContextBlock);
  }
  void TearDown() override {
    if (built_) ZProcessContexts::Destroy(Header());
    ModularFixture::TearDown();
  }

  // Builds the rack's context into a buffer filled with a pattern no context contains.
  ZHostContext& Build() {
    const int32_t size = container.BuildProcessContext(nullptr);
    block_.assign(static_cast<size_t>(size) + 64, 0xFF);
    EXPECT_EQ(container.BuildProcessContext(block_.data()), size);
    built_ = true;
    return reinterpret_cast<ZHostContext&>(*block_.data());
  }
  ZContextHeader& Header() { return *reinterpret_cast<ZContextHeader*>(block_.data()); }

  // One block through the context: input 1 on every sample; returns the result and the left
  // output.
  int32_t Run(ZHostContext& context, std::vector<float>& left, bool privateBuffers = true) {
    std::vector<float> inL(kContextBlock, 1.0f), inR(kContextBlock, 1.0f);
    left.assign(kContextBlock, 9.0f);
    std::vector<float> right(kContextBlock, 9.0f);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {left.data(), right.data()};
    return container.ProcessModuleDirect(nullptr, &context, in, out, kContextBlock,
                                         privateBuffers);
  }

  const ZModuleTypeEntry* contextGain = nullptr;

 private:
  std::vector<unsigned char> block_;
  bool built_ = false;
};

TEST_F(ZModularContextTest, AContextHoldsAHeaderAndOneSubContextPerRoutedModule) {
  EXPECT_EQ(container.BuildProcessContext(nullptr), 72);
  for (int32_t line = 0; line < 3; ++line) Create(line, 0);
  container.RebuildRoutingLocked();
  // The offsets (3 x 4 bytes) are padded so that every sub-context starts 8-byte aligned.
  EXPECT_EQ(container.BuildProcessContext(nullptr), 72 + 16 + 3 * 40);
  ZHostContext& context = Build();
  EXPECT_EQ(context.Count, 3);
  EXPECT_EQ(context.Serial, container.RoutingSerial.load());
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(context.SubContext(i).Owner, &container.GetModule(i)->GetModule());
}

TEST_F(ZModularContextTest, ModulesThatTakeTheNoteRunOnTheirSubContexts) {
  Create(0, 0, contextGain);
  container.RebuildRoutingLocked();
  ZHostContext& context = Build();
  std::vector<float> left;
  // Not taking part: the module's input passes.
  EXPECT_EQ(Run(context, left), 0);
  EXPECT_EQ(left[kContextBlock - 1], 1.0f);

  ZMIDINoteEvent note;
  note.Kind = ZMIDINoteEvent::kNoteOn;
  note.Note = 60;
  note.Velocity = 0.5;
  EXPECT_TRUE(container.StartNoteInContext(note, context.Header));
  EXPECT_EQ(context.SubContext(0).TakingPart, 1);
  for (const bool privateBuffers : {true, false}) {
    EXPECT_EQ(Run(context, left, privateBuffers), 0);
    EXPECT_EQ(left[kContextBlock - 1], GainModule::kGain);
  }
}

TEST_F(ZModularContextTest, AContextBuiltBeforeARoutingIsRefused) {
  Create(0, 0, contextGain);
  container.RebuildRoutingLocked();
  ZHostContext& context = Build();
  container.RebuildRoutingLocked();
  std::vector<float> left;
  EXPECT_EQ(Run(context, left), 3);
  EXPECT_FALSE(container.StartNoteInContext(ZMIDINoteEvent(), context.Header));
}

TEST_F(ZModularContextTest, APlainModuleRefusesTheContext) {
  Create(0, 0);
  container.RebuildRoutingLocked();
  ZHostContext& context = Build();
  ASSERT_TRUE(container.StartNoteInContext(ZMIDINoteEvent(), context.Header));
  std::vector<float> left;
  EXPECT_EQ(Run(context, left), 3);
}

// Under ThreadSanitizer only the *Threads suites run.
using ZModularContextThreads = ZModularContextTest;

TEST_F(ZModularContextThreads, ABusyModuleStopsTheBuildAndOnlyTheBuiltPartIsDestroyed) {
  Create(0, 0, contextGain);
  Create(1, 0, contextGain);
  Create(2, 0, contextGain);
  container.RebuildRoutingLocked();
  ZAudioPlugin& busy = container.GetModule(1)->GetModule();
  std::atomic<bool> held{false}, release{false};
  std::thread setup([&] {
    const ZLockGuard processing(busy.GetProcessingLock(), true, true);
    held.store(true);
    while (!release.load()) std::this_thread::yield();
  });
  while (!held.load()) std::this_thread::yield();
  ZHostContext& context = Build();
  release.store(true);
  setup.join();
  EXPECT_EQ(context.Serial, container.RoutingSerial.load() - 1);
  EXPECT_EQ(context.Count, 1) << "the sub-contexts after the busy module hold no header";
  std::vector<float> left;
  EXPECT_EQ(Run(context, left), 3);
  // TearDown destroys it: a visit of an unbuilt sub-context would call through the pattern.
}

TEST_F(ZModularContextTest, WithoutModulesTheInputPasses) {
  ZHostContext& context = Build();
  std::vector<float> left;
  EXPECT_EQ(Run(context, left), 0);
  EXPECT_EQ(left[0], 1.0f);
}

TEST_F(ZModularContextTest, TheNoteFilterChecksChannelRangeSustainVelocityAndBypass) {
  ZAudioPluginModular::Processor& record = Create(0, 0);
  container.RebuildRoutingLocked();
  struct Case {
    const char* name;
    void (*configure)(ZAudioPluginModular::Processor&);
    int8_t channel;
    int8_t key;
    double velocity;
    bool accepted;
  };
  const Case cases[] = {
      {"defaults, top note", [](ZAudioPluginModular::Processor&) {}, 5, 127, 0.5, true},
      {"velocity 0 with TVelocityOn 0", [](ZAudioPluginModular::Processor&) {}, 0, 60, 0.0, true},
      {"channel 1 takes byte 0", [](ZAudioPluginModular::Processor& r) { r.MIDIChannel = 1; }, 0, 60, 0.5, true},
      {"channel 1 refuses byte 1", [](ZAudioPluginModular::Processor& r) { r.MIDIChannel = 1; }, 1, 60, 0.5, false},
      {"below the range", [](ZAudioPluginModular::Processor& r) { r.NoteMin = 61; }, 0, 60, 0.5, false},
      {"above the range", [](ZAudioPluginModular::Processor& r) { r.NoteMax = 59; }, 0, 60, 0.5, false},
      {"pedal up refused", [](ZAudioPluginModular::Processor& r) { r.AcceptWhileReleased = false; }, 0, 60, 0.5, false},
      // 0.5 x 127 rounds to 64.
      {"too soft", [](ZAudioPluginModular::Processor& r) { r.TVelocityOn = 65; }, 0, 60, 0.5, false},
      {"loud enough", [](ZAudioPluginModular::Processor& r) { r.TVelocityOn = 64; }, 0, 60, 0.5, true},
      {"bypassed", [](ZAudioPluginModular::Processor& r) { r.Plugin->Bypass.SetOn(true); }, 0, 60, 0.5, false},
  };
  for (const Case& test : cases) {
    record.MIDIChannel = 0;
    record.NoteMin = 0;
    record.NoteMax = 127;
    record.AcceptWhileReleased = true;
    record.TVelocityOn = 0;
    record.Plugin->Bypass.SetOn(false);
    test.configure(record);
    ZMIDINoteEvent note;
    note.Channel = test.channel;
    note.Note = test.key;
    note.Velocity = test.velocity;
    EXPECT_EQ(container.AcceptsNote(0, note), test.accepted) << test.name;
  }
}

}  // namespace
