// Lists: rebuilding the rows of a tree of 10,000 open items (100 top-level items of 100
// children each, root hidden), and sizing a popup menu of 500 items with the bundled face on a
// 1920 x 1080 work area.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "draw/ZFont.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "tests/draw/ZBundledFace.h"
#include "widgets/lists/ZTreeControl.h"
#include "widgets/menus/ZMenu.h"

namespace {

struct FontLibrary {
  FontLibrary() { ZFont::AddLibraryRef(); }
  ~FontLibrary() { ZFont::ReleaseLibraryRef(); }
};

void TreeRebuildRows(benchmark::State& state) {
  const FontLibrary library;
  ZStyle style;
  LoadBundledFace(style.fonts[0], 12);
  ZTreeControl tree(nullptr, ZString("Tree"));
  tree.ownStyle = &style;
  tree.clientRect = ZRect{0, 0, 299, 399};
  tree.SetTreeFlag(ZTreeControl::kShowRoot, false);
  auto* root = new ZTreeItem();
  for (int32_t i = 0; i < 100; ++i) {
    ZTreeItem& branch = root->AddChild(std::make_unique<ZTreeItem>());
    branch.caption.SetText(ZString("Branch"));
    for (int32_t j = 0; j < 99; ++j) {
      branch.AddChild(std::make_unique<ZTreeItem>()).caption.SetText(ZString("Leaf"));
    }
  }
  tree.SetRootItem(root);
  for (auto _ : state) {
    tree.RebuildRows();
    benchmark::DoNotOptimize(tree.Rows().data());
  }
  state.counters["rows"] = static_cast<double>(tree.Rows().size());
}
BENCHMARK(TreeRebuildRows)->Unit(benchmark::kMicrosecond);

void MenuSize500(benchmark::State& state) {
  const FontLibrary library;
  ZFakeWindowServices fake;
  const ZRect screen{0, 0, 1919, 1079};
  fake.SetMonitors({{screen, screen, 96}});
  ZWindowSystem system(fake);
  system.Initialize();
  ZWindows windows(system);
  ZStyle style;
  LoadBundledFace(style.fonts[0], 12);
  ZMenu menu(nullptr);
  menu.ownStyle = &style;
  for (int32_t i = 0; i < 500; ++i) {
    ZString text("Preset ");
    text.Append(ZString::FromInteger(i, 10, 0, u'0'));
    menu.AddItem(ZCaptionRef::FromString(text, 0x10), i);
  }
  for (auto _ : state) benchmark::DoNotOptimize(menu.GetMinimalClientSize());
  state.counters["columns"] = menu.columns;
}
BENCHMARK(MenuSize500)->Unit(benchmark::kMicrosecond);

}  // namespace
