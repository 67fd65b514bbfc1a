#pragma once

// The exclusive window of an editor: while one is set, every other window of the same editor
// (the windows along one owner chain up to the editor's top window) leaves its messages to the
// system's default handling, so that nothing but the window being captured paints or reacts.
// Each editor keeps its own: other editors and free windows of the process go on working.
//
// Threads: [main thread] everything, on the GUI thread.

class ZControl;

// The editor's top window of a control's window: the end of its owner chain.
ZControl& EditorTopWindow(const ZControl& control);
// The exclusive window of the control's editor, or null.
ZControl* ExclusiveWindow(const ZControl& control);
// Sets (null: clears) the exclusive window of the control's editor; returns the one before.
ZControl* SetExclusiveWindow(const ZControl& control, ZControl* exclusive);

// Sets the editor's exclusive window for the scope and puts the one before back at its end.
class ZExclusiveWindowScope {
 public:
  ZExclusiveWindowScope(const ZControl& control, ZControl* exclusive);
  ~ZExclusiveWindowScope();
  ZExclusiveWindowScope(const ZExclusiveWindowScope&) = delete;
  ZExclusiveWindowScope& operator=(const ZExclusiveWindowScope&) = delete;

 private:
  ZControl& top_;
  ZControl* saved_;
};
