#pragma once
// The first visible control of a name below a control, as a user finds a button on screen.

#include "gui/ZControl.h"

// The control itself or the first one below it, depth first, named id and visible; else null.
inline ZControl* FindShown(ZControl& control, const ZString& id) {
  if (control.id == id && control.IsVisibleInTree()) return &control;
  for (ZControl* child : control.children) {
    if (ZControl* found = FindShown(*child, id)) return found;
  }
  return nullptr;
}
