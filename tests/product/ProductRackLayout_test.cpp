// The product's Rack window lays out by its tree and its size alone: after a user has clicked
// through every panel, the panel now shown sits exactly as in a Rack made fresh at the same
// size (and with the same split between the tree and the panel, which the user may drag), at
// the desktop's scales, on a screen that holds the window and on one that cuts it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "editor/rack/ZModulePanel.h"
#include "editor/rack/ZRackTreeItem.h"
#include "editor/rack/ZRackWindow.h"
#include "gui/ZControlFlags.h"
#include "io/ZXMLItem.h"
#include "modules/equalizer/ZDynamicEq.h"
#include "tests/product/ZProductOnAScreen.h"
#include "widgets/controls/ZSplitter.h"

namespace {

std::string LayoutText(ZPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
std::string LayoutText(const ZRect& r) {
  return LayoutText(ZPoint{r.x1, r.y1}) + "-" + LayoutText(ZPoint{r.x2, r.y2});
}

// One line a shown control: its path of kinds and names, where it lies, how large it is and
// asks to be, and the rectangles its placement computed. Sorted, since the order in which
// siblings came (a caption bar is added when the style first decorates its control) is no
// part of the layout.
void LayoutDump(const ZControl& control, const std::string& path, std::vector<std::string>& lines) {
  const std::string at = path + "/" + typeid(control).name() + ":" + control.id.ToUtf8();
  lines.push_back(at + " at " + LayoutText(control.windowPosition) + " size " +
                  LayoutText(control.OccupiedSize()) + " min " + LayoutText(control.minimalSize) +
                  " client " + LayoutText(control.clientRect) + " visible " +
                  LayoutText(control.visibleRect));
  for (const ZControl* child : control.children) {
    if (child->IsVisibleInTree()) LayoutDump(*child, at, lines);
  }
}

std::vector<std::string> LayoutDump(const ZControl& window) {
  std::vector<std::string> lines;
  LayoutDump(window, "", lines);
  std::sort(lines.begin(), lines.end());
  return lines;
}

void CollectItems(ZRackTreeItem& item, std::vector<ZRackTreeItem*>& items) {
  items.push_back(&item);
  for (int32_t i = 0; i < item.ChildCount(); ++i)
    CollectItems(static_cast<ZRackTreeItem&>(*item.GetChild(i)), items);
}

class ProductRackLayout : public ZProductOnAScreen {
 protected:
  // The split between the tree and the panel.
  struct Split {
    std::vector<ZSplitter::Size> columns, rows;
  };
  static ZSplitter& Splitter(ZRackWindow& rack) {
    for (ZControl* child : rack.children) {
      if (auto* splitter = dynamic_cast<ZSplitter*>(child)) return *splitter;
    }
    throw std::logic_error("the Rack has no splitter");
  }
  static Split SplitOf(ZRackWindow& rack) {
    return {Splitter(rack).columnSizes, Splitter(rack).rowSizes};
  }

  // A Rack window of the editor's, as its "RACK" button makes one, shown at its size or at the
  // size and split given; it keeps no window state of its own.
  std::unique_ptr<ZRackWindow> Open(ZPoint size = {}, const Split* split = nullptr) {
    auto rack = std::make_unique<ZRackWindow>(nullptr, root_->Plugin(), state_, root_);
    rack->SetFlag(ZControlFlag::AutoSaveState, false);
    rack->size = size;
    if (split != nullptr) {
      Splitter(*rack).columnSizes = split->columns;
      Splitter(*rack).rowSizes = split->rows;
    }
    rack->ShowWindow();
    return rack;
  }

  ZXMLItem state_{ZString("Rack")};
};

TEST_P(ProductRackLayout, APanelShownAfterTheOthersLiesAsInARackOpenedOnIt) {
  std::unique_ptr<ZRackWindow> rack = Open();
  std::vector<ZRackTreeItem*> items;
  // Every panel in turn, as a user clicks down the tree (the items of the Rack now open).
  const auto walk = [&] {
    items.clear();
    CollectItems(rack->RootItem(), items);
    for (ZRackTreeItem* item : items) {
      rack->Select(item);
      rack->Tick();
    }
  };
  walk();
  const auto first = [&](auto test) {
    return size_t(std::find_if(items.begin(), items.end(), test) - items.begin());
  };
  // The panels the comparison ends on: the root's, the first equaliser's (a graph with its own
  // bars), and the first modulator's (tabs over sections, the tallest).
  const size_t ends[] = {
      0, first([](ZRackTreeItem* item) {
        return item->Modulator() == nullptr &&
               dynamic_cast<ZDynamicEq*>(&item->Plugin()) != nullptr;
      }),
      first([](ZRackTreeItem* item) { return item->Modulator() != nullptr; })};
  for (const size_t end : ends) {
    ASSERT_LT(end, items.size());
    SCOPED_TRACE(items[end]->CaptionText().ToUtf8());
    rack->Select(items[end]);
    rack->Tick();
    ASSERT_NE(rack->Panel(), nullptr);
    const std::vector<std::string> walked = LayoutDump(*rack);
    const ZPoint size = rack->size;
    const Split split = SplitOf(*rack);
    rack->Close();  // the selection into the state the fresh one opens on
    rack.reset();
    rack = Open(size, &split);
    ASSERT_NE(rack->Panel(), nullptr);
    const std::vector<std::string> fresh = LayoutDump(*rack);
    ASSERT_EQ(walked.size(), fresh.size());
    int32_t differing = 0;
    for (size_t i = 0; i < fresh.size(); ++i) {
      if (walked[i] == fresh[i]) continue;
      if (++differing <= 3) ADD_FAILURE() << "walked " << walked[i] << "\nfresh  " << fresh[i];
    }
    EXPECT_EQ(differing, 0) << "of " << fresh.size() << " controls";
    walk();  // the next panel comes after this one's history again
  }
  rack->Close();
}

// Screens that hold the window at 1x and 2x, and one that cuts it at 2x.
constexpr ZScreenSize kLayoutScreens[] = {{1, 1920, 1080}, {2, 3840, 2160}, {2, 1280, 1024}};
INSTANTIATE_TEST_SUITE_P(Screens, ProductRackLayout, ::testing::ValuesIn(kLayoutScreens),
                         [](const ::testing::TestParamInfo<ZScreenSize>& info) {
                           return std::to_string(info.param.scale) + "x" +
                                  std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
