#pragma once
// A text-entry dialog that notes the panels a value asks it for, in order.

#include <vector>

#include "values/ZValueEntryDialog.h"

class ZEntryPanelRecorder : public ZValueEntryDialog {
 public:
  void AddPanel(Panel panel) override { panels.push_back(panel); }
  std::vector<Panel> panels;
};
