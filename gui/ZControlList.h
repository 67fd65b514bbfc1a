#pragma once

// Operations on a list of controls that a dialog keeps (the controls one option governs).

#include <vector>

#include "gui/ZControl.h"

struct ZControlList {
  // ZControl::SetEnabled on each, in order.
  static void SetEnabled(const std::vector<ZControl*>& controls, bool enabled) {
    for (ZControl* c : controls) c->SetEnabled(enabled);
  }
};
