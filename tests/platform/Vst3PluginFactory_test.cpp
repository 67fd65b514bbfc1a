#include "platform/vst3/Vst3PluginFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/vst3/Vst3AudioProcessor.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3Strings.h"

namespace {

using namespace platform::vst3;

std::atomic<int> liveComponents{0};

// A minimal effect as a host meets it: a component that is also its audio processor.
class TinyComponent final : public RefCounted<IComponent, IAudioProcessor> {
 public:
  TinyComponent() { ++liveComponents; }

  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<IComponent, IPluginBase, IAudioProcessor>(this, interfaceId, obj);
  }

  tresult initialize(FUnknown*) override {
    initialized_ = true;
    return kResultOk;
  }
  tresult terminate() override {
    initialized_ = false;
    return kResultOk;
  }
  tresult getControllerClassId(TUID) override { return kNotImplemented; }
  tresult setIoMode(IoMode) override { return kNotImplemented; }
  int32 getBusCount(MediaType type, BusDirection) override { return type == kAudio ? 1 : 0; }
  tresult getBusInfo(MediaType, BusDirection, int32, BusInfo&) override { return kResultFalse; }
  tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
  tresult activateBus(MediaType, BusDirection, int32, TBool) override { return kResultOk; }
  tresult setActive(TBool) override { return kResultOk; }
  tresult setState(IBStream*) override { return kResultOk; }
  tresult getState(IBStream*) override { return kResultOk; }

  tresult setBusArrangements(SpeakerArrangement*, int32, SpeakerArrangement*, int32) override {
    return kResultFalse;
  }
  tresult getBusArrangement(BusDirection, int32, SpeakerArrangement& arr) override {
    arr = kStereo;
    return kResultOk;
  }
  tresult canProcessSampleSize(int32 size) override {
    return size == kSample32 ? kResultOk : kResultFalse;
  }
  uint32 getLatencySamples() override { return 0; }
  tresult setupProcessing(ProcessSetup&) override { return kResultOk; }
  tresult setProcessing(TBool) override { return kResultOk; }
  // Halves every sample of the first bus in place.
  tresult process(ProcessData& data) override {
    if (!initialized_ || data.numOutputs < 1) return kNotInitialized;
    const AudioBusBuffers& bus = data.outputs[0];
    for (int32 c = 0; c < bus.numChannels; ++c) {
      for (int32 i = 0; i < data.numSamples; ++i) bus.channelBuffers32[c][i] *= 0.5f;
    }
    return kResultOk;
  }
  uint32 getTailSamples() override { return kNoTail; }

 private:
  ~TinyComponent() override { --liveComponents; }
  bool initialized_ = false;
};

constexpr Uid kTinyId = Uid::FromWords(0x51756F72, 0x70616F72, 0x4C646674, 0x4C646674);

FUnknown* CreateTiny(void* context) {
  ++*static_cast<int*>(context);
  return static_cast<IComponent*>(new TinyComponent);
}

PClassInfo2 TinyClass(const Uid& id, const char* name) {
  PClassInfo2 info{};
  std::memcpy(info.cid, id.data(), sizeof info.cid);
  info.cardinality = PClassInfo::kManyInstances;
  CopyText(info.category, kVstAudioEffectClass);
  CopyText(info.name, name);
  CopyText(info.subCategories, "Fx");
  CopyText(info.version, "1.6");
  CopyText(info.sdkVersion, kVstVersionString);
  return info;
}

PFactoryInfo Vendor() {
  PFactoryInfo info{};
  CopyText(info.vendor, "Quorvane");
  CopyText(info.url, "https://example.invalid");
  CopyText(info.email, "mailto:info@example.invalid");
  info.flags = PFactoryInfo::kUnicode;
  return info;
}

class Vst3PluginFactory : public ::testing::Test {
 protected:
  void SetUp() override {
    factory_ = new PluginFactory(Vendor(), &registration_);
    registration_ = factory_;
    ASSERT_TRUE(factory_->RegisterClass(TinyClass(kTinyId, "Tiny"), CreateTiny, &creations_));
    host_ = InterfacePtr<IPluginFactory>::Adopt(factory_);
  }
  void TearDown() override {
    host_ = {};
    EXPECT_EQ(registration_.load(), nullptr);
    EXPECT_EQ(liveComponents.load(), 0);
  }

  std::atomic<PluginFactory*> registration_{nullptr};
  PluginFactory* factory_ = nullptr;
  InterfacePtr<IPluginFactory> host_;
  int creations_ = 0;
};

TEST_F(Vst3PluginFactory, AHostListsCreatesQueriesAndProcessesTheClass) {
  auto factory3 = host_.Query<IPluginFactory3>();
  ASSERT_TRUE(factory3);
  PFactoryInfo vendor{};
  ASSERT_EQ(factory3->getFactoryInfo(&vendor), kResultOk);
  EXPECT_STREQ(vendor.vendor, "Quorvane");
  EXPECT_EQ(vendor.flags, PFactoryInfo::kUnicode);
  ASSERT_EQ(factory3->countClasses(), 1);

  PClassInfo2 listed{};
  ASSERT_EQ(factory3->getClassInfo2(0, &listed), kResultOk);
  EXPECT_STREQ(listed.category, "Audio Module Class");
  EXPECT_STREQ(listed.subCategories, "Fx");

  void* raw = nullptr;
  ASSERT_EQ(factory3->createInstance(listed.cid, IComponent::iid.data(), &raw), kResultOk);
  auto component = InterfacePtr<IComponent>::Adopt(static_cast<IComponent*>(raw));
  EXPECT_EQ(creations_, 1);
  EXPECT_EQ(component->initialize(nullptr), kResultOk);

  auto processor = component.Query<IAudioProcessor>();
  ASSERT_TRUE(processor);
  // One identity: FUnknown asked through either interface is the same object.
  EXPECT_EQ(component.Query<FUnknown>().get(), processor.Query<FUnknown>().get());
  EXPECT_EQ(processor.Query<IComponent>().get(), component.get());
  EXPECT_FALSE(component.Query<IEditController>());

  float left[4] = {1, 2, 3, 4};
  float right[4] = {-1, -2, -3, -4};
  float* channels[2] = {left, right};
  AudioBusBuffers out{};
  out.numChannels = 2;
  out.channelBuffers32 = channels;
  ProcessData data{};
  data.numSamples = 4;
  data.numOutputs = 1;
  data.outputs = &out;
  ASSERT_EQ(processor->process(data), kResultOk);
  EXPECT_FLOAT_EQ(left[3], 2.0f);
  EXPECT_FLOAT_EQ(right[0], -0.5f);
  EXPECT_EQ(component->terminate(), kResultOk);
}

TEST_F(Vst3PluginFactory, OlderAndUnicodeRecordsAreDerivedFromTheRegisteredOne) {
  PClassInfo v1{};
  ASSERT_EQ(host_->getClassInfo(0, &v1), kResultOk);
  EXPECT_TRUE(kTinyId.Matches(v1.cid));
  EXPECT_EQ(v1.cardinality, PClassInfo::kManyInstances);
  EXPECT_STREQ(v1.category, "Audio Module Class");
  EXPECT_STREQ(v1.name, "Tiny");

  PClassInfoW wide{};
  ASSERT_EQ(host_.Query<IPluginFactory3>()->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_TRUE(kTinyId.Matches(wide.cid));
  EXPECT_EQ(std::u16string(wide.name), u"Tiny");
  EXPECT_EQ(std::u16string(wide.version), u"1.6");
  EXPECT_EQ(std::u16string(wide.sdkVersion), u"VST 3.6.5");
  EXPECT_EQ(std::u16string(wide.vendor), u"");
  EXPECT_STREQ(wide.subCategories, "Fx");
}

TEST_F(Vst3PluginFactory, BadIndexesAndNullRecordsAreRefused) {
  PClassInfo v1{};
  PClassInfo2 v2{};
  PClassInfoW wide{};
  auto factory3 = host_.Query<IPluginFactory3>();
  for (int32 index : {-1, 1}) {
    EXPECT_EQ(factory3->getClassInfo(index, &v1), kInvalidArgument) << index;
    EXPECT_EQ(factory3->getClassInfo2(index, &v2), kInvalidArgument) << index;
    EXPECT_EQ(factory3->getClassInfoUnicode(index, &wide), kInvalidArgument) << index;
  }
  EXPECT_EQ(factory3->getClassInfo2(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory3->getFactoryInfo(nullptr), kInvalidArgument);
  EXPECT_EQ(factory3->setHostContext(nullptr), kNotImplemented);
}

TEST_F(Vst3PluginFactory, FailedCreationsLeaveNoObjectAndLeakNothing) {
  const Uid unknownClass = Uid::FromWords(1, 2, 3, 4);
  void* raw = &raw;
  EXPECT_EQ(host_->createInstance(unknownClass.data(), IComponent::iid.data(), &raw), kNoInterface);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(creations_, 0);

  // Created, but without the interface asked for: the instance is destroyed again.
  raw = &raw;
  EXPECT_EQ(host_->createInstance(kTinyId.data(), IEditController::iid.data(), &raw), kNoInterface);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(creations_, 1);
  EXPECT_EQ(liveComponents.load(), 0);

  EXPECT_EQ(host_->createInstance(nullptr, IComponent::iid.data(), &raw), kInvalidArgument);
  EXPECT_EQ(host_->createInstance(kTinyId.data(), nullptr, &raw), kInvalidArgument);
  EXPECT_EQ(host_->createInstance(kTinyId.data(), IComponent::iid.data(), nullptr),
            kInvalidArgument);
}

TEST_F(Vst3PluginFactory, CreationFunctionsThatFailOrThrowGiveNoInterface) {
  const Uid returnsNull = Uid::FromWords(5, 0, 0, 0);
  const Uid throws = Uid::FromWords(6, 0, 0, 0);
  ASSERT_TRUE(factory_->RegisterClass(
      TinyClass(returnsNull, "Null"), [](void*) -> FUnknown* { return nullptr; }, nullptr));
  ASSERT_TRUE(factory_->RegisterClass(
      TinyClass(throws, "Throws"),
      [](void*) -> FUnknown* { throw std::runtime_error("no memory"); }, nullptr));
  for (const Uid& id : {returnsNull, throws}) {
    void* raw = &raw;
    EXPECT_EQ(host_->createInstance(id.data(), FUnknown::iid.data(), &raw), kNoInterface);
    EXPECT_EQ(raw, nullptr);
  }
  EXPECT_EQ(host_->countClasses(), 3);
}

TEST_F(Vst3PluginFactory, RegistrationRefusesATakenIdOrAMissingFunction) {
  EXPECT_FALSE(factory_->RegisterClass(TinyClass(kTinyId, "Again"), CreateTiny, &creations_));
  EXPECT_FALSE(factory_->RegisterClass(TinyClass(Uid::FromWords(7, 0, 0, 0), "None"), nullptr,
                                       nullptr));
  EXPECT_EQ(host_->countClasses(), 1);
}

TEST_F(Vst3PluginFactory, LivesUntilTheLastReferenceAndThenClearsItsRegistration) {
  EXPECT_EQ(host_->addRef(), 2u);
  EXPECT_EQ(host_->release(), 1u);
  auto second = host_.Query<IPluginFactory2>();
  EXPECT_EQ(static_cast<IPluginFactory*>(second.get()), host_.get());
  host_ = {};
  EXPECT_EQ(registration_.load(), factory_);  // the query's reference keeps it alive
  second = {};
  EXPECT_EQ(registration_.load(), nullptr);
}

TEST(Vst3Strings, TextsAreCutToTheFieldAndTheRestIsZeroFilled) {
  char8 narrow[8];
  std::memset(narrow, 'x', sizeof narrow);
  CopyText(narrow, "Lowdrift plug-in");
  EXPECT_EQ(std::string(narrow), "Lowdrif");
  CopyText(narrow, "Fx");
  EXPECT_EQ(std::string(narrow, sizeof narrow), std::string("Fx\0\0\0\0\0\0", 8));

  char16 wide[4];
  CopyText(wide, "\xE9t\xE9!");
  EXPECT_EQ(wide[0], u'\u00E9');  // widened byte by byte, never sign-extended
  EXPECT_EQ(wide[3], u'\0');
  CopyText(wide, u"ab");
  EXPECT_EQ(TextLength(wide), 2u);
  EXPECT_EQ(wide[3], u'\0');
}

TEST(Vst3ObjectThreads, ConcurrentReferencesDestroyTheObjectExactlyOnce) {
  auto* component = new TinyComponent;
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    component->addRef();
    threads.emplace_back([component] {
      for (int i = 0; i < kRounds; ++i) {
        void* raw = nullptr;
        if (component->queryInterface(IAudioProcessor::iid.data(), &raw) == kResultOk) {
          static_cast<IAudioProcessor*>(raw)->release();
        }
      }
      component->release();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(liveComponents.load(), 1);
  EXPECT_EQ(component->release(), 0u);
  EXPECT_EQ(liveComponents.load(), 0);
}

}  // namespace
