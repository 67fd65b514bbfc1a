#pragma once

// ZExpressionDialog: rebuilds an envelope as evenly spaced points at a formula's value in x,
// on every change of the formula or of the number of points. A formula that does not parse, or
// gives a value that is no number, leaves the envelope as it was and sets Message, which the
// dialog shows under its text field until the next formula that evaluates.
//
// Threads: [main thread]

#include "core/ZString.h"
#include "values/ZNumericValue.h"

class ZEnvelopeGraph;

class ZExpressionDialog {
 public:
  static constexpr const char* kName = "GraphExpression";
  static constexpr const char* kTitle = "Expression evaluator";

  explicit ZExpressionDialog(ZEnvelopeGraph& layer);

  // The text field changed.
  void SetText(const ZString& text);
  // The "Number of points" editor changed.
  void SetPointCount(int32_t count);
  // Rebuilds the envelope from Text and PointCount; true when the points were replaced.
  bool Evaluate();

  ZEnvelopeGraph& Layer;
  ZString Text;
  // "Number of points": 2..256, starting at 16.
  ZIntValue PointCount;
  // Empty, or why the last evaluation changed nothing.
  ZString Message;
};
