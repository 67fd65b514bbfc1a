// The windows the product's face opens, each drawn as it opens over the editor in a host's
// window and closed again, and the product's off-screen picture of one of them.

#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "draw/ZFont.h"
#include "editor/ZEditorWindowShots.h"
#include "editor/presets/ZPluginPresetButton.h"
#include "editor/presets/ZPluginPresets.h"
#include "editor/presets/ZPluginPresetsWindow.h"
#include "editor/rack/ZRackWindow.h"
#include "gui/ZControlFlags.h"
#include "gui/ZStyle.h"
#include "gui/ZStyleServices.h"
#include "io/ZXMLItem.h"
#include "widgets/controls/ZSplitter.h"
#include "widgets/skin/ZSkinKnob.h"
#include "widgets/skin/ZSkinKnobButton.h"
#include "widgets/styles/ZCaptionBar.h"
#include "widgets/styles/ZStyleWindowElement.h"
#include "tests/core/ZTempFolder.h"
#include "tests/product/ZHostedProductEditor.h"

namespace {

using ProductEditorWindowShots = ZHostedProductEditor;

bool Inside(ZPoint at, ZPoint extent, ZPoint outer) {
  return at.x >= 0 && at.y >= 0 && at.x + extent.x <= outer.x && at.y + extent.y <= outer.y;
}

// Every caption bar the style gave the control or a control below it lies inside its control,
// its title area inside the bar, and the area is as tall as its title in the caption font (a
// window's title also as wide).
void ExpectWholeCaptions(ZControl& control) {
  auto* decoration = static_cast<ZCaptionDecoration*>(control.extensions.GetOwned(ZControl::kStyleDecorationTag));
  if (decoration != nullptr && decoration->bar->HasFlag(ZControlFlag::Visible) &&
      !control.titleText.IsEmpty()) {
    SCOPED_TRACE(control.titleText.ToUtf8());
    const ZCaptionPanel& bar = *decoration->bar;
    const ZCaptionTitleArea& title = *bar.titleArea;
    EXPECT_TRUE(Inside(bar.position, bar.size, control.size))
        << "bar at " << bar.position.y << ", " << bar.size.y << " high";
    EXPECT_TRUE(Inside(title.position, title.size, bar.size))
        << "title at " << title.position.y << ", " << title.size.y << " high";
    ZFont* font = control.GetPaintStyle()->GetFont(bar.element->captionFont, &control, 0);
    ASSERT_NE(font, nullptr);
    const ZTextExtent text = font->MeasureText(control.titleText);
    EXPECT_GE(title.size.y, text.height);
    if (control.IsTopLevel()) EXPECT_GE(title.size.x, text.width);
  }
  for (ZControl* child : control.children) {
    if (child->HasFlag(ZControlFlag::Visible)) ExpectWholeCaptions(*child);
  }
}

ZSplitter* FindSplitter(ZControl& control) {
  if (auto* splitter = dynamic_cast<ZSplitter*>(&control)) return splitter;
  for (ZControl* child : control.children) {
    if (ZSplitter* found = FindSplitter(*child)) return found;
  }
  return nullptr;
}

// The bar between the rack's tree and its panel is drawn by the product's style, in its
// splitter colour rather than a plain white fill.
TEST_F(ProductEditorWindowShots, TheRacksSplitterBarIsPaintedByTheStyle) {
  root_->OpenRackWindow();
  ZControl& rack = *root_->GetRackWindow();
  ZSplitter* splitter = FindSplitter(rack);
  ASSERT_NE(splitter, nullptr);
  ASSERT_GE(splitter->Columns(), 2);
  const ZControl* left = splitter->Cell(0, 0);
  const ZControl* right = splitter->Cell(1, 0);
  ASSERT_TRUE(left != nullptr && right != nullptr);
  const int32_t x = (left->windowPosition.x + left->size.x + right->windowPosition.x) / 2;
  const int32_t y = left->windowPosition.y + left->size.y / 2;
  ZBitmap shot;
  ASSERT_TRUE(rack.TakeScreenshot(shot));
  ASSERT_TRUE(x < shot.Width() && y < shot.Height());
  const uint32_t pixel = shot.Pixels()[static_cast<size_t>(y) * static_cast<size_t>(shot.Width()) + static_cast<size_t>(x)];
  EXPECT_NE(pixel & 0x00FFFFFFu, 0x00FFFFFFu) << std::hex << pixel;
  rack.Close();
}

// The rack, the main presets window and a knob's text entry, each opened as the face opens it.
TEST_F(ProductEditorWindowShots, TheWindowsShowTheirCaptionsAndFolderNamesWhole) {
  root_->OpenRackWindow();
  ASSERT_NE(root_->GetRackWindow(), nullptr);
  {
    SCOPED_TRACE("rack");
    ExpectWholeCaptions(*root_->GetRackWindow());
  }
  root_->GetRackWindow()->Close();
  ASSERT_NE(root_->presets, nullptr);
  bool presets = false;
  bool entry = false;
  for (const ZPluginEditorWindow::Placement& placement : root_->placements) {
    if (auto* button = dynamic_cast<ZPluginPresetButton*>(placement.control);
        !presets && button != nullptr && button->presetId.IsEmpty()) {
      presets = true;
      button->RunPresetAction(0);
      ASSERT_NE(root_->presets->GetPresetsWindow(), nullptr);
      SCOPED_TRACE("presets");
      ZPluginPresetsWindow& window = *root_->presets->GetPresetsWindow();
      ExpectWholeCaptions(window);
      // The folder list beside the presets is wide enough for folder names.
      const ZControl* folders = window.FindDescendant(ZString("Folders"));
      ASSERT_NE(folders, nullptr);
      EXPECT_GE(folders->size.x, ZStyleServices::ScaleX(window, ZPluginPresetsWindow::kFolderWidth));
      root_->presets->DestroyPresetsWindow();
    }
    auto* knob = dynamic_cast<ZSkinKnob*>(placement.control);
    if (entry || knob == nullptr || dynamic_cast<ZSkinKnobButton*>(knob) != nullptr ||
        knob->GetValue() == nullptr || knob->GetValue()->IsListValue())
      continue;
    entry = true;
    knob->EnterValueAsText(ZSkinKnob::kValue);
    ASSERT_NE(knob->textEntryWindow, nullptr);
    SCOPED_TRACE("value entry");
    ExpectWholeCaptions(*knob->textEntryWindow);
    knob->textEntryWindow.reset();
  }
  EXPECT_TRUE(presets && entry) << "the face has a preset button and a knob";
}

TEST_F(ProductEditorWindowShots, EveryWindowTheFaceOpensIsDrawnAndClosedAgain) {
  ASSERT_EQ(EditorWindowNames().size(), 7u);
  const ZString rackState = root_->rackState.SaveToText();
  for (const std::string& name : EditorWindowNames()) {
    SCOPED_TRACE(name);
    ZBitmap shot;
    try {
      CaptureEditorWindow(*root_, ZString::FromUtf8(name), shot);
    } catch (const ZException& error) {
      ADD_FAILURE() << error.GetMessage().ToUtf8();
      continue;
    }
    EXPECT_GT(shot.Width(), 100);
    EXPECT_GT(shot.Height(), 50);
    EXPECT_EQ(root_->DeepestModalWindow(), nullptr) << "the modal run ended";
  }
  ASSERT_NE(root_->GetRackWindow(), nullptr);
  EXPECT_FALSE(root_->GetRackWindow()->IsOnScreen());
  EXPECT_EQ(root_->rackState.SaveToText(), rackState) << "the pictures leave the user's state";
  EXPECT_EQ(root_->presets->GetPresetsWindow(), nullptr);
  // A window the face does not open, or any window of an editor not shown, is refused.
  ZBitmap shot;
  EXPECT_THROW(CaptureEditorWindow(*root_, ZString("bogus"), shot), ZException);
  editor_->Close();
  EXPECT_THROW(CaptureEditorWindow(*root_, ZString("rack"), shot), ZException);
}

// What a host's view asks of the product: the editor is drawn on a window system of its own,
// never while a host shows it.
TEST_F(ProductEditorWindowShots, TheProductDrawsAWindowOffScreenIntoAPicture) {
  const ZTempFolder folder;
  const std::string path = folder.Native("rack.png");
  EXPECT_EQ(product_->WriteEditorWindowScreenshot(path.c_str(), "rack"),
            ZAudioPlugin::WindowShot::kFailed);
  editor_->Close();
  EXPECT_EQ(product_->WriteEditorWindowScreenshot(path.c_str(), "bogus"),
            ZAudioPlugin::WindowShot::kUnknownWindow);
  ASSERT_EQ(product_->WriteEditorWindowScreenshot(path.c_str(), "rack"),
            ZAudioPlugin::WindowShot::kWritten);
  ZBitmap shot;
  shot.LoadPNG(ZString::FromUtf8(path));
  EXPECT_GT(shot.Width(), 400);
  EXPECT_GT(shot.Height(), 300);
}

}  // namespace
