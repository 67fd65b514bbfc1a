#pragma once

// The parse tree of a formula. A node owns its children; evaluation allocates nothing and never
// throws.

#include <cstdint>
#include <memory>

#include "plugin/parameters/ZExpressionOperators.h"

class ZExpression;

class ZExpressionNode {
 public:
  virtual ~ZExpressionNode() = default;
  virtual double Evaluate(const ZExpression& table) const = 0;
};

class ZExpressionConstant final : public ZExpressionNode {
 public:
  explicit ZExpressionConstant(double value) : value_(value) {}
  double Evaluate(const ZExpression& table) const override;

 private:
  double value_;
};

class ZExpressionVariable final : public ZExpressionNode {
 public:
  explicit ZExpressionVariable(int32_t index) : index_(index) {}
  double Evaluate(const ZExpression& table) const override;

 private:
  int32_t index_;
};

// An operator or function node; it is built before its operands are known, which are attached
// once the parser reduces it.
class ZExpressionOperation : public ZExpressionNode {
 public:
  // The node class that fits the record's arity (1 to 3).
  static std::unique_ptr<ZExpressionOperation> Create(const ZExpressionOperator& op);
  explicit ZExpressionOperation(const ZExpressionOperator& op) : op_(op) {}

  const ZExpressionOperator& GetOperator() const noexcept { return op_; }
  void SetChild(int32_t index, std::unique_ptr<ZExpressionNode> child) noexcept {
    children_[index] = std::move(child);
  }

 protected:
  const ZExpressionOperator& op_;
  std::unique_ptr<ZExpressionNode> children_[3];
};

class ZExpressionUnary final : public ZExpressionOperation {
 public:
  using ZExpressionOperation::ZExpressionOperation;
  double Evaluate(const ZExpression& table) const override;
};

// The right operand is evaluated first.
class ZExpressionBinary final : public ZExpressionOperation {
 public:
  using ZExpressionOperation::ZExpressionOperation;
  double Evaluate(const ZExpression& table) const override;
};

// Operands are evaluated from the third to the first; none is skipped.
class ZExpressionTernary final : public ZExpressionOperation {
 public:
  using ZExpressionOperation::ZExpressionOperation;
  double Evaluate(const ZExpression& table) const override;
};
