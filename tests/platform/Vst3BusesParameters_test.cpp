#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/vst3/Vst3Buses.h"
#include "platform/vst3/Vst3Parameters.h"

namespace {

using namespace platform::vst3;

TEST(Vst3Buses, AListAnswersItsBusesAsTheHostAsksForThem) {
  BusList inputs(kAudio, kInput);
  inputs.Add(std::make_unique<AudioBus>(u"In", kMain, BusInfo::kDefaultActive, kStereo));
  inputs.Add(std::make_unique<AudioBus>(u"Sidechain", kAux, BusInfo::kDefaultActive, kMono));
  BusList events(kEvent, kOutput);
  events.Add(std::make_unique<EventBus>(u"Midi Out", kMain, BusInfo::kDefaultActive, 16));

  BusInfo info{};
  ASSERT_EQ(inputs.GetInfo(1, info), kResultOk);
  EXPECT_EQ(info.mediaType, kAudio);
  EXPECT_EQ(info.direction, kInput);
  EXPECT_EQ(info.channelCount, 1);
  EXPECT_EQ(std::u16string(info.name), u"Sidechain");
  EXPECT_EQ(info.busType, kAux);
  EXPECT_EQ(info.flags, BusInfo::kDefaultActive);
  ASSERT_EQ(events.GetInfo(0, info), kResultOk);
  EXPECT_EQ(info.direction, kOutput);
  EXPECT_EQ(info.channelCount, 16);

  BusInfo untouched{};
  untouched.channelCount = -7;
  EXPECT_EQ(inputs.GetInfo(2, untouched), kResultFalse);
  EXPECT_EQ(inputs.GetInfo(-1, untouched), kResultFalse);
  EXPECT_EQ(untouched.channelCount, -7);

  // A new arrangement changes the channel count the host sees; activation is only recorded.
  auto* side = dynamic_cast<AudioBus*>(inputs.At(1));
  ASSERT_NE(side, nullptr);
  EXPECT_FALSE(side->IsActive());
  side->SetActive(true);
  side->SetArrangement(k51);
  inputs.GetInfo(1, info);
  EXPECT_EQ(info.channelCount, 6);
  EXPECT_TRUE(inputs.At(1)->IsActive());
  EXPECT_EQ(dynamic_cast<AudioBus*>(events.At(0)), nullptr);

  inputs.Clear();
  EXPECT_EQ(inputs.Count(), 0);
  EXPECT_EQ(inputs.At(0), nullptr);
}

TEST(Vst3Buses, LongNamesAreCutToTheHostField) {
  BusList outputs(kAudio, kOutput);
  outputs.Add(std::make_unique<AudioBus>(std::u16string(200, u'x'), kMain, 0, kStereo));
  BusInfo info{};
  outputs.GetInfo(0, info);
  EXPECT_EQ(std::u16string(info.name).size(), 127u);
}

TEST(Vst3Parameters, TheContainerFindsParametersByPositionAndId) {
  ParameterContainer container;
  ASSERT_NE(container.Add(0, u"Gain", 0, 0.5, ParameterInfo::kCanAutomate), nullptr);
  ASSERT_NE(container.Add(32767, u"Bypass", 1, 0.0,
                          ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass),
            nullptr);
  EXPECT_EQ(container.Add(0, u"Again", 0, 0.0, 0), nullptr);
  EXPECT_EQ(container.Count(), 2);

  const Parameter* bypass = container.Find(32767);
  ASSERT_NE(bypass, nullptr);
  EXPECT_EQ(container.At(1), bypass);
  EXPECT_EQ(bypass->Info().flags, 0x10001);
  EXPECT_EQ(std::u16string(bypass->Info().title), u"Bypass");
  EXPECT_EQ(bypass->Info().shortTitle[0], u'\0');
  EXPECT_EQ(bypass->Info().unitId, kRootUnitId);
  EXPECT_EQ(container.At(0)->Normalized(), 0.5);  // starts at its default
  EXPECT_EQ(container.Find(10000), nullptr);
  EXPECT_EQ(container.At(2), nullptr);

  container.RemoveAll();
  EXPECT_EQ(container.Count(), 0);
  EXPECT_EQ(container.Find(0), nullptr);
  EXPECT_NE(container.Add(0, u"Gain", 0, 0.5, 0), nullptr);
}

TEST(Vst3Parameters, ValuesAreLimitedAndSteppedOnesCountTheirSteps) {
  ParameterContainer container;
  Parameter& continuous = *container.Add(1, u"Mix", 0, 0.0, 0);
  Parameter& stepped = *container.Add(2, u"Mode", 3, 0.0, 0);

  EXPECT_TRUE(continuous.SetNormalized(0.25));
  EXPECT_FALSE(continuous.SetNormalized(0.25));
  for (const auto& [given, kept] : {std::pair{1.5, 1.0}, {-1.0, 0.0}, {std::nan(""), 0.0}}) {
    continuous.SetNormalized(given);
    EXPECT_EQ(continuous.Normalized(), kept) << given;
  }
  EXPECT_EQ(continuous.ToPlain(0.3), 0.3);
  EXPECT_EQ(stepped.ToPlain(2.0 / 3.0), 2.0);
  EXPECT_DOUBLE_EQ(stepped.ToNormalized(1.0), 1.0 / 3.0);

  stepped.SetTitle(u"Mode B");
  stepped.SetStepCount(1);
  EXPECT_EQ(std::u16string(stepped.Info().title), u"Mode B");
  EXPECT_EQ(stepped.ToPlain(1.0), 1.0);
}

}  // namespace
