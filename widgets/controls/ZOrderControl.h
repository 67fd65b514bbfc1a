#pragma once
// ZOrderControl: a row (or column) of captioned, coloured item boxes that the user puts in any
// order by dragging. The arrangement is one permutation number (ZItemOrder) written to a bound
// parameter as index / 479001599, so the order is automatable and stored like any parameter;
// the shown order always follows the bound value. Each item may carry a switch parameter that
// a double-click toggles; a switched-off item is drawn faded. A multiparameter fills the items
// from its Info text (ZMultiParameter::FillOrderControl).
//
// Threads: [main thread] everything. The parameter is written through its value interface,
// never under a lock the audio thread waits on; the list container keeps its own ZItemOrder.

#include <cstdint>
#include <vector>

#include "plugin/containers/ZItemOrder.h"
#include "plugin/multiparameters/ZMultiParameterControls.h"
#include "values/ZCaption.h"
#include "widgets/controls/ZValueControl.h"

class ZAudioPlugin;
class ZParameter;

class ZOrderControl : public ZValueControl, public ZMultiParameterOrderControl {
 public:
  // Flags.
  static constexpr uint8_t kVertical = 0x01;
  static constexpr uint8_t kFrameCurrent = 0x02;

  struct Item {
    // Rewritten by every paint; empty until the first.
    ZRect box{0, 0, -1, -1};
    ZCaptionRef caption;
    uint32_t color = 0xFFFFFFFFu;
  };

  ZOrderControl(ZControl* parent, const ZString& id, ZParameter* orderValue);
  ~ZOrderControl() override;

  // Appends an item with its own copy of the caption (an empty one for none), placed centred
  // at its natural size.
  void AddItem(const ZCaptionRef& caption, uint32_t color);
  // Clamped to the items; a change repaints and, with notify, posts the change event.
  void SetCurrentPosition(int32_t position, bool notify);
  int32_t CurrentPosition() const noexcept { return currentPosition_; }
  // The record the control shows and edits: its own unless pointed elsewhere (not owned).
  ZItemOrder& Order() noexcept { return *itemOrder_; }
  void SetItemOrder(ZItemOrder* order) noexcept { itemOrder_ = order != nullptr ? order : &ownOrder_; }
  const std::vector<Item>& Items() const noexcept { return items_; }
  const std::vector<ZParameter*>& ItemSwitches() const noexcept { return switches_; }

  // True unless the item at position has a switch below 0.5.
  virtual bool IsItemEnabled(int32_t position);
  // Sets the switch of the item at position; false when the item cannot be switched or already
  // is so. A change notifies the parameter, brings the multiparameters' controls up to date and
  // rebuilds the owner plug-in's editor.
  virtual bool SetItemEnabled(int32_t position, bool on);
  virtual void PaintItem(ZDrawer& drawer, int32_t position, int32_t item, const ZRect& box,
                         bool current);

  // --- What a multiparameter fills in ---
  bool FindCategoryColor(const ZString& name, uint32_t& color) const override;
  void SetItemCount(int32_t count) override;
  bool AddItem(const ZString& caption, uint32_t color) override;
  bool AddItemSwitch(ZParameter* parameter) override;
  // index = trunc(value * 479001599 + 0.5) of the bound value, decoded.
  void ReadValue() override;
  void OnSwitchChanged(ZParameterEvent*) override { Invalidate(); }
  void SetEnabled(bool enabled) override { ZControl::SetEnabled(enabled); }
  bool SetVisible(bool visible) override { return ZControl::SetVisible(visible); }
  void Invalidate() override { ZValueControl::Invalidate(); }
  void SetHelpText(const ZString& text) override { ZControl::SetHelpText(text); }

  // --- Control operations ---
  ZPoint GetMinimalClientSize() override;
  int32_t GetResizableAxes() override;
  void ApplyStyle() override;
  void Paint(ZDrawer& drawer) override;
  int32_t OnEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;

  uint8_t flags = kFrameCurrent;
  // Between boxes, before scaling.
  int32_t spacing = 2;
  uint8_t backgroundAlpha = 160;
  uint8_t currentBackgroundAlpha = 160;
  // Told when an item switch changes (not owned).
  ZAudioPlugin* ownerPlugin = nullptr;
  // Fired at once, with the control as sender, after a drag changed the order.
  ZControlEvent orderChanged;

 private:
  bool IsVertical() const noexcept { return (flags & kVertical) != 0; }
  // The item at a position, or -1 outside the order or the items.
  int32_t ItemAt(int32_t position) const;
  // Lays the boxes out along the axis; the remainder of the division goes to later positions.
  void Layout();
  // The first position whose box spans the point along the layout axis, or -1.
  int32_t HitPosition(ZPoint point) const;
  // The same for a point inside the client rectangle; -1 outside it.
  int32_t HitInside(ZPoint point) const;
  void EndDrag();
  int32_t OnLeftDown(ZInputEvent& event, ZPoint point);
  void OnDragMove(ZPoint point);

  std::vector<Item> items_;
  int32_t currentPosition_ = 0;
  bool positionChanged_ = false;
  ZItemOrder ownOrder_;
  ZItemOrder* itemOrder_ = &ownOrder_;
  ZParameter* orderValue_ = nullptr;
  int32_t grabOffset_ = 0;
  int32_t dragCoordinate_ = -1;
  std::vector<ZParameter*> switches_;
};
