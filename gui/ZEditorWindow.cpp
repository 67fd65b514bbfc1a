#include "gui/ZEditorWindow.h"

#include "draw/ZBitmap.h"

ZEditorWindow::ZEditorWindow(ZPoint editorSize, uint32_t background)
    : ZControl(nullptr, ZString("Lowdrift")), background_(background) {
  size = editorSize;
  minimalSize = {1, 1};
  titleText = ZString("Lowdrift");
  // Embedded in a host window: the host may keep the keyboard.
  SetFlag(ZControlFlag::InactiveMouseInput, true);
  SetFlag(ZControlFlag::ResizableX, false);
  SetFlag(ZControlFlag::ResizableY, false);
  SetFlag(ZControlFlag::CloseOnDeactivate, false);
}

void ZEditorWindow::PerformPaintDispatch(ZBitmap& buffer) {
  buffer.Fill(background_);
}
