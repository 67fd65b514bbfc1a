#pragma once
// ZPresetListBox: the Presets window's list of presets. Its rows are the presets of the selected
// folder, each captioned by the manager's target and pointing at its element of the database;
// the window fills it anew on every refresh.
//
// Threads: [main thread] everything.

#include "values/ZCaption.h"
#include "widgets/lists/ZListBox.h"

class ZPresetWindow;
class ZXMLItem;

class ZPresetListItem : public ZListItem {
 public:
  ZPresetListItem(ZCaptionRef shown, ZXMLItem& element) : caption(std::move(shown)), preset(&element) {}

  ZCaptionRef GetCaption() const override { return caption; }
  ZString GetText() const override { return caption.GetText(); }

  ZCaptionRef caption;
  // An element of the database, not owned.
  ZXMLItem* preset;
};

class ZPresetListBox : public ZListBox {
 public:
  ZPresetListBox(ZControl* parent, const ZString& id, ZPresetWindow& owner);

  // Null outside the rows.
  ZXMLItem* GetPreset(int32_t index) const noexcept {
    auto* item = static_cast<ZPresetListItem*>(GetItem(index));
    return item != nullptr ? item->preset : nullptr;
  }

  // Loads the row (the first click selected it).
  bool OnItemDoubleClick(int32_t index) override;
  // After the list's own end of a drag: the tree's selection back to the folder shown (a drag
  // over the tree moved it), then the window refreshed.
  void DragFinished(ZControl* target, const ZString& payload, ZPoint point, bool accepted) override;

  ZPresetWindow& window;
};
