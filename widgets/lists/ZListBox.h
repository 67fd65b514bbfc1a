#pragma once

// ZListBox: a list of items from an item model, laid out row-major in one or more columns of
// one row height, with one current item. It paints the visible rows and selects by mouse and
// arrow keys; the popup menu builds on it.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>

#include "widgets/lists/ZListControl.h"
#include "widgets/lists/ZListItemModel.h"

class ZListBox : public ZListControl {
 public:
  // With ownsModel the list box deletes the model with itself.
  ZListBox(ZControl* parent, const ZString& id, ZListItemModel* model, bool ownsModel);
  ~ZListBox() override;

  ZListItemModel* GetModel() const noexcept { return model_; }
  int32_t GetCount() const noexcept { return model_ != nullptr ? model_->GetCount() : 0; }
  // Null outside the items.
  ZListItem* GetItem(int32_t index) const noexcept;
  // -1 when nothing is selected.
  int32_t GetCurrentIndex() const noexcept { return currentIndex_; }
  // Makes the index (or -1) current; a change with notify posts the changed event.
  void SelectItem(int32_t index, bool notify);

  // The row height and the column width from the client width and the columns.
  virtual void UpdateLayoutValues();
  // One check box column per column; minimum visible rows x row height.
  ZPoint GetMinimalClientSize() override;
  void ApplyStyle() override;
  void Paint(ZDrawer& drawer) override;
  int32_t OnEvent(ZInputEvent& event) override;

  // The item's rectangle (control pixels), or the empty rectangle for an invalid index.
  ZRect GetRowRect(int32_t index) const noexcept;
  // The item under a point (control pixels), -1 for none.
  int32_t IndexAt(ZPoint point) const noexcept;

  // The rectangle inset by 2 pixels left and right, the caption "left,center".
  virtual void PaintItem(ZDrawer& drawer, const ZCaptionRef& caption, const ZRect& itemRect,
                         uint8_t state, int32_t index);
  // Selects the item under a press (and, with selectOnMove, under the moving mouse).
  virtual int32_t OnItemMouse(ZInputEvent& event);

  int32_t columns = 1;
  int32_t columnWidth = 0;
  // Hovering selects (menus).
  bool selectOnMove = false;

 private:
  ZListItemModel* model_;
  std::unique_ptr<ZListItemModel> ownedModel_;
  int32_t currentIndex_ = -1;
};
