#pragma once

// ZExpressionDialog: the "Expression evaluator" window. It rebuilds an envelope as evenly
// spaced points at a formula's value in x on every change of the formula (its text field) or of
// "Number of points", and when the dialog is confirmed; the points stay when it closes. A
// formula that does not parse, or gives a value that is no number, leaves the envelope as it was
// and shows why in the dialog until the next formula that evaluates.
//
// Threads: [main thread]

#include "values/ZNumericValue.h"
#include "widgets/dialogs/ZEditDialog.h"

class ZEnvelopeGraph;
class ZStatic;
class ZValueControl;

class ZExpressionDialog : public ZEditDialog {
 public:
  ZExpressionDialog(ZControl* parent, ZEnvelopeGraph& layer);
  ~ZExpressionDialog() override;

  // What typing does: the text, then Evaluate.
  void SetText(const ZString& text);
  // What the "Number of points" editor does.
  void SetPointCount(int32_t count);
  // Rebuilds the envelope from the text and the point count; true when the points were replaced.
  bool Evaluate();

  ZEnvelopeGraph& Layer;
  // "Number of points": 2..256, starting at 16.
  ZIntValue PointCount;
  // Empty, or why the last evaluation changed nothing.
  ZString Message;
  // Children, owned by the window.
  ZValueControl* CountControl = nullptr;
  ZStatic* MessageText = nullptr;

 private:
  void OnEdited(ZControlEventPayload* payload);
  void OnAccepted(ZDialogEventPayload* payload);
};
