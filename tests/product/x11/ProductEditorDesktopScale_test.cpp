// The product's editor on a 2x desktop (Xft.dpi 192 in the desktop's X resources): the window
// the host is told of and shown is the face's design size times two, the scale its style draws at.

#include <gtest/gtest.h>

#include <memory>

#include "editor/ZPluginEditorWindow.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "platform/x11/X11HostWindow.h"
#include "platform/x11/X11Peer.h"
#include "product/CustomPlugin.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

using platform::x11::X11HostWindow;
using platform::x11::X11Peer;

// The desktop's resources at 2x while it lives; the display's own come back after it.
class DoubleScaleDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    peer_ = X11Peer::Open(nullptr);
    if (peer_ == nullptr) GTEST_SKIP() << "no X display";
    peer_->SetDesktopResources("Xft.dpi:\t192\n");
  }
  void TearDown() override {
    if (peer_ != nullptr) peer_->SetDesktopResources("");
  }

  std::unique_ptr<X11Peer> peer_;
};

TEST_F(DoubleScaleDesktop, TheEditorOpensAtTwiceItsDesignSize) {
  producttest::HeldLibraryModule library;
  std::unique_ptr<CustomPlugin> product = producttest::StartProduct();
  ASSERT_NE(product, nullptr);
  ASSERT_TRUE(product->CreateEditor());
  auto* editor = dynamic_cast<ZEmbeddedEditor*>(product->GetPluginWindow());
  ASSERT_NE(editor, nullptr);
  auto* window = dynamic_cast<ZPluginEditorWindow*>(&editor->Window());
  ASSERT_NE(window, nullptr);
  const ZPoint design = window->DesignSize();
  ASSERT_GT(design.x, 0);
  const ZPoint doubled{design.x * 2, design.y * 2};
  ZPoint told;
  editor->GetSize(told.x, told.y);
  EXPECT_EQ(told, doubled) << "the size the host is told before it opens the editor";
  const std::unique_ptr<X11HostWindow> host = X11HostWindow::Open(nullptr, 2400, 1600);
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(editor->Open(host->Handle()));
  EXPECT_DOUBLE_EQ(window->NativeRecord()->system.GetScaleFactor(*window), 2.0);
  editor->GetSize(told.x, told.y);
  EXPECT_EQ(told, doubled) << "the size once open";
  editor->Close();
  product->Uninitialize();
}

}  // namespace
