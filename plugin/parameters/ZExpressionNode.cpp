#include "plugin/parameters/ZExpressionNode.h"

#include "plugin/parameters/ZExpression.h"

double ZExpressionConstant::Evaluate(const ZExpression&) const { return value_; }

double ZExpressionVariable::Evaluate(const ZExpression& table) const { return table.Read(index_); }

std::unique_ptr<ZExpressionOperation> ZExpressionOperation::Create(const ZExpressionOperator& op) {
  switch (op.arity) {
    case 1:
      return std::unique_ptr<ZExpressionOperation>(new ZExpressionUnary(op));
    case 2:
      return std::unique_ptr<ZExpressionOperation>(new ZExpressionBinary(op));
    default:
      return std::unique_ptr<ZExpressionOperation>(new ZExpressionTernary(op));
  }
}

double ZExpressionUnary::Evaluate(const ZExpression& table) const {
  const double x = children_[0]->Evaluate(table);
  return op_.apply1(x);
}

double ZExpressionBinary::Evaluate(const ZExpression& table) const {
  const double b = children_[1]->Evaluate(table);
  const double a = children_[0]->Evaluate(table);
  return op_.apply2(a, b);
}

double ZExpressionTernary::Evaluate(const ZExpression& table) const {
  const double c = children_[2]->Evaluate(table);
  const double b = children_[1]->Evaluate(table);
  const double a = children_[0]->Evaluate(table);
  return op_.apply3(a, b, c);
}
