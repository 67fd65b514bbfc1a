// The product as it starts: the default rack's modules, their order, the modulator, and the
// sound of the whole rack on a bass line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/ZHostEntry.h"
#include "dsp/filters/ZFFT.h"
#include "modulation/ZLFO.h"
#include "platform/WarningBox.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "plugin/containers/ZAudioPluginListBase.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "product/CustomPlugin.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

constexpr double kRackRate = 48000.0;
constexpr int32_t kRackBlock = 512;

using producttest::StartProduct;

// The rack's structure, read from one product shared by the suite (a start costs a while).
class CustomPluginDefaultRack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto previous = platform::SetWarningBoxPresenter(
        [](const std::string& text) { startWarnings_.push_back(text); });
    product_ = StartProduct().release();
    platform::SetWarningBoxPresenter(previous);
  }
  static void TearDownTestSuite() {
    if (product_ != nullptr) product_->Uninitialize();
    delete product_;
    product_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(product_, nullptr); }

  static CustomPlugin& Product() { return *product_; }

  static ZAudioPluginListBase& Order() {
    auto* order =
        dynamic_cast<ZAudioPluginListBase*>(product_->FindModule(ZString("Order 1")).Plugin.get());
    EXPECT_NE(order, nullptr);
    return *order;
  }

  // A module of a nested rack of "Order 1", by its id.
  static ZAudioPluginModular::Processor& Nested(const char* section, const char* id) {
    ZAudioPluginListBase& order = Order();
    for (int32_t i = 0; i < order.GetModuleCount(); ++i) {
      ZModuleRecord& record = order.RecordAt(i);
      if (record.Id.ToUtf8() != section) continue;
      auto* rack = dynamic_cast<ZAudioPluginModular*>(record.Plugin.get());
      EXPECT_NE(rack, nullptr) << section;
      return rack->FindModule(ZString::FromCString(id));
    }
    throw std::runtime_error(std::string("no section ") + section);
  }

  static inline CustomPlugin* product_ = nullptr;
  // The warning boxes shown while the product started.
  static inline std::vector<std::string> startWarnings_;
};

// The sound of the whole rack, each test on a fresh product.
class CustomPluginDefaultRackSound : public ::testing::Test {
 protected:
  void SetUp() override {
    product_ = StartProduct();
    ASSERT_NE(product_, nullptr);
  }
  void TearDown() override {
    if (product_ != nullptr) product_->Uninitialize();
  }

  CustomPlugin& Product() { return *product_; }

  // Moves the product's macro control of the given index, as the host does.
  void Move(int32_t index, double value) {
    auto& macro = dynamic_cast<ZMultiParameter&>(
        *Product().MultiParameterList[static_cast<size_t>(index)]);
    macro.Value.Assign(value);
    macro.PropagateValue(false, true);
  }

  // Runs the product at 48 kHz in stereo over in (the same signal on both channels); returns
  // the left output.
  std::vector<float> Render(const std::vector<float>& in) {
    CustomPlugin& product = Product();
    product.SetSampleRate(kRackRate);
    product.HostMaxBlockSize = kRackBlock;
    product.SetChannelCount(2);
    product.Setup();
    const int32_t stride = product.GetChannelStride();
    std::vector<std::vector<float>> inputs(static_cast<size_t>(stride),
                                           std::vector<float>(kRackBlock, 0.0f));
    std::vector<std::vector<float>> outputs = inputs;
    std::vector<float*> inPointers, outPointers;
    for (int32_t c = 0; c < stride; ++c) {
      inPointers.push_back(inputs[static_cast<size_t>(c)].data());
      outPointers.push_back(outputs[static_cast<size_t>(c)].data());
    }
    std::vector<float> left;
    for (size_t at = 0; at < in.size(); at += kRackBlock) {
      const size_t n = std::min(in.size() - at, static_cast<size_t>(kRackBlock));
      for (int32_t c = 0; c < 2; ++c)
        std::copy_n(in.begin() + static_cast<ptrdiff_t>(at), n,
                    inputs[static_cast<size_t>(c)].begin());
      ZTransportInfo info;
      info.SamplePosition = static_cast<int64_t>(at);
      product.ProcessBlock(inPointers.data(), outPointers.data(), static_cast<int32_t>(n), info);
      left.insert(left.end(), outputs[0].begin(), outputs[0].begin() + static_cast<ptrdiff_t>(n));
    }
    return left;
  }

 private:
  std::unique_ptr<CustomPlugin> product_;
};

TEST_F(CustomPluginDefaultRack, SevenModulesAtTheTopAndNineSectionsInTheOrder) {
  const struct {
    int32_t stage;
    const char* id;
    const char* type;
  } top[] = {{0, "AutoLevel", "AutoLevel"},   {1, "Volume & Panorama 3", "VolPan"},
             {6, "Order 1", "Order"},         {8, "Matching", "FreeformEq"},
             {13, "Saturator 1", "Saturator"}, {14, "Limiter 1", "Limiter"},
             {15, "Volume & Panorama 2", "VolPan"}};
  EXPECT_EQ(Product().Modules.size(), 7u);
  for (const auto& module : top) {
    SCOPED_TRACE(module.id);
    const auto* record = Product().Grid[0][static_cast<size_t>(module.stage)];
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Id.ToUtf8(), module.id);
    EXPECT_EQ(record->Name.ToUtf8(), module.type);
    EXPECT_TRUE(record->Enabled.IsOn());
  }
  EXPECT_EQ(Product().FindModule(ZString("Volume & Panorama 3")).FeedbackChannel, 0);

  const struct {
    const char* id;
    const char* type;
    bool enabled;
  } sections[] = {{"Leveller", "AutoVolume", true}, {"Amp", "Modular", true},
                  {"EQ", "Equalizer", true},        {"Cabinet", "Cabinet", true},
                  {"Compressor", "Modular", true},  {"Subwarden 1", "Subwarden", false},
                  {"Gate", "Dynamics", true},       {"Autowah", "SurgeSieve", false},
                  {"Modulations", "Modular", false}};
  ZAudioPluginListBase& order = Order();
  ASSERT_EQ(order.GetModuleCount(), 9);
  for (int32_t i = 0; i < 9; ++i) {
    const ZModuleRecord& record = order.RecordAt(i);
    EXPECT_EQ(record.Id.ToUtf8(), sections[i].id);
    EXPECT_EQ(record.Name.ToUtf8(), sections[i].type) << sections[i].id;
    EXPECT_EQ(record.Enabled.IsOn(), sections[i].enabled) << sections[i].id;
    EXPECT_TRUE(record.Renamed) << sections[i].id;
  }

  // The stored number picks the processing order among all permutations of the nine.
  EXPECT_EQ(order.Order.Index.load(), 264066);
  std::vector<std::string> processed;
  for (int32_t i = 0; i < order.Order.Count; ++i)
    processed.push_back(order.RecordAt(order.Order.Order[i]).Id.ToUtf8());
  EXPECT_EQ(processed, (std::vector<std::string>{"Gate", "Compressor", "Modulations", "Amp",
                                                  "Cabinet", "EQ", "Subwarden 1", "Autowah",
                                                  "Leveller"}));

  // The settings of both store modules go into the host state; Matching's into presets too.
  const ZSettingsObject& settings = Product().GetSettings();
  ASSERT_EQ(settings.StoreModules.size(), 2u);
  EXPECT_EQ(settings.StoreModules[1].Id.ToUtf8(), "Matching");
  EXPECT_EQ(settings.StoreModules[1].Plugin,
            Product().FindModule(ZString("Matching")).Plugin.get());
  EXPECT_TRUE(settings.StoreModules[1].Presets);
}

TEST_F(CustomPluginDefaultRack, TheAmpSplitsLineOneIntoFourBandsAndMixesThemBack) {
  const struct {
    const char* id;
    int32_t line;
    uint64_t maskIn, maskOut;
  } routes[] = {
      {"DynamicEq 1", 1, 0b00010, 0b00010}, {"DynamicEq 2", 2, 0b00010, 0b00100},
      {"DynamicEq 4", 3, 0b00010, 0b01000}, {"DynamicEq 6", 4, 0b00010, 0b10000},
      {"Mixer 1", 1, 0b11110, 0b00010},     {"Ratio 1", 0, 0b00011, 0b00001},
  };
  for (const auto& route : routes) {
    SCOPED_TRACE(route.id);
    ZAudioPluginModular::Processor& record = Nested("Amp", route.id);
    record.ApplyLineRouting(route.line);
    EXPECT_EQ(record.MaskIn, route.maskIn);
    EXPECT_EQ(record.MaskOut, route.maskOut);
  }
  EXPECT_EQ(Nested("Amp", "Mixer 1").InputCount, 4);
  EXPECT_FALSE(Nested("Modulations", "Sweeper").Enabled.IsOn());
}

TEST_F(CustomPluginDefaultRack, TheModulatorFollowsThePitchOntoTheBassEnhancersRange) {
  // Its link is resolved once the rack's parameters are listed, without a warning before.
  EXPECT_TRUE(startWarnings_.empty()) << startWarnings_.front();
  ASSERT_EQ(Product().LFOList.size(), 1u);
  auto& lfo = static_cast<ZAudioPlugin::ZLFO&>(*Product().LFOList[0]);
  EXPECT_EQ(lfo.Mode.load(), ZAudioPlugin::ZLFO::kPitch);
  EXPECT_TRUE(lfo.Enabled.IsOn());
  ASSERT_EQ(lfo.GetLinks().Count(), 1);
  const ZParameterLink& link = *lfo.GetLinks()[0];
  EXPECT_EQ(link.GetParameterName().ToUtf8(), "Order 1 - Subwarden 1 - Crossover - Range");
  ASSERT_GE(link.GetTargetIndex(), 0);
  EXPECT_EQ(Product().GetHostParameterName(link.GetTargetIndex(), true).ToUtf8(),
            "Order 1 - Subwarden 1 - Crossover - Range");
}

// A picked bass DI at -6 dBFS peak: a low E, then an A, each note its harmonics with a fast
// attack and a slow decay.
std::vector<float> RackBassLine(size_t length) {
  std::vector<float> line(length);
  const double notes[] = {41.2, 55.0};
  double peak = 0.0;
  for (size_t i = 0; i < length; ++i) {
    const size_t note = i * 2 / length;
    const double t = static_cast<double>(i - note * length / 2) / kRackRate;
    const double envelope = (1.0 - std::exp(-t / 0.002)) * std::exp(-t / 0.4);
    double sum = 0.0;
    for (int h = 1; h <= 8; ++h)
      sum += std::sin(2.0 * std::numbers::pi * notes[note] * h * t) / (h * h * 0.5 + 0.5);
    line[i] = static_cast<float>(envelope * sum);
    peak = std::max(peak, std::fabs(envelope * sum));
  }
  for (float& sample : line) sample = static_cast<float>(sample * 0.5 / peak);
  return line;
}

TEST_F(CustomPluginDefaultRackSound, ABassLineAtMinusSixDecibelsLeavesFiniteAndBelowFullScale) {
  const std::vector<float> out = Render(RackBassLine(static_cast<size_t>(kRackBlock) * 24));
  float peak = 0.0f;
  double energy = 0.0;
  for (float sample : out) {
    ASSERT_TRUE(std::isfinite(sample));
    peak = std::max(peak, std::fabs(sample));
    energy += static_cast<double>(sample) * sample;
  }
  EXPECT_LT(peak, 1.0f);
  // Not silenced either: the rack passes the bass at a usable level.
  EXPECT_GT(peak, 0.1f);
  EXPECT_GT(energy, 0.0);
}

// Every module of every nested rack works in the host's blocks: one left without a block size
// would run one sample per call and make the rack many times slower.
TEST_F(CustomPluginDefaultRackSound, EveryNestedModuleWorksInTheHostsBlocks) {
  Render(std::vector<float>(static_cast<size_t>(kRackBlock), 0.0f));
  std::vector<const ZAudioPluginModuleHost*> racks{&Product()};
  int32_t modules = 0;
  while (!racks.empty()) {
    const ZAudioPluginModuleHost* rack = racks.back();
    racks.pop_back();
    for (int32_t i = 0; i < rack->GetModuleCount(); ++i) {
      const ZAudioPlugin& module = *rack->RecordAt(i).Plugin;
      SCOPED_TRACE(module.GetFullName().ToUtf8());
      EXPECT_GE(module.InternalBlockSize, kRackBlock);
      ++modules;
      if (const auto* nested = dynamic_cast<const ZAudioPluginModuleHost*>(&module))
        racks.push_back(nested);
    }
  }
  EXPECT_GT(modules, 40);
}

TEST_F(CustomPluginDefaultRackSound, AnImpulseLeavesAtTheReportedLatency) {
  constexpr size_t kAt = 100;
  std::vector<float> in(static_cast<size_t>(kRackBlock) * 8, 0.0f);
  in[kAt] = 0.5f;
  const std::vector<float> out = Render(in);
  const int32_t latency = Product().GetLatency();
  float peak = 0.0f;
  for (float sample : out) peak = std::max(peak, std::fabs(sample));
  ASSERT_GT(peak, 0.0f);
  // Silence in gives silence out until the impulse, which starts to leave exactly at the
  // latency: filtered on its way, its first sample is small but not zero.
  size_t first = 0;
  while (first < out.size() && std::fabs(out[first]) <= peak * 1e-6f) ++first;
  EXPECT_EQ(static_cast<int32_t>(first - kAt), latency);
}

// Octave bands from 31.5 Hz to 8 kHz.
constexpr double kBandCentres[] = {31.5,   63.0,   125.0,  250.0, 500.0,
                                   1000.0, 2000.0, 4000.0, 8000.0};
constexpr size_t kBands = std::size(kBandCentres);
constexpr size_t kBand31 = 0;
constexpr size_t kBand8k = kBands - 1;

// The power of signal in each octave band in dB, averaged over Hann-windowed frames of 8192
// samples from start on.
std::vector<double> OctaveLevels(const std::vector<float>& signal, size_t start) {
  constexpr int32_t kFrame = 8192;
  ZFFT fft;
  fft.SetSize(kFrame);
  std::vector<double> power(kFrame / 2, 0.0);
  std::vector<float> frame(kFrame);
  for (size_t at = start; at + kFrame <= signal.size(); at += kFrame / 2) {
    for (int32_t n = 0; n < kFrame; ++n) {
      const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / kFrame);
      frame[n] = signal[at + n] * static_cast<float>(hann);
    }
    fft.Forward(frame.data());
    for (int32_t k = 1; k < kFrame / 2; ++k)
      power[k] += std::norm(std::complex<double>(frame[2 * k], frame[2 * k + 1]));
  }
  std::vector<double> levels;
  for (double centre : kBandCentres) {
    const double bin = centre * kFrame / kRackRate;
    const auto low = static_cast<int32_t>(std::ceil(bin / std::numbers::sqrt2));
    const auto high = static_cast<int32_t>(std::floor(bin * std::numbers::sqrt2));
    double sum = 0.0;
    for (int32_t k = low; k <= high; ++k) sum += power[k];
    levels.push_back(10.0 * std::log10(sum));
  }
  return levels;
}

// The cabinet alone in the rack (every other section off, fully wet), measured against the same
// noise with the cabinet off: each model's response in octave bands, relative to its 250 Hz to
// 1 kHz bands.
TEST_F(CustomPluginDefaultRackSound, TheFourCabinetModelsSoundApartAndLikeBassCabinets) {
  constexpr int32_t kTubeSaturation = 2, kLimiter = 4, kCabinet = 83, kCabinetDryWet = 84,
                    kModel = 85;
  // Gate, Leveller, Compressor, Sub, Modulation, Autowah, Amp and EQ off.
  for (int32_t section : {11, 17, 20, 25, 30, 41, 48, 90, kLimiter, kTubeSaturation})
    Move(section, 0.0);
  Move(kCabinetDryWet, 1.0);
  // The resonators' pseudo-random ripple rides on every model alike; the profile is measured bare.
  for (int32_t n = 1; n <= 4; ++n) {
    const std::string depth = "Order 1 - Cabinet - Resonator " + std::to_string(n) + " - Depth";
    ZParameter* parameter = Product().GetHostEntryParameter(
        Product().FindParameterExact(ZString::FromUtf8(depth)));
    ASSERT_NE(parameter, nullptr) << depth;
    parameter->SetNormalized(0.0);
  }
  std::mt19937 random(11);
  std::uniform_real_distribution<float> uniform(-0.25f, 0.25f);
  std::vector<float> noise(static_cast<size_t>(kRackRate * 1.5));
  for (float& sample : noise) sample = uniform(random);
  // The cabinet's impulse has died out by then.
  const auto settled = static_cast<size_t>(kRackRate / 2);

  Move(kCabinet, 0.0);
  const std::vector<double> reference = OctaveLevels(Render(noise), settled);
  Move(kCabinet, 1.0);
  std::vector<std::vector<double>> responses;
  for (int32_t bank = 0; bank < 4; ++bank) {
    Move(kModel, bank / 3.0);
    std::vector<double> response = OctaveLevels(Render(noise), settled);
    for (size_t b = 0; b < kBands; ++b) response[b] -= reference[b];
    const double mids = (response[3] + response[4] + response[5]) / 3.0;
    std::string text;
    for (size_t b = 0; b < kBands; ++b) {
      response[b] -= mids;
      text += std::to_string(static_cast<int>(std::lround(response[b]))) + " ";
    }
    SCOPED_TRACE("model " + std::to_string(bank + 1) + " dB: " + text);
    for (double level : response) ASSERT_TRUE(std::isfinite(level));
    // A cabinet passes 63 Hz to 2 kHz, cuts the deep lows and rolls off the treble. (A flat
    // profile leaves the 31.5 Hz band 5 dB down.)
    const double passband = *std::max_element(response.begin() + 1, response.end() - 2);
    EXPECT_LT(response[kBand31], passband - 8.0);
    EXPECT_LT(response[kBand8k], passband - 15.0);
    responses.push_back(response);
  }
  for (size_t a = 0; a < responses.size(); ++a)
    for (size_t b = a + 1; b < responses.size(); ++b) {
      double apart = 0.0;
      for (size_t band = 0; band < kBands; ++band)
        apart = std::max(apart, std::fabs(responses[a][band] - responses[b][band]));
      EXPECT_GT(apart, 3.0) << "models " << a + 1 << " and " << b + 1;
    }
}

}  // namespace
