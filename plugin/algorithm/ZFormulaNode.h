#pragma once
// The "expression" node: every output sample is a formula of the input, the last four inputs
// and outputs, the rate, a sample counter and the control signals, limited to −1 … 1 and mixed
// with the input by parameter 0. Each output may feed the next, so it runs sample by sample in
// the block path too. No children.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "plugin/algorithm/ZAlgorithmNode.h"
#include "plugin/parameters/ZExpression.h"

class ZFormulaNodeState : public ZAlgorithmNodeState {
 public:
  std::unique_ptr<ZExpressionNode> program;  // shared by the channels; none runs as y = x
  std::vector<ZExpression> tables;           // one per channel
};

class ZFormulaNode final : public ZAlgorithmNode {
 public:
  // 0 mix (1); 1 the formula text, checked here so that a syntax error fails the algorithm.
  void SetParameters(const ZStringArray& list) override;
  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  // Fresh tables (history, counter and rate) and a program compiled against them.
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;

 private:
  ZAlgorithmValuePtr mix_;
  ZString formula_;
};
