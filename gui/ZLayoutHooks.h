#pragma once

// ZLayoutHooks: the layout pass as the GUI object and the GUI module reach it around style
// changes (ZWindows::layoutHooks). The base runs the control's own layout operations; a test
// puts its own in place to see the calls.

class ZControl;

class ZLayoutHooks {
 public:
  virtual ~ZLayoutHooks() = default;
  // Lays the window out now: sizes, minimal size, positions.
  virtual void UpdateLayout(ZControl& window);
  // Lays the window out again on its next update (its style's sizes changed).
  virtual void RequestRelayout(ZControl& window);
  // Repaints the window with its layout kept.
  virtual void Refresh(ZControl& window);
  // The window's style is about to change.
  virtual void PrepareStyleChange(ZControl& window);
};
