// The product's Rack window on a real X server, on a desktop at 1x and at 2x (Xft.dpi 96 and
// 192), driven as a user drives it: the editor's "RACK" button opens it, a click on the first
// module of each kind of the default rack in its tree shows that module's panel, and a click
// on the first modulator's shape "Presets" button (scrolled into view where the panel is taller
// than the screen) opens the shape's Presets window. The server shows each as the window painted
// it (its colours pixel for pixel), and painted: a panel not one colour; the Presets window is
// its reviewed picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "draw/ZBitmap.h"
#include "editor/ZPluginEditorWindow.h"
#include "editor/rack/ZModulatorShapeDisplay.h"
#include "editor/rack/ZModulePanel.h"
#include "editor/rack/ZRackPanelArea.h"
#include "editor/rack/ZRackTree.h"
#include "editor/rack/ZRackTreeItem.h"
#include "editor/rack/ZRackWindow.h"
#include "gui/ZControlFlags.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "modulation/ZSignalGenerator.h"
#include "platform/x11/X11HostWindow.h"
#include "platform/x11/X11Peer.h"
#include "plugin/containers/ZModuleRecord.h"
#include "plugin/presets/ZPresetManager.h"
#include "product/CustomPlugin.h"
#include "tests/ZGoldenImage.h"
#include "tests/product/ZFindShown.h"
#include "tests/product/ZProductTestDocuments.h"
#include "tests/product/x11/ZEditorTicks.h"
#include "tests/product/x11/ZOpenProductEditor.h"
#include "views/shapes/ZSignalGeneratorEditor.h"
#include "widgets/controls/ZScrollBar.h"

namespace {

using platform::x11::X11HostWindow;
using platform::x11::X11Peer;

constexpr auto kLongest = std::chrono::seconds(20);
// The "RACK" button's middle on the first face at 1x.
constexpr ZPoint kRackButton{342, 17};

// The first rack item of each module kind and the first modulator, depth first.
void CollectKinds(ZRackTreeItem& item, std::set<std::string>& kinds,
                  std::vector<ZRackTreeItem*>& out) {
  std::string kind;
  if (item.Modulator() != nullptr)
    kind = "modulator";
  else if (item.Record() != nullptr)
    kind = item.Record()->Name.ToUtf8();
  if (!kind.empty() && kinds.insert(kind).second) out.push_back(&item);
  for (int32_t i = 0; i < item.ChildCount(); ++i)
    CollectKinds(static_cast<ZRackTreeItem&>(*item.GetChild(i)), kinds, out);
}

// The rack's first item of each kind, as CollectKinds finds them.
std::vector<ZRackTreeItem*> KindItems(ZRackWindow& rack) {
  std::set<std::string> kinds;
  std::vector<ZRackTreeItem*> items;
  CollectKinds(rack.RootItem(), kinds, items);
  return items;
}

// The process's windows draw with the software drawer while it lives; the GPU setting in force
// before comes back after it ("GPU.xml" is not written).
class SoftwareDrawing {
 public:
  explicit SoftwareDrawing(ZWindowSystem& system)
      : system_(system), enable_(system.Settings().gpuEnable) {
    if (enable_ == nullptr) return;
    kept_ = enable_->exchange(0);
    system_.ApplyDrawerSetting();
  }
  ~SoftwareDrawing() {
    if (enable_ == nullptr) return;
    enable_->store(kept_);
    system_.ApplyDrawerSetting();
  }
  SoftwareDrawing(const SoftwareDrawing&) = delete;
  SoftwareDrawing& operator=(const SoftwareDrawing&) = delete;

 private:
  ZWindowSystem& system_;
  std::atomic<int32_t>* enable_;
  int32_t kept_ = 0;
};

// The product's editor in a host's window on a desktop at the scale.
class ProductRackOnDesktop : public ::testing::Test {
 protected:
  explicit ProductRackOnDesktop(int32_t scale = 1) : scale_(scale) {}
  void SetUp() override {
    peer_ = X11Peer::Open(nullptr);
    host_ = X11HostWindow::Open(nullptr, 2400, 1600);
    if (host_ == nullptr || peer_ == nullptr) GTEST_SKIP() << "no X display";
    if (scale_ != 1)
      peer_->SetDesktopResources("Xft.dpi:\t" + std::to_string(96 * scale_) + "\n");
    editor_ = OpenProductEditor(product_, host_->Handle());
    ASSERT_NE(editor_, nullptr);
  }
  void TearDown() override {
    if (editor_ != nullptr) editor_->Close();
    if (product_ != nullptr) product_->Uninitialize();
    if (peer_ != nullptr) peer_->SetDesktopResources("");
  }
  // A click of the left button at a point of a window, as the server delivers a user's.
  void Click(platform::WindowHandle window, ZPoint at) {
    host_->SendButton(window, 1, at.x, at.y, true, clickTime_);
    host_->SendButton(window, 1, at.x, at.y, false, clickTime_ + 50);
    clickTime_ += 1000;
    host_->Sync();
  }
  static platform::WindowHandle Handle(const ZControl& window) {
    return window.NativeRecord() != nullptr ? window.NativeRecord()->handle : 0;
  }
  // Whether the server shows the window as it paints itself now; the pixels it shows.
  bool ShownAsPainted(ZControl& window, std::vector<uint32_t>& shown) {
    ZBitmap painted;
    if (!window.TakeScreenshot(painted)) return false;
    shown = host_->ReadPixels(Handle(window), {0, 0, painted.Width() - 1, painted.Height() - 1});
    if (shown.size() != size_t(painted.Width()) * size_t(painted.Height())) return false;
    for (size_t i = 0; i < shown.size(); ++i) {
      if ((shown[i] & 0xFFFFFFu) != (painted.Pixels()[i] & 0xFFFFFFu)) return false;
    }
    return true;
  }
  // The host's ticks until the server shows the window as it paints itself.
  void ExpectShownAsPainted(ZControl& window, std::vector<uint32_t>& shown) {
    EXPECT_TRUE(TickEditorUntil(*editor_, kLongest, [&] { return ShownAsPainted(window, shown); }))
        << "the server does not show \"" << window.titleText.ToUtf8() << "\" as it painted it";
  }
  ZPluginEditorWindow& Root() { return static_cast<ZPluginEditorWindow&>(editor_->Window()); }
  ZRackWindow* OpenRack() {
    Click(Handle(Root()), {kRackButton.x * scale_, kRackButton.y * scale_});
    ZRackWindow* rack = nullptr;
    TickEditorUntil(*editor_, kLongest, [&] {
      rack = Root().GetRackWindow();
      return rack != nullptr && Handle(*rack) != 0 && rack->HasFlag(ZControlFlag::Visible);
    });
    return rack;
  }
  // A click on the item's caption in the rack's tree; true once its panel shows.
  bool ClickInTree(ZRackWindow& rack, ZRackTreeItem& item) {
    ZRackTree& tree = rack.Tree();
    // Its branch opened, then scrolled into view, as a user brings a row into view.
    for (int pass = 0; pass < 2; ++pass) {
      tree.ScrollToItem(&item);
      editor_->Tick();
    }
    const int32_t row = tree.RowOf(&item);
    if (row < 0) return false;
    const ZRect rect = tree.RowRect(row);
    Click(Handle(rack), {tree.windowPosition.x + tree.CaptionLeft(item) + 4,
                         tree.windowPosition.y + (rect.y1 + rect.y2) / 2});
    return TickEditorUntil(*editor_, kLongest,
                           [&] { return rack.Selected() == &item && rack.Panel() != nullptr; });
  }

  producttest::HeldLibraryModule library_;
  std::unique_ptr<X11Peer> peer_;
  std::unique_ptr<X11HostWindow> host_;
  std::unique_ptr<CustomPlugin> product_;
  const int32_t scale_;
  ZEmbeddedEditor* editor_ = nullptr;
  uint64_t clickTime_ = 1000;
};

class ProductRackWindowShown : public ProductRackOnDesktop,
                               public ::testing::WithParamInterface<int32_t> {
 protected:
  ProductRackWindowShown() : ProductRackOnDesktop(GetParam()) {}
};

TEST_P(ProductRackWindowShown, EachModuleKindsPanelIsShownPainted) {
  ZRackWindow* rack = OpenRack();
  ASSERT_NE(rack, nullptr) << "the RACK button opened no window";
  const std::vector<ZRackTreeItem*> items = KindItems(*rack);
  EXPECT_GT(items.size(), 5u);
  for (ZRackTreeItem* item : items) {
    SCOPED_TRACE(item->CaptionText().ToUtf8());
    ASSERT_TRUE(ClickInTree(*rack, *item)) << "the click showed no panel of its own";
    std::vector<uint32_t> shown;
    ExpectShownAsPainted(*rack, shown);
    const ZControl& panel = *rack->Panel();
    const int32_t width = rack->size.x;
    const int32_t x2 = std::min(panel.windowPosition.x + panel.size.x, width);
    const int32_t y2 = std::min(panel.windowPosition.y + panel.size.y, rack->size.y);
    bool varied = false;
    const uint32_t first = shown.empty() ? 0 : shown[size_t(panel.windowPosition.y) * size_t(width) +
                                                     size_t(panel.windowPosition.x)];
    for (int32_t y = panel.windowPosition.y; y < y2 && !varied && !shown.empty(); ++y) {
      for (int32_t x = panel.windowPosition.x; x < x2 && !varied; ++x)
        varied = shown[size_t(y) * size_t(width) + size_t(x)] != first;
    }
    EXPECT_TRUE(varied) << "the panel is one colour";
  }
  rack->SetFlag(ZControlFlag::AutoSaveState, false);
  rack->Close();
}

// The shape's Presets window is the picture the fake window system's tests review: the windows
// draw with the software drawer, as those pictures are drawn (the OpenGL drawer blends the
// style's images with a rounding of its own).
TEST_P(ProductRackWindowShown, TheFirstModulatorsShapePresetsWindowIsShownPainted) {
  const SoftwareDrawing software(Root().NativeRecord()->system);
  ZRackWindow* rack = OpenRack();
  ASSERT_NE(rack, nullptr) << "the RACK button opened no window";
  const std::vector<ZRackTreeItem*> items = KindItems(*rack);
  ZRackTreeItem* modulator = nullptr;
  for (ZRackTreeItem* item : items)
    if (modulator == nullptr && item->Modulator() != nullptr) modulator = item;
  ASSERT_NE(modulator, nullptr);
  ASSERT_TRUE(ClickInTree(*rack, *modulator));
  // The panel builds its displays over the next ticks.
  ZSignalGeneratorEditor* shape = nullptr;
  TickEditorUntil(*editor_, kLongest, [&] {
    for (const auto& display : rack->Panel()->Displays())
      if (auto* found = dynamic_cast<ZModulatorShapeDisplay*>(display.get()))
        shape = &found->Editor();
    return shape != nullptr;
  });
  ASSERT_NE(shape, nullptr);
  ZControl* button = FindShown(*shape, ZString("Presets"));
  ASSERT_NE(button, nullptr);
  // Below the screen at 2x: scrolled into view, as a user scrolls the panel to it.
  ZRackPanelArea& area = rack->PanelArea();
  const ZPoint from{button->windowPosition.x - area.content->windowPosition.x,
                    button->windowPosition.y - area.content->windowPosition.y};
  area.verticalBar->ScrollIntoView(from.y, from.y + button->size.y, true);
  area.horizontalBar->ScrollIntoView(from.x, from.x + button->size.x, true);
  editor_->Tick();
  ASSERT_LE(button->windowPosition.y + button->size.y, rack->size.y);
  ASSERT_LE(button->windowPosition.x + button->size.x, rack->size.x);
  Click(Handle(*rack), {button->windowPosition.x + button->size.x / 2,
                        button->windowPosition.y + button->size.y / 2});
  ZPresetManager& presets = shape->Generator().GetPresetManager();
  ZControl* window = nullptr;
  TickEditorUntil(*editor_, kLongest, [&] {
    window = presets.GetPresetsWindow();
    return window != nullptr && Handle(*window) != 0;
  });
  ASSERT_NE(window, nullptr) << "the shape's \"Presets\" button opened no window";
  std::vector<uint32_t> shown;
  ExpectShownAsPainted(*window, shown);
  ZBitmap picture(ZSize{window->size.x, window->size.y});
  if (shown.size() == size_t(window->size.x) * size_t(window->size.y))
    std::copy(shown.begin(), shown.end(), picture.Pixels());
  ExpectGoldenImage(picture, "window-presets-" + std::to_string(scale_) + "x", "editor/windows");
  window->SetFlag(ZControlFlag::AutoSaveState, false);
  presets.DeletePresetsWindow();
  rack->SetFlag(ZControlFlag::AutoSaveState, false);
  rack->Close();
}

INSTANTIATE_TEST_SUITE_P(Desktops, ProductRackWindowShown, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return std::to_string(info.param) + "x";
                         });

}  // namespace
