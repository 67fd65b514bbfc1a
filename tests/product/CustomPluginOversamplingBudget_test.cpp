// The modules' own oversampling within the instance's memory budget: a state that asks every
// module for its largest factor at 192 kHz loads with those factors refused and reported, and the
// instance plays on; a factor the budget holds is taken, and a module whose container's rate
// rises keeps the largest factor that still fits. A state with every entry of the list at the
// top of its range loads within the same budget, the settings that would pass it refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/ZMemoryStream.h"
#include "hosts/ZHostEntry.h"
#include "modulation/ZLFO.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "product/CustomPlugin.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

constexpr double kBudgetRate = 192000.0;
constexpr int32_t kBudgetBlock = 128;
constexpr int32_t kLargestFactorIndex = detail::kOversamplingChoiceCount - 1;

// The product alone at a host rate, set up as a host's first block finds it.
class ProductAt : public ZAudioPluginInterface {
 public:
  explicit ProductAt(double rate) {
    // Other suites of this program replace the modulator factory the library installs.
    ZAudioPlugin::ZLFO::Install();
    AttachPlugin(CreatePlugin(producttest::Context()), "VST3");
    SetChannelCounts(2, 2);
    SetSampleRate(rate);
    ReserveScratch(kBudgetBlock);
    Product().Setup();
  }
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}

  CustomPlugin& Product() { return dynamic_cast<CustomPlugin&>(*GetPlugin()); }
  // Every module of the rack, at every depth.
  std::vector<ZAudioPlugin*> Modules() {
    std::vector<ZAudioPlugin*> found;
    Product().CollectPluginTree(found);
    std::erase(found, &Product());
    return found;
  }
  std::vector<uint8_t> Save() {
    ZMemoryStream stream;
    SaveState(stream);
    return {stream.GetData(), stream.GetData() + stream.GetSize()};
  }
  struct Played {
    bool finite;
    float peak;
  };
  // Blocks of a sine: whether every output sample is finite, and the left channel's peak.
  Played Play(int32_t blocks) {
    std::vector<float> left(kBudgetBlock), right(kBudgetBlock);
    std::vector<float> outLeft(kBudgetBlock), outRight(kBudgetBlock);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    bool finite = true;
    float peak = 0.0f;
    for (int32_t b = 0; b < blocks; ++b) {
      for (int32_t i = 0; i < kBudgetBlock; ++i)
        left[i] = right[i] = 0.25f * std::sin(0.05f * static_cast<float>(b * kBudgetBlock + i));
      ProcessAudio(in, out, kBudgetBlock);
      for (int32_t i = 0; i < kBudgetBlock; ++i) {
        finite = finite && std::isfinite(outLeft[i]) && std::isfinite(outRight[i]);
        peak = std::max(peak, std::fabs(outLeft[i]));
      }
    }
    return {finite, peak};
  }
  // True when every output sample is finite and some is not silent.
  bool Plays(int32_t blocks) {
    const Played played = Play(blocks);
    return played.finite && played.peak > 0.0f;
  }
};

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(CustomPluginOversamplingBudget, AStateWithEveryModuleAtItsLargestFactorIsRefusedAndReported) {
  std::vector<uint8_t> state;
  {
    ProductAt saved(kBudgetRate);
    // Stored as a state from elsewhere holds it: each module at the largest factor its list
    // allows, which this instance never sets up.
    for (ZAudioPlugin* module : saved.Modules()) {
      ZChoiceValue& value = module->OversamplingNormal.GetValue();
      value.SetIndex(kLargestFactorIndex);
      value.Clamp();
    }
    state = saved.Save();
  }
  ProductAt loaded(kBudgetRate);
  const std::vector<ZAudioPlugin*> modules = loaded.Modules();
  ASSERT_TRUE(loaded.LoadState(state.data(), static_cast<int64_t>(state.size())));
  ZPluginDialogRequest report;
  ASSERT_TRUE(loaded.Product().PendingDialogs.TakeNext(report));
  const std::string text = report.text.ToUtf8();
  // One line for each module the state asks for 1024x, naming the setting and the module.
  const size_t refused = CountOf(text, " was refused: ");
  EXPECT_GT(refused, modules.size() / 2) << text;
  EXPECT_EQ(CountOf(text, "\"Oversampling (normal)\" of \""), refused) << text;
  EXPECT_EQ(CountOf(text, "at 1024x was refused"), refused) << text;
  // The module by its place in the rack, as the list names it, not by its type.
  EXPECT_NE(text.find("\"Oversampling (normal)\" of \"Order 1 - Amp - MidDIst - Crossover 1\""),
            std::string::npos)
      << text;
  int64_t used = 0;
  for (ZAudioPlugin* module : modules) {
    EXPECT_EQ(module->GetOversamplingFactor(), module->OversamplingFactor)
        << module->GetDisplayName().ToUtf8();
    used += module->OversamplingNeedAt(module->OversamplingFactor);
  }
  EXPECT_LE(used, detail::kOversamplingBudgetBytes);
  EXPECT_TRUE(loaded.Plays(64));
}

TEST(CustomPluginOversamplingBudget, AStateWithEveryEntryAtItsLargestValueLoadsWithinTheBudget) {
  std::vector<uint8_t> state;
  {
    ProductAt saved(kBudgetRate);
    // Stored as a state from elsewhere holds it: every entry at the top of its range, which
    // this instance never sets up.
    CustomPlugin& product = saved.Product();
    for (int32_t i = 0; i < product.GetParameterEntryCount(); ++i) {
      ZParameter* parameter = product.GetParameterEntry(i).GetParameter();
      ZNormalizedValue* value = parameter != nullptr ? parameter->GetValueObject() : nullptr;
      if (value != nullptr) value->SetNormalized(1.0);
    }
    state = saved.Save();
  }
  ProductAt loaded(kBudgetRate);
  ASSERT_TRUE(loaded.LoadState(state.data(), static_cast<int64_t>(state.size())));
  ZPluginDialogRequest report;
  ASSERT_TRUE(loaded.Product().PendingDialogs.TakeNext(report));
  const std::string text = report.text.ToUtf8();
  // The factors and the compressors' and sieves' followers' times at 10 s, by setting and
  // module (modulator sets without links are not stored: their times come back at defaults).
  EXPECT_GT(CountOf(text, "\"Oversampling (normal)\" of \""), size_t{0}) << text;
  EXPECT_GT(CountOf(text, "MB for its settings; it runs at "), size_t{0}) << text;
  for (const char* setting : {"\"Delay\" of \"Order 1 - ", "\"Peak hold\" of \"Order 1 - "})
    EXPECT_NE(text.find(setting), std::string::npos) << setting << "\n" << text;
  EXPECT_LE(loaded.Product().MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
  // Finite; with every entry at the top of its range the rack may well be silent.
  EXPECT_TRUE(loaded.Play(16).finite);
}

TEST(CustomPluginOversamplingBudget, AModuleGrowsOnlyAsFarAsTheBudgetHolds) {
  // At 48 kHz, so that the factors the budget admits stay cheap to set up.
  ProductAt product(48000.0);
  ZAudioPlugin& module = *product.Modules().front();
  const auto choose = [](ZAudioPlugin& plugin, int32_t factor) {
    plugin.OversamplingNormal.GetValue().SetIndex(detail::OversamplingIndexOfFactor(factor));
    plugin.Setup();
  };
  // 4x of a stereo module: about 9 MB.
  choose(module, 4);
  EXPECT_EQ(module.OversamplingFactor, 4);
  ASSERT_GT(detail::OversamplingNeed(1024, 2, 48000.0), detail::kOversamplingBudgetBytes);
  choose(module, 1024);
  EXPECT_EQ(module.OversamplingFactor, 4);
  EXPECT_EQ(module.GetOversamplingFactor(), 4);
  // Going down always fits; 64x (about 190 MB) does too.
  choose(module, 2);
  EXPECT_EQ(module.OversamplingFactor, 2);
  choose(module, 64);
  EXPECT_EQ(module.OversamplingFactor, 64);
  // Run at 384 kHz, as the product's own 8x runs its modules, 64x would need about 1.5 GB: the
  // module keeps the largest factor that fits there, 32x.
  module.SetSampleRate(384000.0);
  module.Setup();
  EXPECT_EQ(module.OversamplingFactor, 32);
  EXPECT_EQ(module.GetOversamplingFactor(), 32);
}

// The product's own factor runs the whole rack at its rate: one that would pass the budget (at
// 1024x, about 15 GB at 48 kHz) is refused before anything is sized, reported, and the instance
// plays on at the factor it had; a small one is taken.
TEST(CustomPluginOversamplingBudget, TheProductsOwnFactorIsHeldToTheBudget) {
  ProductAt product(48000.0);
  CustomPlugin& top = product.Product();
  top.OversamplingNormal.GetValue().SetIndex(detail::OversamplingIndexOfFactor(1024));
  top.Setup();
  EXPECT_EQ(top.OversamplingFactor, 1);
  EXPECT_EQ(top.GetOversamplingFactor(), 1);
  const std::string report = top.GetSharedSettings().LoadMessages.ToUtf8();
  EXPECT_NE(report.find("\"Oversampling (normal)\" of \"Lowdrift\" at 1024x was refused"),
            std::string::npos)
      << report;
  EXPECT_TRUE(product.Plays(16));
  top.OversamplingNormal.GetValue().SetIndex(detail::OversamplingIndexOfFactor(2));
  top.Setup();
  EXPECT_EQ(top.OversamplingFactor, 2);
  EXPECT_TRUE(product.Plays(16));
}

}  // namespace

// A factor the budget holds is a setting like any other: every module that offers one (those
// that do not leave it out of the list) finds it again in a fresh instance.
TEST(CustomPluginOversamplingBudget, EveryModuleThatOffersAFactorKeepsItThroughTheState) {
  std::vector<uint8_t> state;
  {
    ProductAt saved(48000.0);
    for (ZAudioPlugin* module : saved.Modules()) module->OversamplingNormal.GetValue().SetIndex(1);
    state = saved.Save();
  }
  ProductAt loaded(48000.0);
  ASSERT_TRUE(loaded.LoadState(state.data(), static_cast<int64_t>(state.size())));
  int32_t offered = 0;
  for (ZAudioPlugin* module : loaded.Modules()) {
    if (loaded.Product().FindParameterIndexByObject(&module->OversamplingNormal) < 0) continue;
    ++offered;
    EXPECT_EQ(module->OversamplingNormal.GetValue().GetIndex(), 1)
        << module->GetFullName().ToUtf8();
  }
  EXPECT_GT(offered, 40);
}
