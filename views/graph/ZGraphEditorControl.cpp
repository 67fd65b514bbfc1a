#include "views/graph/ZGraphEditorControl.h"

ZGraphEditorControl::ZGraphEditorControl(ZControl* parent, const ZString& name, int32_t number,
                                         int32_t minimalSize)
    : ZEnvelopeEditor(parent, name, nullptr, ZString::FromInteger(number, 10, 0, u' '),
                      minimalSize, false) {
  SetEnabled(true);
  EnvelopeLayer.Envelope->SetLine(0.0, 1.0);
}
