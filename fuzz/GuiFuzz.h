#pragma once
// The scripted window system that a target's controls open their windows on, made once for the
// process by the target.

#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"

struct FuzzGui {
  FuzzGui() { system.Initialize(); }

  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows windows{system};
};
