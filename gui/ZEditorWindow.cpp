#include "gui/ZEditorWindow.h"

#include "draw/ZBitmap.h"

void ZEditorWindow::PerformPaintDispatch(ZBitmap& buffer) {
  buffer.Fill(background_);
}
