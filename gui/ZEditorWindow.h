#pragma once

// ZEditorWindow: the plug-in editor's window while it holds no controls: it paints the product's
// background at its size and uses no input.

#include "gui/ZControl.h"

class ZEditorWindow final : public ZControl {
 public:
  ZEditorWindow(ZPoint size, uint32_t background);

  void PerformPaintDispatch(ZBitmap& buffer) override;
  // The host closes the editor, not a key or a click inside it.
  void Close() override {}

 private:
  uint32_t background_;
};
