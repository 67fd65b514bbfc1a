#include <gtest/gtest.h>

#include <string>

#include "plugin/presets/ZPresetIdentity.h"
#include "tests/plugin/presets/ZPresetFixtures.h"
#include "values/ZValue.h"

using namespace presets_test;

namespace {

TEST(ZPresetTarget, CaptionsComeFromTheName) {
  RecordingTarget target;
  const struct {
    const char* xml;
    bool found;
    const char* caption;
  } cases[] = {
      {"<preset name=\"Warm\"/>", true, "Warm"},
      {"<preset name=\"\"/>", true, "Unnamed preset"},
      {"<preset info=\"x\"/>", false, "kept"},
  };
  for (const auto& c : cases) {
    ZString caption("kept");
    EXPECT_EQ(target.GetPresetCaption(*Xml(c.xml), caption), c.found) << c.xml;
    EXPECT_EQ(caption.ToUtf8(), c.caption) << c.xml;
  }
  EXPECT_FALSE(target.NeedsExpandedPreset());
}

TEST(ZPresetTarget, NamingANewPreset) {
  using Answer = ScriptedInfoEditor::Answer;
  const struct {
    const char* label;
    bool silent;
    int32_t index;
    const char* proposed;
    std::deque<Answer> answers;
    bool stored;
    const char* offered;  // the name the first showing offered; "" when none was shown
    int shown;
    const char* name;
    const char* info;
  } cases[] = {
      {"silent", true, 4, "", {}, true, "", 0, "<none>", "old"},
      {"default name", false, 4, "", {{true, "Mine", ""}}, true, "Preset 5", 1, "Mine", ""},
      {"first preset", false, 0, "", {{true, "A", "i"}}, true, "Preset 1", 1, "A", "i"},
      {"proposed", false, 4, "Pad", {{true, "Pad", "old"}}, true, "Pad", 1, "Pad", "old"},
      {"empty name asks again", false, 1, "", {{true, "", "typed"}, {true, "B", "typed"}}, true,
       "Preset 2", 2, "B", "typed"},
      {"cancel", false, 1, "", {{false, "X", "Y"}}, false, "Preset 2", 1, "<none>", "old"},
      {"cancel after empty", false, 1, "", {{true, "", "typed"}, {false, "", ""}}, false, "Preset 2", 2,
       "<none>", "old"},
  };
  for (const auto& c : cases) {
    ScriptedInfoEditor editor;
    editor.Answers = c.answers;
    RecordingTarget target;
    auto node = Xml("<preset info=\"old\"/>");
    EXPECT_EQ(target.StorePreset(*node, c.index, nullptr, c.silent, ZString::FromUtf8(c.proposed)),
              c.stored)
        << c.label;
    ASSERT_EQ(static_cast<int>(editor.Shown.size()), c.shown) << c.label;
    if (c.shown > 0) {
      EXPECT_EQ(editor.Shown.front().first, c.offered) << c.label;
      EXPECT_EQ(editor.Shown.front().second, "old") << c.label;
      EXPECT_EQ(editor.Prompt, "Enter the name of the new preset");
      EXPECT_EQ(editor.InfoLabel, "Information");
    }
    if (c.shown > 1) {
      EXPECT_EQ(editor.Shown.back().second, "typed") << c.label;
    }
    EXPECT_EQ(Attr(*node, "name"), c.name) << c.label;
    EXPECT_EQ(Attr(*node, "info"), c.info) << c.label;
    // A cancelled naming stores nothing.
    EXPECT_EQ(node->SubItemCount(), c.stored ? 1 : 0) << c.label;
  }
}

TEST(ZPresetTarget, WithoutANamingDialogNothingIsStored) {
  RecordingTarget target;
  auto node = Xml("<preset/>");
  EXPECT_FALSE(target.StorePreset(*node, 0, nullptr, false, ZString()));
  EXPECT_EQ(node->SubItemCount(), 0);
}

TEST(ZPresetIdentity, StoresTheIDAndLoadsTheName) {
  ZPresetIdentity identity;
  identity.Set(ZString("Basic~Warm"), ZString("Warm"));
  ZXMLItem stored;
  identity.Store(ZStoreContext{ZStoreContext::kStoring, &stored});
  EXPECT_EQ(stored.Attributes().Count(), 1) << "only the ID is written";
  EXPECT_EQ(Attr(stored, "CurrentPresetID"), "Basic~Warm");
  EXPECT_EQ(Attr(stored, "CurrentPresetName"), "<none>");

  ZXMLItem empty;
  ZPresetIdentity blank;
  blank.Store(ZStoreContext{ZStoreContext::kStoring, &empty});
  EXPECT_EQ(empty.Attributes().Count(), 0);

  const struct {
    const char* xml;
    const char* id;
    const char* name;
  } cases[] = {
      {"<s/>", "", ""},
      {"<s CurrentPresetID=\"A~B~Warm\"/>", "A~B~Warm", "Warm"},
      {"<s CurrentPresetID=\"A~Warm\" CurrentPresetName=\"Cold\"/>", "A~Warm", "Cold"},
      {"<s CurrentPresetID=\"Solo\"/>", "Solo", "Solo"},
      {"<s CurrentPresetID=\"A~\"/>", "A~", ""},
      {"<s CurrentPresetID=\"~3\"/>", "~3", "3"},
      {"<s CurrentPresetName=\"Only\"/>", "", "Only"},
  };
  for (const auto& c : cases) {
    ZPresetIdentity loaded;
    loaded.Set(ZString("old"), ZString("old"));
    loaded.Store(ZStoreContext{0, Xml(c.xml).get()});
    EXPECT_EQ(loaded.ID.ToUtf8(), c.id) << c.xml;
    EXPECT_EQ(loaded.Name.ToUtf8(), c.name) << c.xml;
  }
}

}  // namespace
