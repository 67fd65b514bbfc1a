// The product's modulator sets driving a parameter through the whole processing path.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "modulation/ZLFO.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

using producttest::Documented;
using LFO = ZAudioPlugin::ZLFO;

// Records every value a target is moved to.
class ZLFOTargetRecorder : public ZEventLinks {
 public:
  void OnChange(ZParameterEvent*) {
    values.push_back(target->GetNormalized());
    positions.push_back(source->ShapePosition.load());
  }
  ZParameter* target = nullptr;
  const ZAudioPlugin::ZLFO* source = nullptr;
  std::vector<double> values;
  std::vector<double> positions;
};

TEST(CustomPluginModulators, AnLFOMovesItsTargetByItsDepthAtEveryModulatorStep) {
  LFO::Install();
  Documented product(R"(<plugin mod="2" sidechain="1"/>)");
  product->Initialize();
  ASSERT_EQ(product->LFOList.size(), 2u);
  constexpr double kRate = 48000.0;
  constexpr int32_t kHostBlock = 512;
  constexpr int32_t kStep = 64;
  product->SetSampleRate(kRate);
  product->HostMaxBlockSize = kHostBlock;
  product->SetChannelCount(2);
  product->GetSharedSettings().MaxLFOBlockSize = kStep;
  product->Setup();

  auto& lfo = static_cast<LFO&>(*product->LFOList[0]);
  auto& other = static_cast<LFO&>(*product->LFOList[1]);
  ZParameter& target = other.Randomizer.Smoothness;
  int32_t index = -1;
  for (int32_t i = 0; i < product->GetParameterEntryCount(); ++i)
    if (product->GetParameterEntry(i).GetParameter() == &target) index = i;
  ASSERT_GE(index, 0);
  // Range mode 1 around 0.5 with a depth of 50 %: the target swings 0.25 .. 0.75.
  auto link = std::make_unique<ZParameterLink>(product.operator->());
  link->SetTargetIndex(index);
  link->SetFullRange(1);
  link->Value().GetValue().Set(0.5);
  link->Range().GetValue().Set(0.5);
  lfo.GetLinks().Push(std::move(link));
  lfo.AttachLinks();
  lfo.Frequency.GetValue().Set(1.0);
  lfo.Frequency.ApplyNow();
  lfo.Enabled.SetNormalized(1.0);
  lfo.Prepare();

  ZLFOTargetRecorder recorder;
  recorder.target = &target;
  recorder.source = &lfo;
  target.OnChange.AddListener(&recorder, &ZLFOTargetRecorder::OnChange);

  const int32_t stride = product->GetChannelStride();
  const int32_t pointers = stride * 2;
  // A steady signal: a silent product would fall asleep and stop its modulators.
  std::vector<std::vector<float>> in(static_cast<size_t>(pointers),
                                     std::vector<float>(kHostBlock, 0.25f));
  std::vector<std::vector<float>> out = in;
  std::vector<float*> inputs, outputs;
  for (int32_t i = 0; i < pointers; ++i) {
    inputs.push_back(in[static_cast<size_t>(i)].data());
    outputs.push_back(out[static_cast<size_t>(i)].data());
  }
  constexpr int32_t kBlocks = 94;  // one cycle of 1 Hz and a little more
  for (int32_t b = 0; b < kBlocks; ++b) {
    ZTransportInfo info;
    info.SamplePosition = static_cast<int64_t>(b) * kHostBlock;
    product->ProcessBlock(inputs.data(), outputs.data(), kHostBlock, info);
  }

  // One value per modulator step, each the sine at the step's first sample; a step whose value
  // equals the last one's moves nothing and is not announced (the steps either side of the
  // peak and of the trough read the same table value).
  ASSERT_GE(recorder.values.size(), static_cast<size_t>(kBlocks * kHostBlock / kStep) - 2);
  double lowest = 1.0, highest = 0.0;
  for (size_t k = 0; k < recorder.values.size(); ++k) {
    const double steps = recorder.positions[k] * kRate / kStep;
    ASSERT_NEAR(steps, std::nearbyint(steps), 1e-6) << k;
    const double expected = 0.5 + 0.25 * std::sin(2.0 * std::numbers::pi * recorder.positions[k]);
    ASSERT_NEAR(recorder.values[k], expected, 1e-5) << k;
    lowest = std::min(lowest, recorder.values[k]);
    highest = std::max(highest, recorder.values[k]);
  }
  EXPECT_NEAR(highest - lowest, 0.5, 1e-4);
  ZPluginModulationFactory::Installed() = {};
}

}  // namespace
