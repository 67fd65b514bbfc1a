#pragma once

// ZGuiListBox: the described list box, owning an array of text rows loaded from its "item"
// sub-nodes.
//
// Threads: [main thread] everything.

#include "widgets/lists/ZListBox.h"

class ZGuiListBox : public ZListBox {
 public:
  ZGuiListBox(ZControl* parent, const ZString& id);

  // The list box's attributes, the "item" rows in document order, "selected" again now that
  // the rows exist, then "checkboxes".
  void LoadFromDescription(ZXMLItem& node) override;

  ZListItemArray& Items() const noexcept { return *items_; }

 private:
  ZListItemArray* items_;  // the model: the list box owns it
};
