#include "editor/rack/ZGainReductionDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "editor/rack/ZMeterTimeGraph.h"
#include "editor/rack/ZModuleDisplay.h"
#include "modulation/ZMeterSource.h"
#include "modules/dynamics/ZGainReductionMeters.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/dynamics/ZSurgePress.h"
#include "tests/plugin/containers/ZTestModules.h"
#include "tests/views/graph/ZGraphFixture.h"
#include "views/meters/ZGraphMeter.h"
#include "views/meters/ZValueMeter.h"

namespace {

struct GainReductionCase {
  const char* name;
  std::function<std::unique_ptr<ZAudioPlugin>()> make;
  std::function<ZGainReductionMeters&(ZAudioPlugin&)> meters;
  // Settings under which a full-scale signal is reduced.
  std::function<void(ZAudioPlugin&)> squeeze;
};

void TurnGainReductionKnob(ZParameter& parameter, double normalized) {
  if (parameter.SetNormalized(normalized)) parameter.Changed(normalized);
}

std::vector<GainReductionCase> GainReductionCases() {
  return {
      {"SurgePress",
       [] { return std::make_unique<ZSurgePress>(containertest::Context("SurgePress")); },
       [](ZAudioPlugin& m) -> ZGainReductionMeters& {
         return static_cast<ZSurgePress&>(m).GainReductionMeters;
       },
       [](ZAudioPlugin& m) {
         auto& press = static_cast<ZSurgePress&>(m);
         TurnGainReductionKnob(press.Processors[0].Panel, 1.0);
         TurnGainReductionKnob(press.Processors[0].Threshold, 0.1);
       }},
      {"Limiter", [] { return ZLimiter::CreateLimiter(containertest::Context("Limiter")); },
       [](ZAudioPlugin& m) -> ZGainReductionMeters& {
         return static_cast<ZLimiter&>(m).GainReductionMeters;
       },
       [](ZAudioPlugin& m) { TurnGainReductionKnob(static_cast<ZLimiter&>(m).InputGain, 1.0); }},
  };
}

class ZGainReductionDisplayTest : public ZGraphFixture,
                                  public ::testing::WithParamInterface<GainReductionCase> {
 protected:
  void SetUp() override {
    ZGraphFixture::SetUp();
    module = GetParam().make();
    module->Initialize();
    module->SetSampleRate(48000.0);
    module->SetChannelCount(2);
    module->Setup();
    GetParam().squeeze(*module);
    module->ResetProcessing();
  }
  void TearDown() override {
    module->Uninitialize();
    module.reset();
    ZGraphFixture::TearDown();
  }
  void Play(float level) {
    std::vector<float> l(512, level), r(512, level), o0(512), o1(512);
    float* inputs[4] = {l.data(), r.data(), nullptr, nullptr};
    float* outputs[2] = {o0.data(), o1.data()};
    for (int block = 0; block < 20; ++block) module->ProcessBasicPlugin(inputs, outputs, 512);
  }
  ZGainReductionDisplay* Find(std::vector<std::unique_ptr<ZModuleDisplay>>& displays) {
    for (auto& display : displays)
      if (auto* found = dynamic_cast<ZGainReductionDisplay*>(display.get())) return found;
    return nullptr;
  }

  std::unique_ptr<ZAudioPlugin> module;
};

TEST_P(ZGainReductionDisplayTest, BarsAndTimeGraphShowTheReductionOnlyWhileThePanelIsOpen) {
  ZGainReductionMeters& meters = GetParam().meters(*module);
  EXPECT_FALSE(meters.IsAttached()) << "no panel: nothing to feed";
  Play(1.0f);

  auto displays = ZModuleDisplay::Create(*module, *root);
  ZGainReductionDisplay* display = Find(displays);
  ASSERT_NE(display, nullptr);
  Place(display->TimeGraph(), {0, 0}, {160, 120});
  EXPECT_TRUE(display->IsAttached());
  ASSERT_EQ(display->Host().Sources().size(), 1u);
  const ZMeterSource& source = *display->Host().Sources()[0];
  display->Tick();
  EXPECT_DOUBLE_EQ(display->Meter().ItemA(0).Lower(), 1.01) << "nothing fed yet: no reduction";

  Play(1.0f);
  display->Tick();
  for (int32_t c = 0; c < 2; ++c) {
    EXPECT_LT(source.ChannelLevel(c), 0.9) << "channel " << c << " is reduced";
    EXPECT_LT(display->Meter().ItemA(c).Lower(), 1.0) << "its bar hangs down";
  }
  EXPECT_GT(source.GetFeedCount(), 0);
  // The time graph beside the bars holds the same gains, below the rest of no reduction, and
  // paints their curve.
  ZGraphMeter& curve = display->Curve();
  EXPECT_EQ(curve.source, &source);
  const std::vector<float>& history = curve.Layer().History();
  ASSERT_EQ(history.size(), 160u) << "one value a pixel column";
  EXPECT_LT(*std::min_element(history.begin(), history.end()), 0.9f);
  ZBitmap target({160, 120});
  target.Fill(0xFF000000u);
  ZColorDrawer drawer(target, &style);
  drawer.SetClipRect({0, 0, 159, 119});
  display->TimeGraph().Paint(drawer);
  EXPECT_GT(std::count_if(target.Pixels(), target.Pixels() + 160 * 120,
                          [](uint32_t pixel) { return pixel != 0xFF000000u; }),
            160);

  displays.clear();
  EXPECT_FALSE(meters.IsAttached());
  Play(1.0f);  // feeds nothing: the host freed the source (ASan)
}

INSTANTIATE_TEST_SUITE_P(Modules, ZGainReductionDisplayTest,
                         ::testing::ValuesIn(GainReductionCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
