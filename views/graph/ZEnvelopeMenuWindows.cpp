#include "views/graph/ZEnvelopeCSV.h"
#include "views/graph/ZEnvelopeGraphMenu.h"
#include "views/graph/ZExpressionDialog.h"
#include "views/graph/ZSampleLevelAnalyzer.h"
#include "views/shapes/ZStepSequence.h"

namespace {

ZEnvelopeMenuWindows MakeStandard() {
  ZEnvelopeMenuWindows windows;
  windows.exportCSV = [](ZEnvelopeGraphMenu& menu) { ExportEnvelopeCSV(&menu, menu.layer); };
  windows.importCSV = [](ZEnvelopeGraphMenu& menu) { ImportEnvelopeCSV(&menu, menu.layer); };
  windows.expression = [](ZEnvelopeGraphMenu& menu) {
    ZExpressionDialog dialog(&menu, menu.layer);
    dialog.ShowModal();
  };
  windows.analyseAudio = [](ZEnvelopeGraphMenu& menu) {
    ZSampleLevelAnalyzer analyzer(&menu, menu.layer);
    analyzer.ShowModal();
  };
  windows.stepSequencer = [](ZEnvelopeGraphMenu& menu, int32_t& count, double* values,
                             double minY, double maxY, double defaultValue) {
    ZStepSequence editor(menu, ZString("EnvelopeStepSequencerEditor"), ZString("Step sequencer"),
                         &count, values, nullptr, &menu);
    ZStepSequenceLayer& layer = editor.GetLayer();
    layer.Minimum = minY;
    layer.Maximum = maxY;
    layer.DefaultValue = defaultValue;
    return editor.ShowModal() == 1;
  };
  return windows;
}

}  // namespace

const ZEnvelopeMenuWindows& ZEnvelopeMenuWindows::Standard() {
  static const ZEnvelopeMenuWindows windows = MakeStandard();
  return windows;
}
