#pragma once
// ZTabSet: a row of tabs of which exactly one is selected (GUI tag "tabset"). The selection is
// changed with the mouse, the arrow keys or the tab menu and posted as the control's change
// event; it is kept in the control state. Either all tabs share the row's width ("fit all") or
// the row scrolls sideways with a repeater button at each end.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/ZControl.h"
#include "values/ZCaption.h"

class ZMenu;
class ZRepeaterButton;

class ZTabSet : public ZControl {
 public:
  struct Tab {
    virtual ~Tab() = default;
    ZCaptionRef caption;
    // The caption's natural width, written by each minimal-size pass.
    int32_t width = 0;
  };

  static constexpr int32_t kLeftIcon = 9;
  static constexpr int32_t kRightIcon = 8;

  ZTabSet(ZControl* parent, const ZString& id, bool fitAll);
  ~ZTabSet() override;

  // "fitallbuttons" (lowest bit), then one tab per "item" of "items".
  void LoadFromDescription(ZXMLItem& node) override;
  ZPoint GetMinimalClientSize() override;
  // 0 in fit-all mode, both axes when the row scrolls.
  int32_t GetResizableAxes() override;
  void ApplyStyle() override;
  void Paint(ZDrawer& drawer) override;
  void StoreHelp(ZXMLItem& node) override;
  bool HasKindHelp() const override { return true; }
  // The tab set serves no shortcuts: key events pass on unconsulted.
  int32_t PreviewEvent(ZInputEvent& event) override;
  int32_t OnEvent(ZInputEvent& event) override;
  // The hand over a tab other than the selected one.
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  // "selected", clamped; loading selects without a change event.
  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;

  // Paints tab i's caption into rect in the given paint state, at full opacity.
  virtual void PaintTabCaption(ZDrawer& drawer, int32_t index, const ZRect& rect,
                               uint8_t paintState);
  // Scrolling mode: a menu of every tab; the chosen one is selected and the change posted,
  // even when it was selected already.
  virtual void ShowContextMenu();

  Tab& AddTab(const ZCaptionRef& caption);
  int32_t TabCount() const noexcept { return static_cast<int32_t>(tabs_.size()); }
  const Tab& GetTab(int32_t index) const { return *tabs_.at(static_cast<size_t>(index)); }
  // The stored selection clamped into the tabs (0 without tabs).
  int32_t GetSelected() const noexcept;
  void SetSelected(int32_t index, bool notify);
  // Tab i in control coordinates (inclusive); the row itself without tabs or room.
  ZRect GetTabRect(int32_t index);
  // The lowest index whose rectangle holds the point, -1 for none.
  int32_t TabAt(ZPoint point);
  void ScrollToTab(int32_t index);
  void UpdateScrollButtons();
  // Scrolls the selection into view; never throws.
  void Actualise();

  // Fit-all mode: the free space of the row shared out in index order, the rounding carried
  // to the later tabs, so that the shares add up to free exactly.
  static std::vector<int32_t> ShareFreeSpace(int32_t free, int32_t count);

  bool IsFitAll() const noexcept { return fitAll_; }
  int32_t GetScrollOffset() const noexcept { return scroll_; }
  int32_t GetHover() const noexcept { return hover_; }
  ZRepeaterButton& LeftButton() const noexcept { return *leftButton_; }
  ZRepeaterButton& RightButton() const noexcept { return *rightButton_; }
  ZMenu* GetContextMenu() const noexcept { return contextMenu_.get(); }

 private:
  struct Metrics {
    int32_t left = 0;
    int32_t right = 0;
    int32_t overlap = 0;
    // One tab's step along the row, less its width.
    int32_t Step() const noexcept { return left + right - overlap; }
  };
  Metrics TabMetrics();
  ZRepeaterButton* AddScrollButton(const char* name, int32_t icon, int32_t side);
  void OnScrollLeft(ZClickEventPayload* payload);
  void OnScrollRight(ZClickEventPayload* payload);
  void PostChange();
  void Repaint();
  void SetHover(int32_t index);

  std::vector<std::unique_ptr<Tab>> tabs_;
  int32_t selected_ = 0;
  int32_t hover_ = -1;
  int32_t scroll_ = 0;
  int32_t actualiseDepth_ = 0;
  bool fitAll_ = true;
  ZRepeaterButton* leftButton_ = nullptr;   // a child
  ZRepeaterButton* rightButton_ = nullptr;  // a child
  std::unique_ptr<ZMenu> contextMenu_;
};
