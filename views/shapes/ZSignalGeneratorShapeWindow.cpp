#include "views/shapes/ZSignalGeneratorShapeWindow.h"

#include "modulation/ZSignalGenerator.h"
#include "views/graph/ZGraphEditor.h"
#include "views/shapes/ZShapeAxisLabels.h"
#include "views/shapes/ZSignalGeneratorEditor.h"

ZSignalGeneratorShapeWindow::ZSignalGeneratorShapeWindow(ZSignalGeneratorEditor& editor,
                                                         ZSignalGenerator& generator)
    : ZEnvelopeEditorWindow(editor, ZString("SignalGenerator_EnvelopeEditor"),
                            ZString("Edit the signal shape"), generator.Settings.CustomShape),
      Generator(generator) {
  SetHelpText(ZString(
      "<name>Signal generator custom shape editor</name> controls the custom shape. You can edit "
      "virtually any shape that you can imagine and then blend it with the standard shapes, the "
      "step sequencer etc."));
  Presets.SetFolder(Presets.GetTarget(), ZString("ZOscillatorCustomShape"), Presets.GetEditorControl(),
                    ZString());
  if (!generator.Settings.InterpolateShapeChanges && GraphEditor != nullptr) {
    GraphEditor->AxisScaleX = &BeatScale;
    GraphEditor->SetFormatX(&FormatLabelTwoDecimals);
    GraphEditor->FullRange.minX = 1.0;
    GraphEditor->FullRange.maxX = 5.0;
  }
}

ZSignalGeneratorShapeWindow::~ZSignalGeneratorShapeWindow() {
  // The graph editor goes with the base; it must not read the scale after this.
  if (GraphEditor != nullptr) GraphEditor->AxisScaleX = nullptr;
}
