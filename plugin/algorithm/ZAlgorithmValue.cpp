#include "plugin/algorithm/ZAlgorithmValue.h"

#include "plugin/parameters/ZExpression.h"

std::unique_ptr<ZAlgorithmValue> ZAlgorithmConstant::Clone() const {
  return std::make_unique<ZAlgorithmConstant>(value_);
}

std::unique_ptr<ZAlgorithmValue> ZAlgorithmVariable::Clone() const {
  return std::make_unique<ZAlgorithmVariable>(signal_, factor_);
}

ZAlgorithmExpression::ZAlgorithmExpression(const ZString& text)
    : text_(text), program_(ZExpression::Parse(text, ZAlgorithmVariables().GetTable())) {}

double ZAlgorithmExpression::GetValue(const ZAlgorithmContext& context,
                                      const ZAlgorithmChannel& channel, int32_t sampleIndex) const {
  return program_->Evaluate(context.GetVariables().Bind(context, channel, sampleIndex));
}

std::unique_ptr<ZAlgorithmValue> ZAlgorithmExpression::Clone() const {
  return std::make_unique<ZAlgorithmExpression>(text_);
}
