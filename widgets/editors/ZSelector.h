#pragma once
// ZSelector: a value control showing captioned items side by side (one row, or a grid) with
// exactly one selected. The selected index is written through to the bound value as a step and
// announced by the change event. Items come from "item" elements, from a bound value's steps,
// or are added in code.
//
// Threads: [main thread] everything; the change event is posted, so listeners run on the next
// GUI tick.

#include <cstdint>
#include <vector>

#include "widgets/controls/ZValueControl.h"

class ZSelector : public ZValueControl {
 public:
  // Style metric of the selection's gradient depth.
  static constexpr int32_t kSelectorGradientMetric = 34;
  static constexpr int32_t kEmptySize = 16;

  struct Item {
    ZRect rect{0, 0, -1, -1};  // control pixels
    ZCaptionRef caption;       // the item's own copy
  };

  // buildItems: the value's steps become the items at once.
  ZSelector(ZControl* parent, const ZString& id, ZNormalizedValue* value = nullptr, bool ownsValue = false,
            bool buildItems = true);
  ~ZSelector() override;

  // Appends an item with a private copy of caption, centred both ways. The selection is not
  // clamped again.
  void AddItem(const ZCaptionRef& caption);
  // One item per step of value; its current step becomes the selection, without a write-back.
  void BuildItemsFromValue(const ZNormalizedValue& value);
  void ClearItems();
  // Clamped to the items; writes the step to a bound value, refreshes and, with notify, posts
  // the change event. The selection already held changes nothing.
  void SetSelection(int32_t index, bool notify);
  // The size items first..last need in the current mode.
  ZPoint MeasureItems(int32_t first, int32_t last);
  // Tiles the client rectangle exactly, remainders spread over the cells.
  void LayoutItems();

  int32_t GetSelection() const noexcept { return selection_; }
  int32_t GetHover() const noexcept { return hover_; }
  const std::vector<Item>& Items() const noexcept { return items_; }

  // The control attributes and caption, then an item per "item" element; no value attributes.
  void LoadFromDescription(ZXMLItem& node) override;
  ZPoint GetMinimalClientSize() override;
  int32_t GetResizableAxes() override;
  void ApplyStyle() override;
  void Paint(ZDrawer& drawer) override;
  int32_t OnEvent(ZInputEvent& event) override;
  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;
  // Rebuilds the items from the new value.
  void SetValue(ZNormalizedValue* value, bool owns) override;

  int32_t columns = 1;
  int32_t itemSpacing = 2;
  bool grid = false;

 private:
  // The step of the bound value shown again; no event.
  void Actualise();
  int32_t Clamped(int32_t index) const noexcept;
  // Stores a clamped index, writes it to the value and refreshes; no event.
  void StoreSelection(int32_t index);
  int32_t ItemAt(ZPoint point) const noexcept;
  void UpdateHover(ZPoint point);
  int32_t ColumnCount() const noexcept;

  std::vector<Item> items_;
  int32_t selection_ = 0;
  int32_t hover_ = -1;
};
