// The plug-in library loaded and driven as a VST3 host drives it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/vst3/Vst3Events.h"
#include "platform/vst3/Vst3MemoryStream.h"
#include "platform/vst3/Vst3Messages.h"
#include "tests/hosts/ZVST3BundleFixture.h"

namespace {

using namespace vst3test;

class ZVST3Bundle : public ZVST3BundleFixture {
 protected:
  PClassInfo2 ClassInfo() const {
    PClassInfo2 info{};
    EXPECT_EQ(factory_.Query<IPluginFactory2>()->getClassInfo2(0, &info), kResultOk);
    return info;
  }
};

TEST_F(ZVST3Bundle, ListsOneClassWithTheProductsIdAndTexts) {
  auto again = InterfacePtr<IPluginFactory>::Adopt(getFactory_());
  EXPECT_EQ(again.get(), factory_.get());

  PFactoryInfo factoryInfo{};
  ASSERT_EQ(factory_->getFactoryInfo(&factoryInfo), kResultOk);
  EXPECT_STREQ(factoryInfo.vendor, "Quorvane");
  EXPECT_NE(factoryInfo.url[0], 0);
  EXPECT_NE(factoryInfo.email[0], 0);
  EXPECT_EQ(factoryInfo.flags, PFactoryInfo::kUnicode);

  ASSERT_EQ(factory_->countClasses(), 1);
  const PClassInfo2 info = ClassInfo();
  // The brand code reversed, "paor", the product code twice.
  EXPECT_EQ(std::memcmp(info.cid, "rouQpaorLdftLdft", 16), 0);
  EXPECT_EQ(info.cardinality, 2147483647);
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, "Lowdrift");
  EXPECT_EQ(info.classFlags, 0u);
  EXPECT_STREQ(info.subCategories, "Fx");
  EXPECT_STREQ(info.vendor, "");
  EXPECT_STREQ(info.version, "1.6");
  EXPECT_STREQ(info.sdkVersion, "VST 3.6.5");
}

TEST_F(ZVST3Bundle, AFailedPluginCreationGivesNoObject) {
  using Dispatch = IAudioProcessor*(void*, const char*, const char*);
  auto* dispatch = library_.Symbol<Dispatch>("ZVST3DispatchCreateInstance");
  ASSERT_NE(dispatch, nullptr);
  EXPECT_EQ(dispatch(nullptr, "Lowdrift", "fail"), nullptr);
}

TEST_F(ZVST3Bundle, RunsAnInstanceAsAHostDoes) {
  const PClassInfo2 info = ClassInfo();
  void* object = nullptr;
  ASSERT_EQ(factory_->createInstance(info.cid, IComponent::iid.data(), &object), kResultOk);
  Instance instance(static_cast<IComponent*>(object));
  ASSERT_TRUE(instance.processor && instance.controller);
  ASSERT_TRUE(instance.SetUp());

  void* connection = &object;
  EXPECT_EQ(instance.component->queryInterface(IConnectionPoint::iid.data(), &connection),
            kNoInterface);
  EXPECT_EQ(connection, nullptr);

  BusInfo bus{};
  ASSERT_EQ(instance.component->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
  EXPECT_EQ(bus.channelCount, 2);
  ASSERT_EQ(instance.component->getBusInfo(kEvent, kInput, 0, bus), kResultOk);
  EXPECT_EQ(Text(bus.name), u"Midi In");
  EXPECT_EQ(bus.channelCount, 16);
  ParameterInfo gain{};
  ASSERT_EQ(instance.controller->getParameterInfo(0, gain), kResultOk);
  EXPECT_EQ(Text(gain.title), u"Gain");
  EXPECT_EQ(gain.flags, ParameterInfo::kCanAutomate);

  // A block of sound wakes the plug-in, which sleeps until it hears some after its set-up.
  instance.Process(64);
  EXPECT_EQ(instance.out[0][63], 1.0f);

  // Gain 1 -> 0.5 at sample 100, and 0.25 on the last sample, which counts as the block's end.
  // The plug-in ramps each host change so that the value is reached at its sample; the gain
  // takes one value per sub-block (split here at the two notes), its end's.
  auto changes = Changes(0, {{100, 0.5}, {511, 0.25}});
  auto events = InterfacePtr<EventList>::Adopt(new EventList(8));
  Event on = NoteOn(37, 2, 60, 100.0f / 127.0f);
  Event silent = NoteOn(200, 2, 60, 0.0f);
  events->addEvent(on);
  events->addEvent(silent);
  instance.Process(512, changes.get(), events.get());
  EXPECT_GT(instance.out[0][36], 0.5f);
  EXPECT_LT(instance.out[0][36], 1.0f);
  EXPECT_FLOAT_EQ(instance.out[0][100], 0.5f) << "the value at its own sample";
  EXPECT_LT(instance.out[1][101], 0.5f);
  EXPECT_GT(instance.out[1][199], 0.25f) << "the last sample's point moved to the block's end";
  EXPECT_FLOAT_EQ(instance.out[1][511], 0.25f);

  // The plug-in echoes what it received at the sample it arrived on; velocity 0 is a note-off.
  ASSERT_EQ(instance.outputEvents->getEventCount(), 2);
  Event echoed{};
  instance.outputEvents->getEvent(0, echoed);
  EXPECT_EQ(echoed.type, Event::kNoteOnEvent);
  EXPECT_EQ(echoed.sampleOffset, 37);
  EXPECT_EQ(echoed.noteOn.channel, 2);
  EXPECT_EQ(echoed.noteOn.pitch, 60);
  EXPECT_FLOAT_EQ(echoed.noteOn.velocity, 100.0f / 127.0f);
  instance.outputEvents->getEvent(1, echoed);
  EXPECT_EQ(echoed.type, Event::kNoteOffEvent);
  EXPECT_EQ(echoed.sampleOffset, 200);

  instance.Process(64);
  EXPECT_EQ(instance.out[0][0], 0.25f);
  EXPECT_DOUBLE_EQ(instance.controller->getParamNormalized(0), 0.25);

  auto state = InterfacePtr<MemoryStream>::Adopt(new MemoryStream);
  ASSERT_EQ(instance.component->getState(state.get()), kResultOk);
  ASSERT_FALSE(state->Bytes().empty());

  // A block without samples still carries the host's parameter changes.
  auto flush = Changes(0, {{0, 1.0}});
  instance.Process(0, flush.get());
  instance.Process(64);
  EXPECT_EQ(instance.out[0][10], 1.0f);

  // A point beyond the block ends with the block instead of ramping past it.
  auto beyond = Changes(0, {{600, 0.5}});
  instance.Process(64, beyond.get());
  EXPECT_FLOAT_EQ(instance.out[0][63], 0.5f);
  instance.Process(64);
  EXPECT_EQ(instance.out[0][0], 0.5f);

  state->seek(0, IBStream::kIBSeekSet, nullptr);
  ASSERT_EQ(instance.controller->setState(state.get()), kResultOk);
  instance.Process(64);
  EXPECT_EQ(instance.out[1][10], 0.25f);
  EXPECT_DOUBLE_EQ(instance.controller->getParamNormalized(0), 0.25);

  instance.TearDown();
}

}  // namespace
