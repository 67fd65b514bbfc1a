#include "editor/rack/ZCutFrequencyMarks.h"

#include "plugin/base/ZParameterMouseEvent.h"
#include "plugin/equalizer/ZEmbeddedEqualizer.h"
#include "views/graph/ZGraphEditor.h"
#include "widgets/values/ZParameterBinding.h"

ZCutFrequencyMarks::ZCutFrequencyMarks(ZGraphEditor& editor, ZEmbeddedEqualizer& equalizer) {
  if (equalizer.HighPassFrequency != nullptr)
    Attach(editor, HighPass, *equalizer.HighPassFrequency,
           equalizer.HighPassFrequency->GetValue());
  if (equalizer.LowPassFrequency != nullptr)
    Attach(editor, LowPass, *equalizer.LowPassFrequency, equalizer.LowPassFrequency->GetValue());
}

ZCutFrequencyMarks::~ZCutFrequencyMarks() {
  for (Mark* mark : {&HighPass, &LowPass})
    if (mark->inGesture) Touch(*mark, ZParameterMouseEvent::kRelease);
}

void ZCutFrequencyMarks::Attach(ZGraphEditor& editor, Mark& mark, ZParameter& parameter,
                                ZNumericValue& value) {
  mark.parameter = &parameter;
  mark.value = &value;
  mark.shown = value.Get();
  mark.layer.Value = &mark.shown;
  mark.layer.OnChange.AddListener(this, &ZCutFrequencyMarks::OnMarkChanged);
  editor.AddLayer(mark.layer, false);
}

bool ZCutFrequencyMarks::Follow() {
  bool moved = false;
  for (Mark* mark : {&HighPass, &LowPass}) {
    if (mark->value == nullptr || mark->layer.DragPointer >= 0) continue;
    if (mark->inGesture) Touch(*mark, ZParameterMouseEvent::kRelease);
    const double now = mark->value->Get();
    moved = moved || now != mark->shown;
    mark->shown = now;
  }
  return moved;
}

void ZCutFrequencyMarks::OnMarkChanged(ZGraphLayerPayload* payload) {
  for (Mark* mark : {&HighPass, &LowPass}) {
    if (payload == nullptr || payload->layer != &mark->layer || mark->value == nullptr) continue;
    if (!mark->inGesture) Touch(*mark, ZParameterMouseEvent::kPress);
    mark->value->SetNormalized(mark->value->ValueToNormalized(mark->shown));
    mark->parameter->NotifyChanged(true, false, true);
  }
}

void ZCutFrequencyMarks::Touch(Mark& mark, int32_t kind) {
  mark.inGesture = kind == ZParameterMouseEvent::kPress;
  ZParameterMouseEvent touch;
  touch.kind = kind;
  ZParameterBinding::Forward(*mark.parameter, ZControlEventPayload{nullptr, nullptr, &touch});
}
