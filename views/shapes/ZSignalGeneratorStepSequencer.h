#pragma once
// ZSignalGeneratorStepSequencer: the step-sequence window over a signal-generator editor's
// generator (its step count and values), owned by the editor, which builds a fresh one each
// time it opens it.
//
// Threads: [GUI thread] everything.

#include "views/shapes/ZStepSequence.h"

class ZSignalGeneratorEditor;

class ZSignalGeneratorStepSequencer : public ZStepSequence {
 public:
  explicit ZSignalGeneratorStepSequencer(ZSignalGeneratorEditor& editor);
};
