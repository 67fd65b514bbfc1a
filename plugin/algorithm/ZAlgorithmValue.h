#pragma once
// Node parameters: a number, one of the caller's four control signals, or an expression over
// those signals and the context, asked for a value at a channel and sample position.

#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "plugin/algorithm/ZAlgorithmContext.h"
#include "plugin/parameters/ZExpressionNode.h"

class ZAlgorithmValue {
 public:
  virtual ~ZAlgorithmValue() = default;
  // The value at sampleIndex (0-based inside the current block) of the channel.
  virtual double GetValue(const ZAlgorithmContext& context, const ZAlgorithmChannel& channel,
                          int32_t sampleIndex) const = 0;
  // True when the value never changes, so that it may be read once per block.
  virtual bool IsConstant() const noexcept { return false; }
  virtual std::unique_ptr<ZAlgorithmValue> Clone() const = 0;
};

class ZAlgorithmConstant final : public ZAlgorithmValue {
 public:
  explicit ZAlgorithmConstant(double value) : value_(value) {}
  double GetValue(const ZAlgorithmContext&, const ZAlgorithmChannel&, int32_t) const override {
    return value_;
  }
  bool IsConstant() const noexcept override { return true; }
  std::unique_ptr<ZAlgorithmValue> Clone() const override;

 private:
  double value_;
};

// Control signal f, q, c or d, times a factor (1 for the variables written in the text; the
// filters' gain default is 20 × c).
class ZAlgorithmVariable final : public ZAlgorithmValue {
 public:
  using Signal = ZAlgorithmSignal ZAlgorithmChannel::*;
  explicit ZAlgorithmVariable(Signal signal, double factor = 1.0)
      : signal_(signal), factor_(factor) {}
  double GetValue(const ZAlgorithmContext&, const ZAlgorithmChannel& channel,
                  int32_t sampleIndex) const override {
    return static_cast<double>((channel.*signal_).At(sampleIndex)) * factor_;
  }
  std::unique_ptr<ZAlgorithmValue> Clone() const override;

 private:
  Signal signal_;
  double factor_;
};

// A formula over the variables of ZAlgorithmVariables, compiled once.
class ZAlgorithmExpression final : public ZAlgorithmValue {
 public:
  // Throws the evaluator's ZException when the text is not one complete expression.
  explicit ZAlgorithmExpression(const ZString& text);
  double GetValue(const ZAlgorithmContext& context, const ZAlgorithmChannel& channel,
                  int32_t sampleIndex) const override;
  std::unique_ptr<ZAlgorithmValue> Clone() const override;

 private:
  ZString text_;
  std::unique_ptr<ZExpressionNode> program_;
};

// v limited to lo … hi. NaN (a formula's 0/0) counts as 0, so that no parameter can make a
// node's output NaN.
inline double ZAlgorithmClamp(double v, double lo, double hi) noexcept {
  if (v != v) v = 0.0;
  return v < lo ? lo : (v > hi ? hi : v);
}
