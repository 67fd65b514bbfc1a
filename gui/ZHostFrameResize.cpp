#include "gui/ZHostFrameResize.h"

#include <algorithm>
#include <climits>

#include "core/ZString.h"
#include "gui/ZMessageLoopGuard.h"

namespace {

// A border wider than this is the host's layout around the window, not a frame.
constexpr int32_t kHostFrameMaxBorder = 80;
// Twice the height of a dialog frame (3 pixels): a border this wide ends the walk.
constexpr int32_t kHostFrameBorderLimit = 2 * 3;

bool IsMultipleDocumentClient(platform::WindowServices& services, platform::WindowHandle window) {
  return ZString::FromUtf8(services.WindowClassName(window))
             .CompareNoCase(0, ZString("MDIClient"), 0, INT32_MAX) == 0;
}

}  // namespace

bool ResizeHostFrames(platform::WindowServices& services, ZMessageLoopCounter& counter,
                      platform::WindowHandle editorWindow, int32_t width, int32_t height) {
  if (editorWindow == 0) return false;
  const ZMessageLoopGuard guard(counter);
  const int32_t w = width + 1;
  const int32_t h = height + 1;
  int32_t ex = 0;
  int32_t ey = 0;
  // Every resize keeps the window's place and stacking and activates nothing.
  const auto resize = [&](platform::WindowHandle window) {
    services.MoveResize(window, 0, 0, w + ex, h + ey, true);
  };
  platform::WindowHandle current = services.ParentWindow(editorWindow);
  while (current != 0) {
    const platform::WindowHandle parent = services.ParentWindow(current);
    if (ex == kHostFrameBorderLimit || parent == 0 || IsMultipleDocumentClient(services, parent)) {
      resize(current);
      break;
    }
    const platform::NativeRect inner = services.WindowRect(current);
    const platform::NativeRect outer = services.WindowRect(parent);
    resize(current);
    const int32_t nx = ex + (outer.Width() - inner.Width());
    const int32_t ny = ey + (outer.Height() - inner.Height());
    if (nx > kHostFrameMaxBorder || ny > kHostFrameMaxBorder) break;
    ex = std::max(nx, 0);
    ey = std::max(ny, 0);
    current = parent;
  }
  return true;
}
