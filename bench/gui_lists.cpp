// Lists: rebuilding the rows of a tree of 10,000 open items (100 top-level items of 100
// children each, root hidden), sizing a popup menu of 500 items with the bundled face on a
// 1920 x 1080 work area, and the layout update and one full paint of a list box of 10,000 text
// rows with a fixed item height (arg 1) and with measured rows (arg 0).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "tests/draw/ZBundledFace.h"
#include "widgets/lists/ZListBox.h"
#include "widgets/lists/ZTextListItem.h"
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

struct TextList {
  explicit TextList(bool fixedHeight) {
    LoadBundledFace(style.fonts[0], 12);
    auto* items = new ZListItemArray(true);
    for (int32_t i = 0; i < 10000; ++i) {
      ZString text("Preset ");
      text.Append(ZString::FromInteger(i, 10, 0, u'0'));
      items->Append(new ZTextListItem(text));
    }
    list = std::make_unique<ZListBox>(nullptr, ZString("List"), items, true);
    list->ownStyle = &style;
    list->clientRect = ZRect{0, 0, 299, 399};
    list->visibleRect = list->clientRect;
    if (fixedHeight) list->itemHeight = 16;
    list->Actualise();
  }
  const FontLibrary library;
  ZStyle style;
  std::unique_ptr<ZListBox> list;
};

void ListBoxActualise10000(benchmark::State& state) {
  TextList text(state.range(0) != 0);
  for (auto _ : state) {
    text.list->Actualise();
    benchmark::DoNotOptimize(text.list->rowHeight);
  }
}
BENCHMARK(ListBoxActualise10000)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void ListBoxPaint10000(benchmark::State& state) {
  TextList text(state.range(0) != 0);
  ZBitmap target(ZSize{300, 400});
  for (auto _ : state) {
    ZDrawerToZBitmap drawer(&target, &text.style, text.list.get(), 1);
    text.list->Paint(drawer);
    benchmark::DoNotOptimize(target.Pixels());
  }
}
BENCHMARK(ListBoxPaint10000)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
