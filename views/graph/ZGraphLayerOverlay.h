#pragma once

// ZGraphLayerOverlay: the child control through which a layer that changes often is painted
// without the editor's axes being painted again. It covers the editor's layer area, takes no
// mouse input and lets the layer paint in editor coordinates. It is painted into the window's
// back buffer right after its editor, like any child.
//
// Threads: [main thread] everything.

#include "gui/ZControl.h"

class ZGraphEditor;
class ZGraphLayer;

class ZGraphLayerOverlay final : public ZControl {
 public:
  ZGraphLayerOverlay(ZGraphEditor& editor, ZGraphLayer& layer);

  void Paint(ZDrawer& drawer) override;

 private:
  ZGraphEditor& editor_;
  ZGraphLayer& layer_;
};
