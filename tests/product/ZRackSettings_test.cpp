// The rack's settings under the names a plug-in lists: names that repeat and names beyond
// ASCII keep their identities through a store and a load.

#include "product/ZRackSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "values/ZValue.h"

namespace {

// Three settings: two of one name and key, one named in Latin-1 and keyed beyond it.
class NamesPlugin : public ZAudioPlugin {
 public:
  NamesPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Names"), ZString()}) {
    FeatureFlagsA |= kModulationDisabled;
    ZParameter::SetupSimple(first, this, ZString("Gain"), ZString("Gain"), {});
    ZParameter::SetupSimple(second, this, ZString("Gain"), ZString("Gain"), {});
    ZParameter::SetupSimple(wide, this, ZString::FromUtf8("Pegel \u00b5"),
                            ZString::FromUtf8("Pegel\u2192"), {});
    RebuildParameters(true);
  }

  void ProcessBasicPlugin(float**, float**, int32_t) override {}

  std::vector<ZNumberParameter*> Settings() { return {&first, &second, &wide}; }

  ZNumberParameter first{ZValueRef<double>::Own(0.25), 0.0, 1.0};
  ZNumberParameter second{ZValueRef<double>::Own(0.25), 0.0, 1.0};
  ZNumberParameter wide{ZValueRef<double>::Own(0.25), 0.0, 1.0};
};

TEST(ZRackSettings, RepeatedAndWideNamesKeepTheirIdentitiesThroughAStoreAndALoad) {
  NamesPlugin plugin;
  const auto none = [](const ZParameter&) { return false; };
  ZRackSettings settings;
  settings.CaptureBaseline(plugin, none);

  const std::vector<double> moved{0.1, 0.6, 0.9};
  for (size_t k = 0; k < moved.size(); ++k) plugin.Settings()[k]->SetNormalized(moved[k]);
  ZXMLItem element("Rack");
  settings.Store(plugin, none, element);
  std::vector<std::string> identities;
  for (const ZXMLItem* item = element.FirstSubItem(); item != nullptr; item = item->NextSibling())
    identities.push_back(item->GetAttributeText(ZXMLKey("Id"), ZString()).ToUtf8() + "|" +
                         item->GetAttributeText(ZXMLKey("Key"), ZString()).ToUtf8());
  EXPECT_EQ(identities, (std::vector<std::string>{"Gain|Gain", "Gain #2|Gain",
                                                  "Pegel \u00b5|Pegel\u2192"}));

  for (ZNumberParameter* parameter : plugin.Settings()) parameter->SetNormalized(0.5);
  EXPECT_TRUE(settings.Load(plugin, none, &element).empty());
  for (size_t k = 0; k < moved.size(); ++k)
    EXPECT_NEAR(plugin.Settings()[k]->GetNormalized(), moved[k], 1e-9) << k;

  // No stored element: every setting goes back to the built-in one.
  EXPECT_TRUE(settings.Load(plugin, none, nullptr).empty());
  for (ZNumberParameter* parameter : plugin.Settings())
    EXPECT_NEAR(parameter->GetNormalized(), 0.25, 1e-9);
}

}  // namespace
