#include "views/graph/ZExpressionDialog.h"

#include <algorithm>

#include "core/ZException.h"
#include "dsp/curves/ZEnvelope.h"
#include "gui/layouts/ZLineLayout.h"
#include "views/graph/ZEnvelopeGraph.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZGraphPointSources.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZStatic.h"
#include "widgets/controls/ZValueControl.h"

namespace {

constexpr int32_t kCaptionFlags = 24;

}  // namespace

ZExpressionDialog::ZExpressionDialog(ZControl* parent, ZEnvelopeGraph& layer)
    : ZEditDialog(parent, ZString("GraphExpression"), ZString("Expression evaluator"), ZString(),
                  false, nullptr, false, kSingleLine, false),
      Layer(layer),
      PointCount(ZValueRef<int32_t>::Own(16), 2, 256) {
  PointCount.SetIncrements(1, 10);
  auto* row = new ZSideLayout(*this, ZSideLayout::kBottom);  // in layouts
  CountControl = new ZValueControl(this, ZString("Count"), &PointCount, false, nullptr, false);
  CountControl->SetCaption(ZCaptionRef::FromText("Number of points", kCaptionFlags));
  row->Attach(*CountControl);
  MessageText = new ZStatic(this, ZString("Message"), ZCaptionRef::FromText("", kCaptionFlags),
                            true);
  row->Attach(*MessageText);
  changeEvents[0].AddListener(this, &ZExpressionDialog::OnEdited);
  accepted.AddListener(this, &ZExpressionDialog::OnAccepted);
  CountControl->changeEvents[0].AddListener(this, &ZExpressionDialog::OnEdited);
}

ZExpressionDialog::~ZExpressionDialog() = default;

void ZExpressionDialog::OnEdited(ZControlEventPayload*) { Evaluate(); }

void ZExpressionDialog::OnAccepted(ZDialogEventPayload*) { Evaluate(); }

void ZExpressionDialog::SetText(const ZString& text) {
  textEdit->SetText(text);
  Evaluate();
}

void ZExpressionDialog::SetPointCount(int32_t count) {
  PointCount.Set(std::clamp(count, PointCount.GetMin(), PointCount.GetMax()));
  Evaluate();
}

bool ZExpressionDialog::Evaluate() {
  ZEnvelope* target = Layer.Envelope;
  if (target == nullptr) return false;
  bool replaced = false;
  try {
    ZEnvelope aside;
    PrepareAside(*target, false, aside);
    EvaluateExpressionPoints(textEdit->GetText(), PointCount.Get(), aside);
    ReplaceEnvelopePoints(*target, aside, &Layer);
    Message = ZString();
    replaced = true;
  } catch (const ZException& exception) {
    Message = exception.GetMessage();
  }
  MessageText->SetCaption(ZCaptionRef::FromString(Message, kCaptionFlags));
  if (replaced && Layer.Editor != nullptr) Layer.Editor->Invalidate();
  return replaced;
}
