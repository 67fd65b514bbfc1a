// The ADSR and the signal generator as preset targets: a named preset of their settings, loaded
// back through their preset manager, and the identity of the current preset in their state.

#include <gtest/gtest.h>

#include "io/ZXMLItem.h"
#include "modulation/ZADSR.h"
#include "modulation/ZSignalGenerator.h"
#include "plugin/presets/ZPresetManager.h"
#include "tests/core/ZTempFolder.h"
#include "tests/plugin/presets/ZPresetFixtures.h"
#include "values/ZValue.h"

using namespace presets_test;

namespace {

TEST(ZPresetTargets, TheADSRStoresALoadableNamedPreset) {
  ZTempFolder folder;
  ZADSR adsr;
  ZPresetManager manager;
  manager.SetFolder(&adsr, ZString("ZADSR"), nullptr, folder.Path("ZADSR.presets"));
  manager.SetIdentity(&adsr.PresetIdentity);
  adsr.ParameterSettings[ZADSR::kSustain] = 0.3;

  ScriptedInfoEditor editor;
  editor.Answers = {{true, "Soft", ""}};
  ASSERT_TRUE(manager.EditPresets([&](ZXMLItem& database) {
    ZXMLItem* preset = database.AddSubItem(ZString("preset"));
    ASSERT_TRUE(adsr.StorePreset(*preset, 0, nullptr, false, ZString()));
  }));
  adsr.ParameterSettings[ZADSR::kSustain] = 0.9;
  ASSERT_TRUE(manager.LoadAdjacentPreset(nullptr, 1));
  EXPECT_DOUBLE_EQ(adsr.ParameterSettings[ZADSR::kSustain], 0.3);
  EXPECT_EQ(adsr.PresetIdentity.ID.ToUtf8(), "Soft");

  // The state keeps the ID only; the name comes back from it.
  ZXMLItem state(ZString("MIDIEnvelope"));
  adsr.Store(ZStoreContext{ZStoreContext::kStoring, &state});
  EXPECT_EQ(Attr(state, "CurrentPresetID"), "Soft");
  EXPECT_EQ(Attr(state, "CurrentPresetName"), "<none>");
  ZADSR restored;
  restored.Store(ZStoreContext{0, &state});
  EXPECT_EQ(restored.PresetIdentity.Name.ToUtf8(), "Soft");

  // A cancelled naming stores nothing.
  editor.Answers = {{false, "", ""}};
  ZXMLItem cancelled(ZString("preset"));
  EXPECT_FALSE(adsr.StorePreset(cancelled, 1, nullptr, false, ZString()));
  EXPECT_EQ(cancelled.Attributes().Count() + cancelled.SubItemCount(), 0);
}

TEST(ZPresetTargets, TheGeneratorStoresALoadableNamedPreset) {
  ZSignalGenerator generator;
  generator.Settings.Shape.Skew = 0.2;
  ScriptedInfoEditor editor;
  editor.Answers = {{true, "Skewed", "note"}};
  ZXMLItem preset(ZString("preset"));
  ASSERT_TRUE(generator.StorePreset(preset, 3, nullptr, false, ZString()));
  EXPECT_EQ(editor.Shown.front().first, "Preset 4");
  EXPECT_EQ(Attr(preset, "name"), "Skewed");
  EXPECT_EQ(Attr(preset, "info"), "note");

  generator.Settings.Shape.Skew = -0.5;
  EXPECT_TRUE(generator.LoadPreset(preset, nullptr));
  EXPECT_DOUBLE_EQ(generator.Settings.Shape.Skew, 0.2);
}

}  // namespace
