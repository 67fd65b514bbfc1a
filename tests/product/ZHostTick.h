#pragma once
// A tick of a host's timer one GUI period after the last: the shared GUI object ticks at most
// once a period, whichever open editor's host timer comes.

#include "gui/ZEmbeddedEditor.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"

namespace producttest {

inline void HostTick(ZFakeWindowServices& fake, ZEmbeddedEditor& editor) {
  // The product's editors all join the process GUI object.
  fake.Advance(ZWindows::Instance()->TickPeriod());
  editor.Tick();
}

}  // namespace producttest
