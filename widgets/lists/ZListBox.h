#pragma once

// ZListBox: rows from an item model laid out row-major in one or more columns of one row
// height, with a current row, an optional multi-selection of marked rows, optional per-row
// check boxes, keyboard and mouse navigation, drag reordering, drag-out and state stored by
// row text. The popup menu and the GUI list box build on it.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <vector>

#include "widgets/lists/ZListControl.h"
#include "widgets/lists/ZListModel.h"

// The payload of the check event: the list box and the row's item.
struct ZListCheckPayload {
  ZEventQueue* queue = nullptr;
  ZControl* control = nullptr;
  ZListItem* item = nullptr;
};

// The payload of the moving and moved events.
struct ZListMovePayload {
  ZEventQueue* queue = nullptr;
  ZControl* control = nullptr;
  int32_t source = -1;
  int32_t target = -1;
};

class ZListBox : public ZListControl {
 public:
  // Options.
  static constexpr uint8_t kOwnsModel = 0x01;
  static constexpr uint8_t kMultiSelect = 0x02;
  static constexpr uint8_t kKeepMark = 0x04;
  static constexpr uint8_t kSelectOnMove = 0x08;
  static constexpr uint8_t kItemsMovable = 0x10;
  static constexpr uint8_t kDragOut = 0x20;
  static constexpr uint8_t kComputeColumnCount = 0x40;
  static constexpr uint8_t kSkipDisabled = 0x80;

  // With ownsModel the list box deletes the model with itself (option bit 0).
  ZListBox(ZControl* parent, const ZString& id, ZListModel* model, bool ownsModel);
  ~ZListBox() override;

  ZListModel* GetModel() const noexcept { return model_; }
  // Replaces the model (deleting an owned one); with owns the list box deletes the new one.
  void SetModel(ZListModel* model, bool owns);
  int32_t GetCount() const noexcept { return model_ != nullptr ? model_->GetCount() : 0; }
  // Appends a disabled menu row showing a horizontal rule (command 0) to an item array that
  // holds rows; nothing without a model or rows.
  void AddSeparator();
  // Null outside the rows.
  ZListItem* GetItem(int32_t index) const noexcept;
  bool IsMultiSelect() const noexcept { return (options & kMultiSelect) != 0; }

  // --- Selection, marks and checks (indices outside the rows are ignored) ---
  int32_t GetCurrentIndex() const noexcept { return *selection_; }
  // From now on the current row lives in the owner's integer; null returns to the own value.
  void BindSelection(int32_t* owned);
  // Writes the current row: anchor, repaint, scroll into view; a change with notify posts the
  // changed event.
  void SetSelection(int32_t index, bool notify);
  // Multi-selection: the current row becomes the only marked row.
  void SelectItem(int32_t index, bool notify);
  // 4 (enabled only) outside the rows.
  uint8_t GetItemState(int32_t index) const noexcept;
  void SetItemMarked(int32_t index, bool marked, bool notify);
  void SetAllMarked(bool marked, bool notify);
  bool AreAllMarked() const noexcept;
  void SetItemCheck(int32_t index, int32_t check, bool notify);
  void SetCheckOfMarked(int32_t check, bool notify);
  void ToggleItemCheck(int32_t index, bool notify);
  // The first row whose text equals the text ignoring case; -1 when none or when the rows are
  // not identified by text.
  int32_t FindItemByText(const ZString& text) const;

  // --- Layout ---
  // The layout update: repairs the current row, row height, columns, scroll bar, keep-mark
  // rule and a deferred scroll request.
  virtual void Actualise();
  // The row height (measured rows unless "itemheight") and the check box size.
  void UpdateLayoutValues();
  void ScrollToIndex(int32_t index);
  void InvalidateItem(int32_t index);
  // The row's rectangle (control pixels); (0, 0, -1, -1) for an invalid index.
  ZRect GetRowRect(int32_t index) const noexcept;
  // The row under a point (control pixels), -1 for none.
  int32_t IndexAt(ZPoint point) const noexcept;
  // The check box square of a row whose rectangle is given.
  ZRect CheckSquare(const ZRect& row) const noexcept;
  // A row's Measure hands over its caption's natural width (as the column count measures it)
  // when it had it anyway; kept for the layout pass under way, so no row is measured twice.
  void NoteCaptionWidth(int32_t width) noexcept;

  // --- Control operations ---
  void LoadFromDescription(ZXMLItem& node) override;
  ZPoint GetMinimalClientSize() override;
  void ApplyStyle() override;
  void Paint(ZDrawer& drawer) override;
  void StoreHelp(ZXMLItem& node) override;
  bool HasKindHelp() const override { return true; }
  int32_t OnEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;
  // The end of a drag-and-drop this list box started.
  void DragFinished(ZControl* target, const ZString& payload, ZPoint point,
                    bool accepted) override;

  // --- Hooks for derived lists ---
  virtual void PaintItem(ZDrawer& drawer, const ZRect& rect, int32_t index);
  // The rectangle inset by 2 pixels left and right, the caption "left,center".
  virtual void PaintItemCaption(ZDrawer& drawer, const ZCaptionRef& caption, const ZRect& rect,
                                uint8_t state, int32_t index);
  // Presses, releases and moves over the rows.
  virtual int32_t OnItemMouse(ZInputEvent& event);
  // The selection rules of a click or a navigation key on a row.
  virtual void OnItemMouseEvent(ZInputEvent& event, int32_t index);
  virtual bool OnItemMouseDown(int32_t) { return false; }
  virtual bool OnItemDoubleClick(int32_t) { return false; }
  virtual bool OnItemRightMouseDown(int32_t) { return false; }
  virtual bool OnDeleteKey() { return false; }
  // The files a drag-out of the row offers other programs (absolute paths); none by default.
  virtual std::vector<ZString> DragOutFiles(int32_t) const { return {}; }

  ZEvent<ZListCheckPayload> checkEvent;
  // Executed at once on every step of a drag-move.
  ZEvent<ZListMovePayload> movingEvent;
  ZEvent<ZListMovePayload> movedEvent;
  uint8_t options = kOwnsModel | kKeepMark;
  ZString dragText;
  int32_t columns = 1;
  int32_t columnWidth = 10;
  bool changed = true;
  int32_t anchor = 0;
  int32_t moveSource = -1;
  int32_t moveTarget = -1;
  int32_t pendingScrollRow = -1;

 protected:
  // "selected": the current row without notification, when the rows hold it.
  void ApplySelectedAttribute(ZXMLItem& node);
  // Writes the current row as it is (no checks, no events) and sets the changed flag.
  void WriteCurrent(int32_t index);

 private:
  void MeasureRowHeight();
  void ComputeColumnCount();
  void UpdateScrollBar();
  int32_t OnKeyDown(ZInputEvent& event);
  int32_t OnKeyUp(ZInputEvent& event);
  void MoveStep(int32_t target);
  void EndMove();
  void PostMove(ZEvent<ZListMovePayload>& event);
  void SetMarkedQuiet(int32_t index, bool marked);
  void OnScrolled(ZControlEventPayload*);
  // The process's drag started from this list box and goes on.
  bool IsDragSource() const noexcept;

  ZListModel* model_ = nullptr;
  int32_t ownSelection_ = 0;
  int32_t* selection_ = &ownSelection_;
  bool pressed_ = false;
  bool doubleClick_ = false;
  int32_t lastValidPosition_ = 0;
  // Per row during a layout pass that counts columns; -1: not handed over.
  std::vector<int32_t> passWidths_;
  int32_t passRow_ = -1;
};
