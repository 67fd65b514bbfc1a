#pragma once
// A change made inside a block whose listeners found the global event lock busy (a timer tick
// on another thread) is parked until the next drain. Tests that change a parameter in a block
// and then look at what its listeners did deliver the parked ones at once, so that the outcome
// does not depend on when another thread held the lock.

#include "core/ZParkedEventSource.h"

inline void DeliverParkedChanges() { ZParkedEventSource::FlushAll(); }
