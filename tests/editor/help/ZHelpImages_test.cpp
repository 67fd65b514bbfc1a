#include "editor/help/ZHelpImages.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZPath.h"
#include "gui/ZToolButton.h"
#include "tests/editor/help/ZHelpExportFixture.h"
#include "tests/gui/ZStyleFixture.h"

namespace {

using ZHelpImagesTest = ZHelpExportTest;

std::string Image(ZControl& c, ZHelpExportContext& context, const char* prefix = "") {
  return ExportControlImage(c, context, ZString::FromUtf8(prefix)).ToUtf8();
}

TEST_F(ZHelpImagesTest, AKnobAndItsLabelAreOnePictureCutFromTheScreenshot) {
  editor.size = {200, 100};
  ZControl& knob = Add(editor, "Gain", ZControl::kKnob, {50, 10, 69, 29});
  ZControl& label = Add(editor, "GainLabel", ZControl::kStatic, {10, 12, 39, 25});
  knob.attachedLabel = &label;
  EXPECT_EQ(Image(knob, context), " src=\"images/Editor_Gain.png\" width=\"45\" ");
  ZBitmap saved;
  saved.LoadPNG(CombinePath(context.imagesFolder, ZString("Editor_Gain.png")));
  ASSERT_EQ(saved.Size(), (ZSize{60, 20}));
  EXPECT_EQ(saved.Pixels()[0], ShotPixel(10, 10));
  EXPECT_EQ(saved.Pixels()[60 * 20 - 1], ShotPixel(69, 29));
}

TEST_F(ZHelpImagesTest, AnEmptyContainerIsCutToItsChildrenAndAnEmptyCutToNothing) {
  ZControl& box = Add(editor, "Box", ZControl::kEmpty, {0, 0, 99, 99});
  Add(box, "A", ZControl::kKnob, {20, 30, 29, 39});
  Add(box, "B", ZControl::kKnob, {40, 50, 49, 59});
  EXPECT_EQ(HelpImageRect(box), (ZRect{20, 30, 49, 59}));
  ZControl& away = Add(editor, "Away", ZControl::kEmpty, {0, 0, 9, 9});
  Add(away, "Outside", ZControl::kKnob, {50, 50, 59, 59});
  EXPECT_EQ(Image(away, context), "");
  EXPECT_TRUE(Images().empty());
  // The part that lies outside the screenshot keeps the new bitmap's white.
  ZControl& edge = Add(editor, "Edge", ZControl::kKnob, {190, 90, 209, 109});
  EXPECT_EQ(Image(edge, context), " src=\"images/Editor_Edge.png\" width=\"15\" ");
  ZBitmap saved;
  saved.LoadPNG(CombinePath(context.imagesFolder, ZString("Editor_Edge.png")));
  EXPECT_EQ(saved.Pixels()[0], ShotPixel(190, 90));
  EXPECT_EQ(saved.Pixels()[20 * 20 - 1], 0xFFFFFFFFu);
}

TEST_F(ZHelpImagesTest, TheIdentifierPathSkipsEmptyIdentifiersAndCutsLongOnes) {
  ZControl& main = Add(editor, "Main", ZControl::kPanel, {0, 0, 9, 9});
  ZControl& gain = Add(main, "Gain", ZControl::kKnob, {0, 0, 9, 9});
  EXPECT_EQ(gain.GetIdPath(56).ToUtf8(), "Editor_Main_Gain");
  ZControl& unnamed = Add(main, "", ZControl::kPanel, {0, 0, 9, 9});
  ZControl& inner = Add(unnamed, "Inner", ZControl::kKnob, {0, 0, 9, 9});
  EXPECT_EQ(inner.GetIdPath(56).ToUtf8(), "Editor_Main_Inner");
  const std::string sixty(60, 'x');
  ZControl& longer = Add(main, sixty.c_str(), ZControl::kKnob, {0, 0, 9, 9});
  EXPECT_EQ(longer.GetIdPath(56).ToUtf8(), "Editor_Main_" + std::string(56, 'x'));
  // Folder separators of identifiers never reach the file name.
  ZControl& slashed = Add(main, "In/Out", ZControl::kKnob, {0, 0, 9, 9});
  EXPECT_EQ(Image(slashed, context), " src=\"images/Editor_Main_InOut.png\" width=\"8\" ");
}

TEST_F(ZHelpImagesTest, TakenNamesAreNumberedAndLongFoldersLeaveNoBaseName) {
  ZControl& gain = Add(editor, "Gain", ZControl::kKnob, {0, 0, 9, 9});
  for (int i = 0; i < 3; ++i) Image(gain, context);
  EXPECT_EQ(Images(),
            (std::vector<std::string>{"Editor_Gain.png", "Editor_Gain0.png", "Editor_Gain1.png"}));
  // A folder path of 250 characters leaves nothing of the base name.
  std::string deep = folder.Root();
  while (deep.size() < 250)
    deep += "/" + std::string(std::min<size_t>(100, 249 - deep.size()), 'd');
  ASSERT_EQ(deep.size(), 250u);
  std::filesystem::create_directories(deep);
  context.imagesFolder = ZString::FromUtf8(deep);
  EXPECT_EQ(Image(gain, context), " src=\"images/.png\" width=\"8\" ");
  EXPECT_EQ(Image(gain, context), " src=\"images/0.png\" width=\"8\" ");
  EXPECT_EQ(ChooseHelpImageName(context.imagesFolder, ZString()).ToUtf8(), "1.png");
}

TEST_F(ZHelpImagesTest, WidthsAreThreeQuartersRoundedToEvenUpTo800) {
  MakeScreenshot(1300, 4);
  const struct {
    int32_t width;
    const char* shown;
  } kCases[] = {{1200, "800"}, {1067, "800"}, {101, "76"}, {30, "22"}, {34, "26"}, {1, "1"}};
  for (const auto& c : kCases) {
    ZControl& strip = Add(editor, "Strip", ZControl::kKnob, {0, 0, c.width - 1, 3});
    EXPECT_NE(Image(strip, context).find("width=\"" + std::string(c.shown) + "\""),
              std::string::npos)
        << c.width;
  }
  ZBitmap none;
  context.screenshot = &none;
  EXPECT_EQ(Image(editor, context), "");
}

TEST_F(ZHelpImagesTest, AToolButtonWithoutFrameButtonIsItsCaptionDrawn) {
  ZFontLibraryHold fonts;
  ZStyle style;
  InitializeTestStyle(style);
  editor.ownStyle = &style;
  ZControl& knob = Add(editor, "Gain", ZControl::kKnob, {0, 0, 9, 9});
  ZToolButton button(ZString("A/B"), ZCaptionRef::FromString(ZString("AB"), 8), false, nullptr);
  EXPECT_EQ(ExportToolButtonImage(knob, button, context, ZString()).ToUtf8(),
            " src=\"images/Editor_Gain_AB.png\" ");
  EXPECT_EQ(Images(), (std::vector<std::string>{"Editor_Gain_AB.png"}));
  editor.ownStyle = nullptr;
}

}  // namespace
