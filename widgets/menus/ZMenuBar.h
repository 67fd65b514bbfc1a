#pragma once

// ZMenuBar: a horizontal row of entries. Clicking an entry drops its popup menu below the bar;
// while a menu is open, moving over the other entries switches the open menu; Left and Right
// walk the entries; an entry without a menu posts its command at once. Entry i spans L + R +
// width(i) pixels from x(i) = Σ over the entries before it of (width + L + R - O), with L, R
// and O the style's menu-bar metrics, so neighbours overlap by O pixels.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/ZControl.h"
#include "widgets/menus/ZMenuBarItem.h"

class ZMenu;
class ZMenuBar;
class ZMenuItem;

// The bar's command: the menu that produced it (none for a click on an entry without one) and
// the entry clicked or the menu item chosen.
struct ZMenuBarCommandPayload {
  ZEventQueue* queue = nullptr;
  ZMenuBar* bar = nullptr;
  void* reserved = nullptr;
  ZMenu* menu = nullptr;
  ZMenuBarItem* entry = nullptr;
  ZMenuItem* item = nullptr;
};

using ZMenuBarEntry = ZMenuBarItem;

class ZMenuBar : public ZControl {
 public:
  ZMenuBar(ZControl* parent, const ZString& id);
  // The command event, then every entry.
  ~ZMenuBar() override;

  ZMenuBarItem& AddEntry(std::unique_ptr<ZMenuBarItem> entry);
  int32_t EntryCount() const noexcept { return static_cast<int32_t>(entries.size()); }
  ZMenuBarItem& Entry(int32_t index) const noexcept { return *entries[static_cast<size_t>(index)]; }

  // --- Control operations ---
  // The control attributes, then an entry per "item" sub-element: its caption attributes and,
  // when it has items of its own, a popup menu loaded from it that the entry owns.
  void LoadFromDescription(ZXMLItem& node) override;
  ZPoint GetMinimalClientSize() override;
  void ApplyStyle() override;
  void Paint(ZDrawer& drawer) override;
  int32_t OnEvent(ZInputEvent& event) override;
  // The hand over an enabled entry.
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  virtual void PaintEntryCaption(ZDrawer& drawer, int32_t index, const ZRect& rect,
                                 uint8_t paintState);

  // --- Entries ---
  // Each entry's natural caption size; a wrapping caption lower than the height takes it.
  void MeasureEntries(int32_t availableHeight);
  // The first entry whose span holds x and whose bar rows hold y, or -1.
  int32_t EntryAt(int32_t x, int32_t y) const;
  // x(index) and the span's right end.
  int32_t EntryLeft(int32_t index) const;
  int32_t EntryRight(int32_t index) const;
  // Moves the highlight (-1: none), closes a dropped menu, drops the new one in menu mode.
  void SelectEntry(int32_t index);
  // In menu mode: drops the enabled entry's menu just below the bar, aligned with the entry.
  void OpenEntryMenu(int32_t index);

  std::vector<std::unique_ptr<ZMenuBarItem>> entries;
  int32_t selectedEntry = -1;
  bool menuMode = false;
  ZEvent<ZMenuBarCommandPayload> commandEvent;

 private:
  struct Metrics {
    int32_t left, right, overlap;
  };
  Metrics GetMetrics() const;
  bool HasOpenableMenu(int32_t index) const;
  void CloseEntryMenu(int32_t index);
  void PaintEntry(ZDrawer& drawer, int32_t index, uint8_t paintState);
  int32_t OnMouse(ZInputEvent& event);
  int32_t OnMenuResult(ZInputEvent& event);
  void PostCommand(ZMenu* menu, ZMenuBarItem* entry, ZMenuItem* item);
};
