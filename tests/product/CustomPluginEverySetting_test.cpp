// Every setting of the product's list moved, saved, and loaded into a fresh instance: each one
// reads back where it was, and the state saves again as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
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
  void SetParameterAutomated(int32_t index, double) override { automated.insert(index); }
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}

  std::set<int32_t> automated;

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

// The parameters whose automation refresh an announce of the tree fires: those the modules in
// it (each container's, at every depth) show to a host, as a module without one refreshes them.
void AddRefreshedByModules(ZAudioPlugin& plugin, std::set<const ZParameter*>& refreshed) {
  std::vector<ZAudioPlugin*> inside;
  plugin.CollectPlugins(inside);
  for (ZAudioPlugin* module : inside) {
    if (module == &plugin) continue;
    const int32_t shown =
        std::min(module->GetHostParameterCount(), module->GetParameterEntryCount());
    for (int32_t i = 0; i < shown; ++i)
      refreshed.insert(module->GetParameterEntry(i).GetParameter());
    AddRefreshedByModules(*module, refreshed);
  }
}

// One parameter's automation refreshes (a listener of its own: one object linked to thousands
// of events would look through its links at every new one).
struct RefreshCount : ZEventLinks {
  explicit RefreshCount(ZParameter& listened) : parameter(listened) {
    listened.OnAutomationRefresh().AddListener(this, &RefreshCount::OnRefresh);
  }
  void OnRefresh(ZParameterEvent*) { ++count; }
  const ZParameter& parameter;
  int32_t count = 0;
};

}  // namespace

// Every list above a module holds its parameters again; a load refreshes each once, and the
// host hears every value it shows that the load moved.
TEST(CustomPluginEverySetting, ALoadRefreshesEachModuleParameterOnce) {
  EverySettingHost saved;
  MoveEverySetting(saved.Product());
  const std::vector<uint8_t> state = saved.Save();

  EverySettingHost loaded;
  CustomPlugin& product = loaded.Product();
  std::set<const ZParameter*> expected;
  AddRefreshedByModules(product, expected);
  ASSERT_FALSE(expected.empty());
  std::vector<std::unique_ptr<RefreshCount>> probes;
  std::set<const ZParameter*> probed;
  std::vector<double> before;
  for (int32_t i = 0; i < product.GetParameterEntryCount(); ++i) {
    ZParameter* parameter = product.GetParameterEntry(i).GetParameter();
    before.push_back(parameter->GetNormalized());
    if (probed.insert(parameter).second)
      probes.push_back(std::make_unique<RefreshCount>(*parameter));
  }
  loaded.automated.clear();
  ASSERT_TRUE(loaded.LoadState(state.data(), static_cast<int64_t>(state.size())));

  int32_t wrong = 0;
  for (const std::unique_ptr<RefreshCount>& probe : probes) {
    const int32_t wanted = expected.count(&probe->parameter) != 0 ? 1 : 0;
    if (probe->count != wanted && ++wrong <= 10)
      ADD_FAILURE() << probe->parameter.GetName(false).ToUtf8() << ": " << probe->count
                    << " refreshes, " << wanted << " wanted";
  }
  EXPECT_EQ(wrong, 0);
  int32_t unheard = 0;
  const int32_t shown = std::min(product.GetHostParameterCount(), product.GetParameterEntryCount());
  for (int32_t i = 0; i < shown; ++i) {
    const ZParameter* parameter = product.GetParameterEntry(i).GetParameter();
    if (expected.count(parameter) == 0 ||
        std::fabs(parameter->GetNormalized() - before[static_cast<size_t>(i)]) < 1e-8)
      continue;
    if (loaded.automated.count(i) == 0) ++unheard;
  }
  EXPECT_EQ(unheard, 0);
}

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
