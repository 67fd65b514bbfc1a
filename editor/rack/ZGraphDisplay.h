#pragma once
// ZGraphDisplay: a module display that is one graph editor in the panel's display slot, shown and
// attached to the slot's layout at least at its size; the slot owns the editor. Its layers read
// copies the module keeps whether shown or not, so there is nothing to detach.
//
// Threads: [main thread] everything.

#include "editor/rack/ZModuleDisplay.h"

class ZGraphEditor;
struct ZPoint;

class ZGraphDisplay : public ZModuleDisplay {
 public:
  ZControl& View() const override;
  bool IsAttached() const override { return false; }

  ZGraphEditor& Editor() const noexcept { return *editor_; }

 protected:
  ZGraphDisplay(ZControl& slot, const char* name, ZPoint size);

  ZGraphEditor* editor_;
};
