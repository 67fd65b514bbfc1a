// A preset dragged out of the product's presets window onto another program's window on a real
// X server: the program receives the preset's file. The host's connection presses, moves the
// pointer and releases as a mouse would; the editor's host ticks turn meanwhile.

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "editor/ZPluginEditorWindow.h"
#include "editor/presets/ZPluginPresets.h"
#include "editor/presets/ZPluginPresetsWindow.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindows.h"
#include "platform/x11/X11HostWindow.h"
#include "platform/x11/X11Peer.h"
#include "platform/x11/X11UriList.h"
#include "product/CustomPlugin.h"
#include "tests/core/ZTempFolder.h"
#include "tests/product/ZProductTestDocuments.h"
#include "tests/product/x11/ZEditorTicks.h"
#include "widgets/lists/ZListBox.h"
#include "widgets/lists/ZListItem.h"

namespace {

using platform::x11::X11HostWindow;
using platform::x11::X11Peer;

constexpr auto kLongest = std::chrono::seconds(10);

class ProductPresetDragOut : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = X11HostWindow::Open(nullptr, 1200, 800);
    peer_ = X11Peer::Open(nullptr);
    if (host_ == nullptr || peer_ == nullptr) GTEST_SKIP() << "no X display";
    product_ = producttest::StartProduct();
    ASSERT_NE(product_, nullptr);
    presets().DocumentsFolder = home_.Path();
    ASSERT_TRUE(product_->CreateEditor());
    editor_ = dynamic_cast<ZEmbeddedEditor*>(product_->GetPluginWindow());
    ASSERT_NE(editor_, nullptr);
    ASSERT_TRUE(editor_->Open(host_->Handle()));
  }
  void TearDown() override {
    if (product_ != nullptr) presets().DestroyPresetsWindow();
    if (editor_ != nullptr) editor_->Close();
    if (product_ != nullptr) product_->Uninitialize();
    peer_.reset();
  }
  ZPluginPresets& presets() { return product_->GetPresets(); }
  // The host's ticks until done() holds or the time is up.
  template <class Done>
  bool TickUntil(Done done) {
    return TickEditorUntil(*editor_, kLongest, done);
  }

  producttest::HeldLibraryModule library_;
  ZTempFolder home_;
  std::unique_ptr<X11HostWindow> host_;
  std::unique_ptr<X11Peer> peer_;
  std::unique_ptr<CustomPlugin> product_;
  ZEmbeddedEditor* editor_ = nullptr;
};

TEST_F(ProductPresetDragOut, AnotherProgramReceivesTheDraggedPresetsFile) {
  const std::string folder = presets().GetDataPath(ZString(), false).ToUtf8();
  ZTempFolder::PutAt(folder + "/one.preset", "<preset/>");
  presets().TogglePresetsWindow(editor_->Window(), ZString());
  ZPluginPresetsWindow* opened = presets().GetPresetsWindow();
  ASSERT_NE(opened, nullptr);
  const ZListBox& list = opened->GetPresetList();
  int32_t row = -1;
  for (int32_t i = 0; i < list.GetCount(); ++i)
    if (list.GetItem(i)->GetText() == ZString("one")) row = i;
  ASSERT_GE(row, 0);
  // Shown and laid out by the next ticks.
  ASSERT_TRUE(TickUntil(
      [&] { return opened->NativeRecord() != nullptr && !list.GetRowRect(row).IsEmpty(); }));
  const platform::WindowHandle handle = opened->NativeRecord()->handle;
  const ZRect r = list.GetRowRect(row);
  const ZPoint at{list.windowPosition.x + (r.x1 + r.x2) / 2,
                  list.windowPosition.y + (r.y1 + r.y2) / 2};
  const platform::WindowHandle target = peer_->ShowDropTarget({1000, 850, 1199, 1009}, true);

  host_->MovePointer(handle, at.x, at.y);
  host_->SendButton(handle, 1, at.x, at.y, true, 1000);
  host_->MovePointer(handle, at.x + 8, at.y);
  ASSERT_TRUE(TickUntil([] { return ZWindows::Instance()->dragSource != nullptr; }));
  host_->MovePointer(target, 50, 50);
  ASSERT_TRUE(TickUntil([&] { return peer_->DropTargetLog().entered == 1; }));
  host_->SendButton(handle, 1, at.x, at.y, false, 2000);
  ASSERT_TRUE(TickUntil([&] { return !peer_->DropTargetLog().dropped.empty(); }));
  const std::string dropped = peer_->DropTargetLog().dropped.front();
  EXPECT_EQ(platform::x11::LocalFilePaths({dropped.begin(), dropped.end()}),
            std::vector<std::string>{folder + "/one.preset"});
  EXPECT_EQ(ZTempFolder::GetAt(folder + "/one.preset"), "<preset/>");
}

}  // namespace
