// Every window the product's face opens, as a user sees it over the editor in a host's window at
// 1x and 2x: the reviewed picture, pixel for pixel, and each of its standard controls painted.
// After an intended change, regenerate with LOWDRIFT_REGENERATE_GOLDEN=1 (tests/ZGoldenImage.h)
// and look at every picture that changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "editor/ZEditorWindowShots.h"
#include "editor/presets/ZPluginPresetButton.h"
#include "editor/presets/ZPluginPresets.h"
#include "editor/presets/ZPluginPresetsWindow.h"
#include "editor/rack/ZModulePanel.h"
#include "editor/rack/ZRackTree.h"
#include "editor/rack/ZRackTreeItem.h"
#include "editor/rack/ZRackWindow.h"
#include "gui/ZControl.h"
#include "gui/ZControlDrawer.h"
#include "gui/ZControlFlags.h"
#include "plugin/containers/ZModuleRecord.h"
#include "plugin/containers/ZModuleTypeEntry.h"
#include "tests/ZBaselineKernels.h"
#include "tests/ZGoldenImage.h"
#include "tests/product/ZHostedProductEditor.h"
#include "widgets/styles/ZCaptionBar.h"

namespace {

constexpr const char* kPictures = "editor/windows";

// Whether a control is one the style paints as a standard control (buttons to menu bars).
bool IsStandardControl(const ZControl& control) {
  return control.controlType >= ZControl::kButton && control.controlType <= ZControl::kMenuBar;
}

// The control's area of the window's picture, clipped to the picture.
struct Area {
  Area(const ZControl& control, const ZBitmap& shot)
      : x1(std::max(control.windowPosition.x, 0)),
        y1(std::max(control.windowPosition.y, 0)),
        x2(std::min(control.windowPosition.x + control.size.x, shot.Width())),
        y2(std::min(control.windowPosition.y + control.size.y, shot.Height())) {}
  bool Holds(int32_t least) const noexcept { return x2 - x1 > least && y2 - y1 > least; }
  static uint32_t Pixel(const ZBitmap& shot, int32_t x, int32_t y) {
    return shot.Pixels()[size_t(y) * size_t(shot.Width()) + size_t(x)] & 0xFFFFFFu;
  }
  // Whether some pixel meets the test.
  template <class Test>
  bool Any(const ZBitmap& shot, Test test) const {
    for (int32_t y = y1; y < y2; ++y) {
      for (int32_t x = x1; x < x2; ++x)
        if (test(Pixel(shot, x, y))) return true;
    }
    return false;
  }
  int32_t x1, y1, x2, y2;
};

// The control's area of the window's picture holds more than one colour and is not all black:
// the style painted it; a caption title shows light on its dark bar and has room for its text.
// Then the same for every visible control below it.
void ExpectStandardControlsPainted(const ZControl& control, const ZBitmap& shot, int32_t& seen) {
  const Area area(control, shot);
  if (IsStandardControl(control) && area.Holds(2)) {
    ++seen;
    const uint32_t first = Area::Pixel(shot, area.x1, area.y1);
    const bool varied = area.Any(shot, [first](uint32_t pixel) { return pixel != first; });
    const bool lit = area.Any(shot, [](uint32_t pixel) { return pixel != 0; });
    EXPECT_TRUE(varied && lit) << "\"" << control.id.ToUtf8() << "\" (type " << control.controlType
                               << ") at " << area.x1 << "," << area.y1 << " is blank";
  }
  const auto* decoration =
      static_cast<ZCaptionDecoration*>(control.extensions.GetOwned(ZControl::kStyleDecorationTag));
  if (decoration != nullptr && !control.titleText.IsEmpty() && decoration->bar->IsVisibleInTree()) {
    const Area title(*decoration->bar->titleArea, shot);
    const auto light = [](uint32_t pixel) {
      return std::max({pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF}) >= 0xC0;
    };
    EXPECT_TRUE(!title.Holds(8) || title.Any(shot, light))
        << "the caption \"" << control.titleText.ToUtf8() << "\" is dark";
    ZCaptionTitleArea& titleArea = *decoration->bar->titleArea;
    EXPECT_GE(titleArea.size.x, titleArea.GetMinimalClientSize().x)
        << "the caption \"" << control.titleText.ToUtf8() << "\" is cut";
  }
  for (const ZControl* child : control.children) {
    if (child->IsVisibleInTree()) ExpectStandardControlsPainted(*child, shot, seen);
  }
}

// The picture is the reviewed one and every standard control of the window is painted.
void ExpectWindowPicture(const ZControl& window, const ZBitmap& shot, const std::string& name) {
  SCOPED_TRACE(name);
  int32_t seen = 0;
  ExpectStandardControlsPainted(window, shot, seen);
  EXPECT_GT(seen, 0) << "the window shows no standard control";
  ExpectGoldenImage(shot, name, kPictures);
}

// The module panel's part of the rack's picture, down to the end of its lowest child: the rack's
// tree and the empty rest are in the rack's own picture.
ZBitmap PanelPicture(const ZBitmap& shot, const ZControl& panel) {
  const ZPoint at = panel.windowPosition;
  const ZPoint extent = panel.OccupiedSize();
  int32_t bottom = at.y;
  for (const ZControl* child : panel.children) {
    if (child->IsVisibleInTree())
      bottom = std::max(bottom, child->windowPosition.y + child->OccupiedSize().y);
  }
  const int32_t w = std::min(extent.x, shot.Width() - at.x);
  const int32_t h = std::min({bottom - at.y, extent.y, shot.Height() - at.y});
  ZBitmap part(ZSize{w, h});
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* row = shot.Pixels() + size_t(at.y + y) * size_t(shot.Width()) + size_t(at.x);
    std::copy(row, row + w, part.Pixels() + size_t(y) * size_t(w));
  }
  return part;
}

class ProductEditorWindowPictures : public ZHostedProductEditor,
                                    public ::testing::WithParamInterface<int32_t> {
 protected:
  // The editor and every window it opens on a screen of 96 dpi times the scale.
  void SetUp() override {
    const int32_t scale = GetParam();
    fake_ = std::make_shared<ZFakeWindowServices>();
    fake_->SetMonitors({{{0, 0, 1919 * scale, 1079 * scale}, {0, 0, 1919 * scale, 1039 * scale},
                         uint32_t(96 * scale)}});
    platform_ = std::make_shared<ZGuiPlatform>(fake_);
    ZHostedProductEditor::SetUp();
    ForgetWindowStates();
  }
  // A window opens at the size an earlier test of this process saved for it: the pictures are
  // of windows at their own size.
  void ForgetWindowStates() const {
    const std::filesystem::path folder =
        std::filesystem::path(root_->GetStateFilePath().ToUtf8()).parent_path();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::string file = entry.path().filename().string();
      if (file.starts_with("Window_") && file.ends_with(".winstate"))
        std::filesystem::remove(entry.path(), error);
    }
  }
  std::string Name(const std::string& window) const {
    return "window-" + window + "-" + std::to_string(GetParam()) + "x";
  }

 private:
  // The panels' curves are computed by the vector kernels: the pictures hold on any processor.
  const ZBaselineKernels baseline_;
};

TEST_P(ProductEditorWindowPictures, EachWindowTheFaceOpensIsPainted) {
  for (const std::string& window : EditorWindowNames()) {
    ZBitmap shot;
    bool seen = false;
    try {
      CaptureEditorWindow(*root_, ZString::FromUtf8(window), shot,
                          [&](ZControl& opened, const ZBitmap& picture) {
                            seen = true;
                            ExpectWindowPicture(opened, picture, Name(window));
                          });
    } catch (const ZException& error) {
      ADD_FAILURE() << window << ": " << error.GetMessage().ToUtf8();
    }
    EXPECT_TRUE(seen) << window;
  }
}

using KindItems = std::vector<std::pair<std::string, ZRackTreeItem*>>;

// The first rack item of each module kind, and the first modulator, in depth-first order.
void CollectKinds(ZRackTreeItem& item, std::set<std::string>& kinds, KindItems& out) {
  std::string kind;
  if (item.Modulator() != nullptr)
    kind = "modulator";
  else if (item.Record() != nullptr)
    kind = item.Record()->Name.ToUtf8();
  if (!kind.empty() && kinds.insert(kind).second) out.emplace_back(kind, &item);
  for (int32_t i = 0; i < item.ChildCount(); ++i)
    CollectKinds(static_cast<ZRackTreeItem&>(*item.GetChild(i)), kinds, out);
}

TEST_P(ProductEditorWindowPictures, TheRackShowsAPanelOfEachModuleKind) {
  root_->OpenRackWindow();
  ZRackWindow& rack = *root_->GetRackWindow();
  std::set<std::string> kinds;
  KindItems items;
  CollectKinds(rack.RootItem(), kinds, items);
  EXPECT_GT(items.size(), 5u);
  for (const auto& [kind, item] : items) {
    rack.Select(item);
    rack.Tick();
    ZBitmap shot;
    ASSERT_TRUE(rack.TakeScreenshot(shot)) << kind;
    std::string file = kind;
    std::replace(file.begin(), file.end(), ' ', '-');
    SCOPED_TRACE(kind);
    int32_t seen = 0;
    ExpectStandardControlsPainted(rack, shot, seen);
    ASSERT_NE(rack.Panel(), nullptr);
    ExpectGoldenImage(PanelPicture(shot, *rack.Panel()), Name("rack-" + file), kPictures);
  }
  rack.SetFlag(ZControlFlag::AutoSaveState, false);
  rack.Close();
}

// The module item deepest in the rack, the first of its depth.
ZRackTreeItem* DeepestModule(ZRackTreeItem& item, int32_t depth, int32_t& deepest) {
  ZRackTreeItem* found = nullptr;
  if (item.Record() != nullptr && item.Modulator() == nullptr && depth > deepest) {
    found = &item;
    deepest = depth;
  }
  for (int32_t i = 0; i < item.ChildCount(); ++i) {
    auto& child = static_cast<ZRackTreeItem&>(*item.GetChild(i));
    if (ZRackTreeItem* below = DeepestModule(child, depth + 1, deepest)) found = below;
  }
  return found;
}

// Every item's caption, at its level, ends inside the tree's rows, which end 2 pixels short
// of the client area's right edge.
void ExpectCaptionsWhole(ZRackTree& tree, ZTreeItem& item, ZDrawer& drawer) {
  const int32_t rowWidth = tree.clientRect.x2 - tree.clientRect.x1 + 1 - 2;
  const int32_t extent = tree.CaptionExtent(item, drawer);
  EXPECT_LE(extent, rowWidth) << "\"" << tree.GetItemCaption(item).GetText().ToUtf8()
                              << "\" is cut";
  for (int32_t i = 0; i < item.ChildCount(); ++i)
    ExpectCaptionsWhole(tree, *item.GetChild(i), drawer);
}

// The rack's tree shows the name of every module whole, those of the default rack and, on the
// deepest module of the rack, every name a module of the product's types gets.
TEST_P(ProductEditorWindowPictures, TheRackTreeShowsEveryModuleNameWhole) {
  root_->OpenRackWindow();
  ZRackWindow& rack = *root_->GetRackWindow();
  ZRackTree& tree = rack.Tree();
  tree.SetOpenRecursive(rack.RootItem(), true, true);
  const std::unique_ptr<ZControlDrawer> drawer = ZControlDrawer::ForMeasuring(tree);
  ASSERT_NE(drawer, nullptr);
  ExpectCaptionsWhole(tree, rack.RootItem(), *drawer);
  int32_t depth = 0;
  ZRackTreeItem* deepest = DeepestModule(rack.RootItem(), 0, depth);
  ASSERT_NE(deepest, nullptr);
  EXPECT_GE(depth, 3);
  rack.Select(deepest);
  ASSERT_FALSE(product_->ModuleTypes.empty());
  for (const std::unique_ptr<ZModuleTypeEntry>& type : product_->ModuleTypes) {
    // New modules are numbered from 1: two digits are what a large rack reaches.
    const ZString name = ZString::FromUtf8(type->DefaultInstanceName.ToUtf8() + " 10");
    SCOPED_TRACE(name.ToUtf8());
    ASSERT_TRUE(rack.RenameSelected(name));
    rack.Tick();
    ExpectCaptionsWhole(tree, rack.RootItem(), *drawer);
  }
  rack.SetFlag(ZControlFlag::AutoSaveState, false);
  rack.Close();
}

// The presets window of every preset scope but the whole plug-in's ("plugin-presets" above),
// opened by the scope's preset button.
TEST_P(ProductEditorWindowPictures, ThePresetsWindowOfEachScopeIsPainted) {
  std::set<std::string> scopes;
  for (const ZPluginEditorWindow::Placement& placement : root_->placements) {
    auto* button = dynamic_cast<ZPluginPresetButton*>(placement.control);
    if (button == nullptr || button->presetId.IsEmpty()) continue;
    const std::string scope = button->presetId.ToUtf8();
    if (!scopes.insert(scope).second) continue;
    button->RunPresetAction(0);
    ZPluginPresetsWindow* window = root_->presets->GetPresetsWindow();
    ASSERT_NE(window, nullptr) << scope;
    ZBitmap shot;
    ASSERT_TRUE(window->TakeScreenshot(shot)) << scope;
    ExpectWindowPicture(*window, shot, Name("plugin-presets-" + scope));
    root_->presets->DestroyPresetsWindow();
  }
  EXPECT_EQ(scopes.size(), 9u);
}

INSTANTIATE_TEST_SUITE_P(Scales, ProductEditorWindowPictures, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return std::to_string(info.param) + "x";
                         });

}  // namespace
