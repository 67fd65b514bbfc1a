// The product's plug-in library driven through its VST3 interface, as a host drives it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "platform/vst3/Vst3MemoryStream.h"
#include "tests/hosts/ZVST3BundleFixture.h"

namespace {

using namespace vst3test;

class ZProductBundle : public ZVST3BundleFixture {
 protected:
  std::unique_ptr<Instance> Create() {
    PClassInfo info{};
    EXPECT_EQ(factory_->getClassInfo(0, &info), kResultOk);
    void* object = nullptr;
    EXPECT_EQ(factory_->createInstance(info.cid, IComponent::iid.data(), &object), kResultOk);
    auto instance = std::make_unique<Instance>(static_cast<IComponent*>(object));
    EXPECT_TRUE(instance->processor && instance->controller);
    EXPECT_TRUE(instance->SetUp());
    return instance;
  }
};

TEST_F(ZProductBundle, ProcessesNoiseToFiniteOutputAndAnImpulseArrivesAtTheReportedLatency) {
  const auto instance = Create();
  std::mt19937 random(45);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  for (int block = 0; block < 40; ++block) {
    for (auto& channel : instance->in)
      for (float& sample : channel) sample = noise(random);
    instance->Process(Instance::kMaxBlock);
    for (const auto& channel : instance->out)
      for (float sample : channel) ASSERT_TRUE(std::isfinite(sample)) << "block " << block;
  }

  instance->TearDown();

  // An impulse in silence, in a fresh instance: the rack's tails and level riders keep the
  // noise ringing for a while. Silence gives silence out, so the first sample that leaves is
  // the impulse's (the next blocks too, for a latency beyond the block).
  const auto fresh = Create();
  const int32 latency = static_cast<int32>(fresh->processor->getLatencySamples());
  constexpr int32 kAt = 100;
  int32 found = -1;
  for (int block = 0; block < 3 && found < 0; ++block) {
    for (auto& channel : fresh->in) std::fill(channel.begin(), channel.end(), 0.0f);
    if (block == 0) fresh->in[0][kAt] = fresh->in[1][kAt] = 0.5f;
    fresh->Process(Instance::kMaxBlock);
    for (int32 i = 0; i < Instance::kMaxBlock && found < 0; ++i)
      if (fresh->out[0][i] != 0.0f) found = block * Instance::kMaxBlock + i;
  }
  EXPECT_EQ(found - kAt, latency);
  fresh->TearDown();
}

TEST_F(ZProductBundle, AStateLoadsByteIdenticallyIntoAFreshInstance) {
  const auto first = Create();
  auto state = InterfacePtr<MemoryStream>::Adopt(new MemoryStream);
  ASSERT_EQ(first->component->getState(state.get()), kResultOk);
  ASSERT_FALSE(state->Bytes().empty());

  const auto second = Create();
  state->seek(0, IBStream::kIBSeekSet, nullptr);
  ASSERT_EQ(second->component->setState(state.get()), kResultOk);
  auto again = InterfacePtr<MemoryStream>::Adopt(new MemoryStream);
  ASSERT_EQ(second->component->getState(again.get()), kResultOk);
  EXPECT_EQ(again->Bytes(), state->Bytes());
  first->TearDown();
  second->TearDown();
}

}  // namespace
