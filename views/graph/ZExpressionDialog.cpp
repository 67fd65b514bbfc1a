#include "views/graph/ZExpressionDialog.h"

#include <algorithm>

#include "core/ZException.h"
#include "dsp/curves/ZEnvelope.h"
#include "views/graph/ZEnvelopeGraph.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZGraphPointSources.h"

ZExpressionDialog::ZExpressionDialog(ZEnvelopeGraph& layer)
    : Layer(layer), PointCount(ZValueRef<int32_t>::Own(16), 2, 256) {
  PointCount.SetIncrements(1, 10);
}

void ZExpressionDialog::SetText(const ZString& text) {
  Text = text;
  Evaluate();
}

void ZExpressionDialog::SetPointCount(int32_t count) {
  PointCount.Set(std::clamp(count, PointCount.GetMin(), PointCount.GetMax()));
  Evaluate();
}

bool ZExpressionDialog::Evaluate() {
  ZEnvelope* target = Layer.Envelope;
  if (target == nullptr) return false;
  try {
    ZEnvelope aside;
    PrepareAside(*target, false, aside);
    EvaluateExpressionPoints(Text, PointCount.Get(), aside);
    ReplaceEnvelopePoints(*target, aside, &Layer);
  } catch (const ZException& exception) {
    Message = exception.GetMessage();
    return false;
  }
  Message = ZString();
  if (Layer.Editor != nullptr) Layer.Editor->Invalidate();
  return true;
}
