#include "gui/ZEditorWindow.h"

#include "gui/ZBackBuffer.h"

void ZEditorWindow::PerformPaintDispatch(ZBackBuffer& buffer) {
  buffer.Fill(buffer.Bounds(), background_);
}
