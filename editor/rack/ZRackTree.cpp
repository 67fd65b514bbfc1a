#include "editor/rack/ZRackTree.h"

#include <algorithm>
#include <memory>

#include "gui/ZControlDrawer.h"
#include "values/ZCaption.h"

namespace {

// The widest caption extent of the item and every item below it; the root counts only when
// the tree shows it.
int32_t WidestExtent(ZRackTree& tree, ZTreeItem& item, ZDrawer& drawer, bool counted) {
  int32_t widest = counted ? tree.CaptionExtent(item, drawer) : 0;
  for (int32_t i = 0; i < item.ChildCount(); ++i)
    widest = std::max(widest, WidestExtent(tree, *item.GetChild(i), drawer, true));
  return widest;
}

}  // namespace

ZPoint ZRackTree::GetMinimalClientSize() {
  ZPoint minimal = ZTreeControl::GetMinimalClientSize();
  ZTreeItem* root = GetRootItem();
  if (root == nullptr) return minimal;
  const std::unique_ptr<ZControlDrawer> drawer = ZControlDrawer::ForMeasuring(*this);
  if (drawer == nullptr) return minimal;
  // A row paints its caption up to 2 pixels short of the client area's right edge.
  constexpr int32_t kRowEndMargin = 2;
  const int32_t widest = WidestExtent(*this, *root, *drawer, HasTreeFlag(kShowRoot));
  minimal.x = std::max(minimal.x, widest + kRowEndMargin);
  return minimal;
}

int32_t ZRackTree::CaptionExtent(ZTreeItem& item, ZDrawer& drawer) {
  int32_t width = 0;
  int32_t height = 0;
  ZCaption::MeasureSize(GetItemCaption(item), drawer, width, height);
  return CaptionLeft(item) - clientRect.x1 + width;
}
