// The windows the product's face opens, each drawn as it opens over the editor in a host's
// window and closed again, and the product's off-screen picture of one of them.

#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "editor/ZEditorWindowShots.h"
#include "editor/presets/ZPluginPresets.h"
#include "editor/rack/ZRackWindow.h"
#include "io/ZXMLItem.h"
#include "tests/core/ZTempFolder.h"
#include "tests/product/ZHostedProductEditor.h"

namespace {

using ProductEditorWindowShots = ZHostedProductEditor;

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
