#pragma once
// A multiband container with six pass-through band children of adjustable latency (and, when
// asked, a pass-through master), set up at 48 kHz for stereo blocks, and a runner that feeds it
// blocks.

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/containers/ZAudioPluginMB.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace containertest {

// Copies its input and reports Latency; records the last side-chain block it received.
class BandModule : public TestModule {
 public:
  explicit BandModule(const ZPluginCreationContext& context)
      : TestModule(context), Drive(ZValueRef<double>::Own(0.0), -24.0, 24.0) {
    SetBusConfiguration(GetChannelStride(), 2, 1);
  }

  void CreateParameters() override {
    ZAudioPlugin::CreateParameters();
    Drive.GetValue().SetRange(-24.0, 24.0);
    ZParameter::SetupSimple(Drive, this, ZString("Drive"), ZString("Drive"), ZString());
  }
  int32_t GetLatency() const override { return Latency; }
  int32_t GetTail() const override { return Tail; }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    const int32_t stride = GetChannelStride();
    for (int32_t c = 0; c < ProcessChannelCount; ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = inputs[c][i];
    if (GetInputBusCount() > 1 && inputs[stride] != nullptr)
      LastSide.assign(inputs[stride], inputs[stride] + count);
  }

  ZDecibelParameter Drive;
  int32_t Latency = 0;
  int32_t Tail = 0;
  std::vector<float> LastSide;
};

class TestMultiband : public ZAudioPluginMB {
 public:
  TestMultiband(int32_t slots, int32_t inputBuses, int32_t outputBuses, uint8_t flags,
                uint8_t flags2, bool master = false)
      : ZAudioPluginMB(Context("Multiband")) {
    MBFlags = flags;
    MBFlags2 = flags2;
    SetBusConfiguration(GetChannelStride(), inputBuses, outputBuses);
    OptionFlagsE |= kModulesKeepInputBuses;
    CreateBands(slots, [](int32_t) { return std::make_unique<BandModule>(Context("Band")); });
    if (master) Master = std::make_unique<BandModule>(Context("Master"));
  }
  BandModule& Band(int32_t i) { return static_cast<BandModule&>(*Bands[static_cast<size_t>(i)]); }
};

struct MultibandRig {
  static constexpr int32_t kBlock = 64;

  explicit MultibandRig(int32_t slots = 6, int32_t inputBuses = 2, int32_t outputBuses = 1,
                        uint8_t flags = 0x68, uint8_t flags2 = 0x41, bool master = false)
      : mb(slots, inputBuses, outputBuses, flags, flags2, master) {
    mb.Initialize();
    mb.SetSampleRate(48000.0);
    mb.HostMaxBlockSize = kBlock;
    mb.SetChannelCount(2);
    mb.Setup();
  }
  ~MultibandRig() { mb.Uninitialize(); }

  void SetType(int32_t type, int32_t mode = 3) {
    mb.CrossoverModeParameter.GetValue().SetIndex(mode);
    mb.CrossoverTypeParameter.GetValue().SetIndex(type);
    mb.Setup();
  }
  // Runs left/right (and side) through in blocks; returns the left and right outputs.
  std::vector<std::vector<float>> Run(const std::vector<float>& left,
                                      const std::vector<float>& right,
                                      const std::vector<float>* side = nullptr) {
    const size_t n = left.size();
    std::vector<std::vector<float>> out(4, std::vector<float>(n, 0.0f));
    std::vector<float> silence(kBlock, 0.0f);
    for (size_t start = 0; start < n; start += kBlock) {
      const auto count = static_cast<int32_t>(std::min<size_t>(kBlock, n - start));
      std::vector<float> l(left.begin() + start, left.begin() + start + count);
      std::vector<float> r(right.begin() + start, right.begin() + start + count);
      std::vector<float> s = side != nullptr
                                 ? std::vector<float>(side->begin() + start,
                                                      side->begin() + start + count)
                                 : std::vector<float>(silence.begin(), silence.begin() + count);
      float* inputs[4] = {l.data(), r.data(), s.data(), s.data()};
      float* outputs[4] = {out[0].data() + start, out[1].data() + start, out[2].data() + start,
                           out[3].data() + start};
      mb.ProcessBlock(inputs, outputs, count, ZTransportInfo());
    }
    return out;
  }

  TestMultiband mb;
};

// Seeded noise in -1..1.
inline std::vector<float> MultibandNoise(size_t n, uint32_t seed) {
  std::vector<float> x(n);
  for (float& v : x) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<float>(static_cast<int32_t>(seed >> 9) % 2000 - 1000) / 1000.0f;
  }
  return x;
}

}  // namespace containertest
