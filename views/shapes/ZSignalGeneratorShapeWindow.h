#pragma once
// ZSignalGeneratorShapeWindow: the envelope editor window over a signal generator's custom
// shape, with presets of their own ("ZOscillatorCustomShape") and, unless the generator keeps a
// second table for shape changes, a horizontal axis of one bar in beats (1.00 to 5.00).
//
// Threads: [GUI thread] everything.

#include "views/graph/ZEnvelopeEditor.h"
#include "views/graph/ZGraphScale.h"

class ZSignalGenerator;
class ZSignalGeneratorEditor;

class ZSignalGeneratorShapeWindow : public ZEnvelopeEditorWindow {
 public:
  ZSignalGeneratorShapeWindow(ZSignalGeneratorEditor& editor, ZSignalGenerator& generator);
  ~ZSignalGeneratorShapeWindow() override;

  ZSignalGenerator& Generator;
  ZBeatScale BeatScale;
};
