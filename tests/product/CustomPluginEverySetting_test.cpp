// Every setting of the product's list moved, saved, and loaded into a fresh instance: each one
// reads back where it was, and the state saves again as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZMemoryStream.h"
#include "hosts/ZHostEntry.h"
#include "modulation/ZLFO.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/audioplugin/ZPluginModulationParts.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "product/CustomPlugin.h"
#include "product/ZRackSettings.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

class EverySettingHost : public ZAudioPluginInterface {
 public:
  EverySettingHost() {
    // Other suites of this program replace the modulator factory the library installs.
    ZAudioPlugin::ZLFO::Install();
    AttachPlugin(CreatePlugin(producttest::Context()), "VST3");
  }
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}

  CustomPlugin& Product() { return dynamic_cast<CustomPlugin&>(*GetPlugin()); }
  std::vector<uint8_t> Save() {
    ZMemoryStream stream;
    SaveState(stream);
    return {stream.GetData(), stream.GetData() + stream.GetSize()};
  }
};

// Every setting a third of the way along, or two thirds for one that starts near there.
void MoveEverySetting(CustomPlugin& product) {
  for (int32_t i = 0; i < product.GetParameterEntryCount(); ++i) {
    ZParameter* parameter = product.GetParameterEntry(i).GetParameter();
    if (!ZRackSettings::IsSetting(*parameter)) continue;
    parameter->SetNormalized(parameter->GetNormalized() < 0.5 ? 0.67 : 0.33);
    parameter->NotifyChanged(false, true, false);
  }
}

// The entries whose position a state does not recall, each for its reason.
bool IsNotRecalled(CustomPlugin& product, const ZParameter& parameter) {
  // A meter's public control shows a level: an output.
  for (const std::unique_ptr<ZPluginModulationPart>& part : product.MultiParameterList)
    if (part->GetValueParameter() == &parameter) return part->IsMeterMode();
  // The oversampling choices follow the product's stored choice and its settings document.
  return &parameter == &product.OversamplingNormal || &parameter == &product.OversamplingOffline ||
         &parameter == &product.HQOversampling;
}

}  // namespace

TEST(CustomPluginEverySetting, EverySettingMovedComesBackInAFreshInstance) {
  EverySettingHost saved;
  MoveEverySetting(saved.Product());
  const std::vector<uint8_t> state = saved.Save();

  EverySettingHost loaded;
  ASSERT_TRUE(loaded.LoadState(state.data(), static_cast<int64_t>(state.size())));
  CustomPlugin& a = saved.Product();
  CustomPlugin& b = loaded.Product();
  ASSERT_EQ(a.GetParameterEntryCount(), b.GetParameterEntryCount());
  int32_t differing = 0;
  for (int32_t i = 0; i < a.GetParameterEntryCount(); ++i) {
    const ZParameter* pa = a.GetParameterEntry(i).GetParameter();
    const ZParameter* pb = b.GetParameterEntry(i).GetParameter();
    if (!ZRackSettings::IsSetting(*pa) || IsNotRecalled(a, *pa)) continue;
    const int32_t steps = pa->GetStepCount();
    const double tolerance = steps >= 2 ? 0.5 / (steps - 1) : 1e-9;
    if (std::fabs(pa->GetNormalized() - pb->GetNormalized()) <= tolerance) continue;
    if (++differing <= 20)
      ADD_FAILURE() << a.GetHostParameterName(i, true).ToUtf8() << ": " << pa->GetNormalized()
                    << " saved, " << pb->GetNormalized() << " loaded";
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(loaded.Save(), state);
}
