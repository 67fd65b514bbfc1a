#pragma once

// ZGraphEditorControl: the control of the description tag "grapheditor": an envelope editor of
// an envelope of its own, enabled, whose envelope starts as a straight line from 0 to 1 and
// whose caption is its number (small captions) until its description names another.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "views/graph/ZEnvelopeEditor.h"

class ZGraphEditorControl : public ZEnvelopeEditor {
 public:
  // A minimal size above 0 makes the graph at least that wide and high.
  ZGraphEditorControl(ZControl* parent, const ZString& name, int32_t number, int32_t minimalSize);
};
