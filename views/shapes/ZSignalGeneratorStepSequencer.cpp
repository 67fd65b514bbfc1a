#include "views/shapes/ZSignalGeneratorStepSequencer.h"

#include "modulation/ZSignalGenerator.h"
#include "views/shapes/ZSignalGeneratorEditor.h"

ZSignalGeneratorStepSequencer::ZSignalGeneratorStepSequencer(ZSignalGeneratorEditor& editor)
    : ZStepSequence(editor, ZString("SignalGenerator_StepSequencer"), ZString("Step sequencer"),
                    &editor.Generator().Settings.StepItemCount,
                    editor.Generator().Settings.Shape.Steps.data(), &editor.Generator(), &editor) {
  SetHelpText(ZString(
      "<name>Signal generator step sequencer editor</name> controls the step sequencer shape. "
      "You can have various numbers of steps each with a different value and shape. Note that "
      "for classic rectangular shapes the output can be very rough, hence it may be worth "
      "considering using <reference>Smoothness</reference> parameter to smooth out the "
      "resulting shape. This will use additional CPU power of course, but that should be "
      "negligible unless you modulate any of the signal generator parameters."));
}
